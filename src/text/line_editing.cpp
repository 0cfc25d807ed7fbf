// Line editing commands. Every change goes through the line table's
// primitives, after the line has been saved for restore.

#include "text/line_editing.h"

#include <algorithm>
#include <cstring>

#include "base/characters.h"
#include "base/key_event.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/blocks.h"
#include "text/line_edits.h"
#include "text/line_history.h"
#include "ui/cells.h"
#include "ui/choice_bar.h"
#include "ui/message_row.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

// Alt+G, the block deletion, in each build.

// The box on the cursor's line follows the text that moved left under it.
void BoxFollowsDeletion(Editor& ed) {
  // Only a box confined to the cursor's line moves, and only when the deletion lay left of its
  // first column. Both ends then shift one column left: a box at 10..14 with a deletion at column
  // 6 becomes 9..13.
  BlockState& b = ed.Blocks;
  const int line = ed.Cursor.CurrentLine;
  if (b.BoxFirstLine != line || b.BoxLastLine != line) return;
  if (ed.Cursor.CursorColumn >= b.BoxFirstColumn) return;
  --b.BoxFirstColumn;
  --b.BoxLastColumn;
}

// A question with 1 for yes; true when the answer was 1.
bool AskYes(Editor& ed, std::string_view question) {
  // Column 1 is preselected. Any result other than 1, including a cancelled bar, counts as no.
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(question), LineString(), kQuestionColours);
  return ed.Choice.ChoiceResult == 1;
}

// Deletes the character at the cursor: a wide one with its tail cells.
void DeleteCharacter(Editor& ed) {
  // CharacterCells gives the width, so a wide character goes out together with its tail cells in
  // one call. The line is not saved here.
  const CursorState& c = ed.Cursor;
  DeleteChars(ed, c.CurrentLine, c.CursorColumn, CharacterCells(ed, c.CurrentLine, c.CursorColumn));
}

// The save comes first, so the restore ring holds the line as it was before the deletion.
void DeleteUnderCursor(Editor& ed) {
  SaveLineForRestore(ed, ed.Cursor.CurrentLine);
  DeleteCharacter(ed);
  BoxFollowsDeletion(ed);
}

}  // namespace

// Callers such as DeleteWord save the line once and then delete a run of characters through this.
void DeleteCharAtCursor(Editor& ed) {
  DeleteCharacter(ed);
  BoxFollowsDeletion(ed);
}

// Steps left past tail cells to a wide character's first cell, so the whole character is deleted.
// For a character on 7..8 with the cursor at 9, the cursor lands on 7 and two cells go.
void BackspaceChar(Editor& ed) {
  CursorState& c = ed.Cursor;
  if (c.CursorColumn <= 1) return;
  --c.CursorColumn;
  while (c.CursorColumn > 1 && IsTailCell(CellAt(ed, c.CurrentLine, c.CursorColumn)))
    --c.CursorColumn;
  DeleteUnderCursor(ed);
}

// Only the Del key itself joins lines. A choice of 1 deletes the block, 2 falls through to
// deleting the character, and anything else does nothing.
Continuation DeleteKey(Editor& ed) {
  const bool delKey = ed.Keys.CurrentKey == key::Del;
  if (ed.Blocks.LineBlockFirst > 0 || ed.Blocks.BoxFirstLine > 0) {
    ed.Choice.ChoiceSelection = 1;
    ChoiceBar(ed, LineString(msg::DeleteBlockQuestion), LineString(), kQuestionColours);
    if (ed.Choice.ChoiceResult == 1) {
      // As Alt+G does.
      DeleteBlock(ed);
      return Continuation::RestoreMessageRow;
    }
    if (ed.Choice.ChoiceResult != 2) return Continuation::AfterCommand;
  }
  SaveLineForRestore(ed, ed.Cursor.CurrentLine);
  // The cursor stands past the last text character: with text length 10, column 11 or beyond joins
  // the next line.
  if (delKey && TextLength(CurrentLineText(ed)) < ed.Cursor.CursorColumn) {
    JoinLine(ed);
    return Continuation::AfterCommand;
  }
  DeleteCharacter(ed);
  BoxFollowsDeletion(ed);
  return Continuation::AfterCommand;
}

