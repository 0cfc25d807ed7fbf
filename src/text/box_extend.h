#pragma once
// Marking blocks: growing them to the cursor and removing the mark. The block
// commands, the Shift moves and the word marking of the character scans share
// these; only Unmark draws (the message row shows the block size).

namespace vesk {

struct Editor;

// Alt+L: a box becomes the line block over its lines; the line block then
// grows to take in the current line (or becomes the current line alone).
void ExtendLineBlock(Editor& ed);
// The any-corner rule: the box grows to take in (CurrentLine, column), or
// becomes that cell; with a line block marked, the line block grows instead.
void ExtendBox(Editor& ed, int column);
// Alt+V, Alt+X, Alt+Z (keyCode, the key code of the key): the box grows over
// the word at the cursor.
void MarkWordAtCursor(Editor& ed, int keyCode);
// Clears the line block when there is one, else the box; redraws the message row.
void Unmark(Editor& ed);

}  // namespace vesk
