#pragma once
// The Colours command: writes colour codes into the text (a symbol, a word, a
// whole line, the rest of a line) or types any control character.

#include <cstdint>
#include <span>
#include <string>

#include "base/command.h"
#include "base/continuation.h"

namespace vesk {

struct Editor;

// The colouring modes, numbered as the Colours bar's items.
enum ColourMode : int {
  kColourWord = 2,
  kColourLine = 3,
  kColourToEnd = 4,
  kColourToLastNonBlank = 5,
};

// Writes the code for fg and bg (bg 0..15, 8 and more blinking) in a mode at
// the cursor, as the command does after its questions; the cursor stays.
void InsertColourCode(Editor& ed, int mode, int fg, int bg);

// Ctrl+F10 and the main menu's "Colors".
Continuation ColoursCommand(Editor& ed);

std::span<const DispatchRow> ColouringDispatchRows();

}  // namespace vesk
