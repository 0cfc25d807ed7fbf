#pragma once
// Copies of the whole text under another name: Write to other (the same base
// name in another directory) and the brace copies written after every Write
// when the file name holds "{" or "}". Neither changes FileName or Modified;
// both are recoded to the file's code page and written with the safe save.

#include <span>
#include <string>
#include <vector>

#include "base/command.h"
#include "base/continuation.h"

namespace vesk {

struct Editor;

// The names Write to other tries, in order, for a path answered and the
// text's base name.
std::vector<std::string> CopyNames(const std::string& path, const std::string& baseName);

// Writes the whole text to the file path when it can be created there (its
// directory exists and may be written, and it is not a directory itself);
// false, silently, when it cannot. Mode 0 shows the name on row 1 first.
// A failed write is reported by the line writer and leaves an existing file
// of that name as it was.
bool TryWriteCopy(Editor& ed, const std::string& path, int mode);

// Ctrl+F2 and the File menu's "Write to other".
Continuation WriteToOther(Editor& ed);

// After every Write: FileName without its first "{" gets a copy with control
// characters as blanks, without its first "}" one with them as "#" numbers.
void BraceCopies(Editor& ed);

std::span<const DispatchRow> CopiesDispatchRows();

}  // namespace vesk
