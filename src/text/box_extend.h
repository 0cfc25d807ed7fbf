#pragma once
// Growing the marked blocks to the cursor. The block commands and the word
// marking of the character scans share these; nothing here draws.

namespace vesk {

struct Editor;

// Alt+L: a box becomes the line block over its lines; the line block then
// grows to take in the current line (or becomes the current line alone).
void ExtendLineBlock(Editor& ed);
// The any-corner rule: the box grows to take in (CurrentLine, column), or
// becomes that cell; with a line block marked, the line block grows instead.
void ExtendBox(Editor& ed, int column);

}  // namespace vesk
