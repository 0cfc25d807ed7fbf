#pragma once
// The block operations: copy to the cursor, move, delete, indent, the jump
// to the block, and the marking commands built on ExtendBox. A line block is
// whole lines, a box a rectangle of lines and columns; at most one is marked.
// Failures show their message and set ErrorFlag to 1.

#include "base/line_string.h"

namespace vesk {

struct Editor;

// A box's edge, or text put in at a column, runs between columns: a wide
// character the column cuts (its head before it, a tail cell at it) becomes
// blanks, so that no half of it is left and every other column stays where it
// was. True when line changed.
bool BlankCutCharacter(LineString& line, int column);

// "No marked block!" and "Invalid overlap in block operation!"; ErrorFlag := 1.
void NoBlock(Editor& ed);
void BadOverlap(Editor& ed);
bool HasBlock(const Editor& ed);

// Alt+E, Shift+End: a box from the cursor to the end of the line's text.
void BoxToLineEnd(Editor& ed);
// Alt+N: a box over the whole text of the line.
void LineAsBox(Editor& ed);
// Alt+V, Alt+X, Alt+Z: the box grows over the word at the cursor; keyCode is
// the low 16 bits of the key (Alt+Z marks one column less).
void WordAsBox(Editor& ed, int keyCode);

// Copies the block to the cursor; ErrorFlag > 0 when it did not.
void CopyBlock(Editor& ed);
// Alt+C (keepMark false) and Alt+K (true).
void CopyBlockCommand(Editor& ed, bool keepMark);
// Alt+M.
void MoveBlock(Editor& ed);
// Alt+G: deletes the block and unmarks.
void DeleteBlock(Editor& ed);
// Alt+Ins, Alt+Del: one blank in or one character out at column 1 of every
// line of a line block.
void IndentBlock(Editor& ed);
void UnindentBlock(Editor& ed);
// Alt+/: the block's first line at the top of the window.
void WhereBlock(Editor& ed);

}  // namespace vesk
