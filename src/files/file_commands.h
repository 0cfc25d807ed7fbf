#pragma once
// The File menu's commands beside Write: Write block, Get file, Un-get and
// Edit other, with their keys.

#include <cstdint>
#include <span>
#include <string>

#include "base/command.h"
#include "base/continuation.h"

namespace vesk {

struct Editor;

// Shift+F2: the line block into a file; by the key an existing file is added
// to, from the menu it is replaced. The whole text written this way takes the
// file's name.
Continuation WriteBlockCommand(Editor& ed);
// Shift+F1: a file's lines inserted after the current line.
Continuation GetFileCommand(Editor& ed);
// Ctrl+F1: takes back the lines of the Get file just before.
Continuation UngetCommand(Editor& ed);

// The main loop runs Un-get for its key before anything else looks at it.
bool IsUngetKey(const Editor& ed, uint32_t key);

std::span<const DispatchRow> FileCommandDispatchRows();

}  // namespace vesk