// The clamp makes any screen row above 3 count as 3. Deleting the last line from row 4 also ends
// with row 3, and then the window starts at the new current line.
void DeleteLineCommand(Editor& ed) {
  CursorState& c = ed.Cursor;
  int row = std::max(CursorScreenRow(ed), 3);
  if (c.CurrentLine >= ed.Text.Lines.Count()) {
    if (!AskYes(ed, msg::DeleteLastLineQuestion)) return;
    if (row > 3) --row;
  }
  ed.History.LineSaved = false;
  // The deleted line always enters the restore ring.
  SaveLineForRestore(ed, c.CurrentLine);
  int n = c.CurrentLine;
  DeleteLine(ed, n);
  if (c.CurrentLine == ed.Text.Lines.Count() && row == 3) c.TopLine = c.CurrentLine;
  DrawMessageRow(ed);
}

// The cursor moves down before AddLine, so the new line is inserted after the current one.
void AddEmptyLine(Editor& ed) {
  ed.Cursor.CursorColumn = ed.Text.LeftMargin();
  ++ed.Cursor.CurrentLine;
  AddLine(ed, ed.Text.MinLineAllocation, ed.Cursor.CurrentLine);
  if (ed.Text.ErrorFlag > 0) return;
  ed.History.LineSaved = false;
}

// The copy is taken before the cursor moves. Its allocation is exactly the copy's length.
void DuplicateLine(Editor& ed) {
  const LineString copy = CurrentLineText(ed);
  ++ed.Cursor.CurrentLine;
  AddLine(ed, copy.Length(), ed.Cursor.CurrentLine);
  if (ed.Text.ErrorFlag > 0) return;
  ed.History.LineSaved = false;
  ReplaceLine(ed, copy, ed.Cursor.CurrentLine);
}

// The tail runs through the whole stored length, padding included. The cursor stays on the
// original line, whose end BlankToEnd clears.
void SplitLine(Editor& ed) {
  const LineString line = CurrentLineText(ed);
  LineString tail;
  for (int i = ed.Cursor.CursorColumn; i <= line.Length(); ++i) tail.Append(line[i]);
  // The new line starts at the left margin.
  const int indent = std::max(ed.Text.LeftMargin() - 1, 0);
  LineString r;
  r.PadTo(indent);
  r.Append(tail);
  int n = ed.Cursor.CurrentLine + 1;
  AddLine(ed, std::max(ed.Text.MinLineAllocation, r.LastNonBlank()), n);
  if (ed.Text.ErrorFlag > 0) return;
  ReplaceLine(ed, r, n);
  // Saves the line for restore before blanking its end.
  BlankToEnd(ed);
}

// The joined length is col+t-p. With rm 20, col 11 and next line "aaa bbbb cccc", 23 exceeds the
// margin. So q walks back from 11 to the blank at 9: "aaa bbbb" moves up and "cccc" remains below.
void JoinLine(Editor& ed) {
  const int L = ed.Cursor.CurrentLine;
  if (L >= ed.Text.Lines.Count()) return;
  const int col = std::max(ed.Cursor.CursorColumn, 1);
  const int rm = ed.Text.RightMargin;
  const LineString line = CurrentLineText(ed);
  LineString a;
  for (int i = 1; i < col; ++i) a.Append(line.CharAt(i));

  LineString b = GetLine(ed, L + 1);
  const int t = TextLength(b);
  int p = FirstNonBlank(b);
  // A blank next line gives p = t+1, so nothing is appended and the next line is simply removed.
  if (p == 0) p = t + 1;
  // One blank of the indentation stays as a separator.
  if (p > 1 && col > 1 && a.CharAt(col - 1) != ' ') --p;

  if (col + t - p <= rm) {
    for (int i = p; i <= t; ++i) a.Append(b[i]);
    SaveLineForRestore(ed, L);
    int next = L + 1;
    DeleteLine(ed, next);
    ReplaceLine(ed, a, L);
    return;
  }
  // Only the whole words that fit within the margin move up.
  int q = std::min(p + rm - col + 1, b.Length());
  while (q > 0 && b.CharAt(q) != ' ') --q;
  // No blank lies past p within reach, so no whole word fits; both lines stay unchanged.
  if (q <= p) return;
  for (int i = p; i < q; ++i) a.Append(b[i]);
  b.Erase(p, q - p);
  while (p <= TextLength(b) && b[p] == ' ') b.Erase(p, 1);
  SaveLineForRestore(ed, L);
  ReplaceLine(ed, b, L + 1);
  ReplaceLine(ed, a, L);
}

