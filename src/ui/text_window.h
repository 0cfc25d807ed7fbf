#pragma once
// Lines of the text to screen cells: the colour markup carried in the text,
// comment highlighting, control-character cells and the overlays for blocks,
// pointed lines and the cursor column.

#include "base/line_string.h"

namespace vesk {

struct Editor;

// Draws line n (0: the entry-0 buffer) into screen row `row` starting with
// text position h + 1; for n > 0 the changed cells are flushed.
void DrawLine(Editor& ed, int h, int n, int row);
// Draws TopLine.. into rows 3.. and blanks the rest of the window.
void DrawWindow(Editor& ed);
// Redraws the current line in its row (commands that change one line).
void RedrawCurrentLine(Editor& ed);
// Stores text (at most 132 characters) as the entry-0 buffer and draws it on
// the row with shift 0, as the status line and the choice bars do; the caller
// flushes.
void DrawEntry0(Editor& ed, const LineString& text, int row);

// The cursor's column as the window shows it: CursorColumn, but in familiar
// mode counting each TAB before it as the blanks up to the next tab stop.
int CursorDisplayColumn(const Editor& ed);

// The screen row of the current line with the window starting at TopLine:
// rows 1 and 2 hold the status line and the message row, the text begins on
// row 3. A cursor outside the window gives a row outside 3..ScreenHeight.
int CursorScreenRow(const Editor& ed);

// Moves the window (TopLine, HorizontalShift) so that the cursor is on it and
// sets ScreenRow and ScreenColumn; true when the window had to move.
bool KeepCursorVisible(Editor& ed);
// The character at column of line n (a blank past its allocation), without
// copying the line where it need not be.
TextCell CellAt(const Editor& ed, int n, int column);
// The columns from column on that hold one character: 1, and the tail
// cells of a wide character.
int CharacterCells(const Editor& ed, int n, int column);

}  // namespace vesk