// Either the cursor is on a blank inside the text, or on a delimiter at column 1 or after a blank.
// Then the delimiter run and the blanks after it are deleted, with the text shifting into the
// fixed cursor column.
void DeleteWord(Editor& ed) {
  const int col = ed.Cursor.CursorColumn;
  const LineString line = CurrentLineText(ed);
  const TextCell x = line.CharAt(col);
  const bool blank = x == ' ';
  if ((blank && TextLength(line) >= col) ||
      (IsDelimiter(x) && (col == 1 || line.CharAt(col - 1) == ' '))) {
    SaveLineForRestore(ed, ed.Cursor.CurrentLine);
    while (IsDelimiter(CurrentLineText(ed).CharAt(col))) DeleteCharAtCursor(ed);
    for (LineString now = CurrentLineText(ed); col <= TextLength(now) && now[col] == ' ';
         now = CurrentLineText(ed))
      DeleteCharAtCursor(ed);
    return;
  }
  // A blank past the end of the text leaves nothing to delete.
  if (blank) return;
  SaveLineForRestore(ed, ed.Cursor.CurrentLine);
  ed.Cursor.CursorColumn = WordEndRight(line, col, 0);
  DeleteWordLeft(ed, true);
}

// p is clamped to just past the stored length. The last character found by WordEndRight is kept
// only when it is not a blank and is either not a delimiter or keepDelimiter is set. The cursor
// lands where the erased span began.
void DeleteWordLeft(Editor& ed, bool keepDelimiter) {
  const int col = ed.Cursor.CursorColumn;
  if (col <= 1) return;
  const int L = ed.Cursor.CurrentLine;
  SaveLineForRestore(ed, L);
  LineString w = CurrentLineText(ed);
  int p = std::min(col, w.Length() + 1);
  if (w.CharAt(col - 1) == ' ') keepDelimiter = true;
  if (IsDelimiter(w.CharAt(p)) && IsDelimiter(w.CharAt(p - 1))) ++p;
  p = PreviousWordStart(w, p);
  int q = WordEndRight(w, p, 0);
  const TextCell end = w.CharAt(q);
  if (end != ' ' && (!IsDelimiter(end) || keepDelimiter)) --q;
  w.Erase(p, q - p + 1);
  ed.Cursor.CursorColumn = p;
  ReplaceLine(ed, w, L);
}

// A positive d prepends d blanks, and a negative d erases leading blanks. Text starting at 9 with
// target 5 gives d = -4, so four blanks are erased.
void JustifyToCursor(Editor& ed, int target) {
  const int L = ed.Cursor.CurrentLine;
  LineString line = CurrentLineText(ed);
  const int i = FirstNonBlank(line);
  if (i == 0) return;  // a blank line has no text to move
  const int d = std::max(target, 1) - i;
  if (d == 0) return;
  if (d > 0) {
    LineString moved;
    moved.PadTo(d);
    moved.Append(line);
    line = moved;
  } else {
    line.Erase(1, -d);
  }
  SaveLineForRestore(ed, L);
  ReplaceLine(ed, line, L);
}

}  // namespace vesk
