// Block operations. Box rows are read before any target line changes, so a
// target that shares lines with the box never copies text it has just moved;
// a row that would push text past the end of a line stops the operation
// before anything changes. A line block moves its lines themselves: the
// result is that of a copy and a delete, but a move never needs room for
// a second copy of the block.

#include "text/blocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/characters.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/blocks_table.h"
#include "text/box_extend.h"
#include "text/line_edits.h"
#include "text/line_history.h"
#include "text/marks.h"
#include "text/typing.h"
#include "ui/message_row.h"

namespace vesk {

// A box's edge runs between columns: a wide character it cuts (its head on
// one side, a tail cell on the other) becomes blanks, in the line and in
// what the box takes, so that every other column stays where it was and no
// half of a character is left. True when line changed.
bool BlankCutCharacter(LineString& line, int column) {
  if (column <= 1 || column > line.Length() || !IsTailCell(line[column])) return false;
  int head = column;
  while (head > 1 && IsTailCell(line[head])) --head;
  line[head] = ' ';
  for (int c = head + 1; c <= line.Length() && IsTailCell(line[c]); ++c) line[c] = ' ';
  return true;
}

namespace {

void Fail(Editor& ed, std::string_view text) {
  ShowMessage(ed, LineString(text), 1);
  ed.Text.ErrorFlag = 1;
}

int BoxWidth(const BlockState& b) { return b.BoxLastColumn - b.BoxFirstColumn + 1; }
int BoxHeight(const BlockState& b) { return b.BoxLastLine - b.BoxFirstLine + 1; }

// Both edges of the box in line.
bool BlankCutCharacters(const BlockState& b, LineString& line) {
  const bool first = BlankCutCharacter(line, std::max(b.BoxFirstColumn, 1));
  return BlankCutCharacter(line, b.BoxLastColumn + 1) || first;
}

// The box's columns of line n; columns past the line's allocation are blanks.
LineString BoxRow(const Editor& ed, int n) {
  const BlockState& b = ed.Blocks;
  LineString line = GetLine(ed, n);
  BlankCutCharacters(b, line);
  LineString row;
  for (int c = b.BoxFirstColumn; c <= b.BoxLastColumn; ++c) row.Append(line.CharAt(c));
  return row;
}

// The box's columns taken out of line; a column 0 (a corner set on a line
// without allocation) holds nothing to take.
void CutBoxColumns(const BlockState& b, LineString& line) {
  const int from = std::max(b.BoxFirstColumn, 1);
  BlankCutCharacters(b, line);
  line.Erase(from, b.BoxLastColumn - from + 1);
}

void CutBoxColumns(Editor& ed, int n) {
  const int from = std::max(ed.Blocks.BoxFirstColumn, 1);
  if (LineString line = GetLine(ed, n); BlankCutCharacters(ed.Blocks, line))
    ReplaceLine(ed, line, n);
  DeleteChars(ed, n, from, ed.Blocks.BoxLastColumn - from + 1);
}

std::vector<LineString> BoxRows(const Editor& ed) {
  std::vector<LineString> rows;
  for (int n = ed.Blocks.BoxFirstLine; n <= ed.Blocks.BoxLastLine; ++n)
    rows.push_back(BoxRow(ed, n));
  return rows;
}

// line with piece put in at column (after removing `removed` characters
// there); false when text other than blanks would pass the line's end.
bool Splice(LineString& line, int column, const LineString& piece, int removed) {
  column = std::max(column, 1);
  // A wide character where the piece goes in (or where what it replaces
  // ends) is not split.
  BlankCutCharacter(line, column);
  if (removed > 0) BlankCutCharacter(line, column + removed);
  line.PadTo(column - 1);
  if (removed > 0 && column <= line.Length()) line.Erase(column, removed);
  line.PadTo(column - 1);
  if (column == line.Length() + 1)
    line.Append(piece);
  else
    line.Insert(column, piece);
  return true;
}

// Whether every target line (CurrentLine + r at CursorColumn) takes its row.
bool RowsFit(Editor& ed, const std::vector<LineString>& rows, int removed) {
  const int top = ed.Cursor.CurrentLine;
  for (size_t r = 0; r < rows.size(); ++r) {
    LineString line = GetLine(ed, top + static_cast<int>(r));
    if (!Splice(line, ed.Cursor.CursorColumn, rows[r], removed)) {
      Fail(ed, msg::BlockTooWide);
      return false;
    }
  }
  return true;
}

// Target line top + r, added at the end of the text when it does not exist.
bool TargetLine(Editor& ed, int t) {
  if (t <= ed.Text.Lines.Count()) return true;
  int n = ed.Text.Lines.Count() + 1;
  AddLine(ed, ed.Text.MinLineAllocation, n);
  return ed.Text.ErrorFlag == 0;
}

// Whether the rectangle of the box's size at the cursor meets the box.
bool TargetMeetsBox(const Editor& ed) {
  const BlockState& b = ed.Blocks;
  const int top = ed.Cursor.CurrentLine;
  const int left = ed.Cursor.CursorColumn;
  return top <= b.BoxLastLine && left <= b.BoxLastColumn &&
         top + BoxHeight(b) - 1 >= b.BoxFirstLine && left + BoxWidth(b) - 1 >= b.BoxFirstColumn;
}

void CopyLineBlock(Editor& ed) {
  const BlockState& b = ed.Blocks;
  const int line = ed.Cursor.CurrentLine;
  if (b.LineBlockFirst <= line && line < b.LineBlockLast) {
    BadOverlap(ed);
    return;
  }
  InsertLineCopies(ed, line + 1, b.LineBlockFirst, b.LineBlockLast);
  ed.Text.Modified = true;
}

void CopyBox(Editor& ed) {
  const BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  if (b.BoxFirstLine == b.BoxLastLine) {
    if (c.CurrentLine == b.BoxFirstLine && b.BoxFirstColumn < c.CursorColumn &&
        c.CursorColumn <= b.BoxLastColumn) {
      BadOverlap(ed);
      return;
    }
    SaveLineForRestore(ed, c.CurrentLine);
    InsertString(ed, BoxRow(ed, b.BoxFirstLine));
    ed.Text.Modified = true;
    return;
  }
  const bool besideOnOwnLines =
      c.CurrentLine == b.BoxFirstLine && c.CursorColumn <= b.BoxFirstColumn;
  if (TargetMeetsBox(ed) && !besideOnOwnLines) {
    BadOverlap(ed);
    return;
  }
  const std::vector<LineString> rows = BoxRows(ed);
  const int removed = ed.Typing.InsertMode ? 0 : BoxWidth(b);
  if (!RowsFit(ed, rows, removed)) return;
  ed.Text.Modified = true;
  const int top = c.CurrentLine;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int t = top + static_cast<int>(r);
    if (!TargetLine(ed, t)) return;
    SaveLineForRestore(ed, t);
    LineString line = GetLine(ed, t);
    Splice(line, c.CursorColumn, rows[r], removed);
    ReplaceLine(ed, line, t);
  }
}

// Moves the box along its own lines: the cursor is on its first line.
void MoveBoxAlongItsLines(Editor& ed) {
  const BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  const int w = BoxWidth(b);
  if (c.CursorColumn > b.BoxLastColumn) {
    c.CursorColumn -= w;  // the target column once the box is cut out
  } else if (c.CursorColumn > b.BoxFirstColumn) {
    BadOverlap(ed);
    return;
  }
  for (int n = b.BoxFirstLine; n <= b.BoxLastLine; ++n) {
    SaveLineForRestore(ed, n);
    LineString line = GetLine(ed, n);
    const LineString piece = BoxRow(ed, n);
    CutBoxColumns(b, line);
    // The piece goes back where it came from or to its left: it always fits.
    Splice(line, c.CursorColumn, piece, 0);
    ReplaceLine(ed, line, n);
  }
}

// A one-line box typed at the cursor on another line. The text is typed
// first and cut from its place only when every character went in: a line
// without room refuses characters, and those must not be lost.
void MoveBoxToAnotherLine(Editor& ed) {
  BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  const LineString piece = BoxRow(ed, b.BoxFirstLine);
  const int c0 = c.CurrentLine;
  const int nextLength = TextLength(GetLine(ed, c0 + 1));
  bool typed = true;
  for (int i = 1; i <= piece.Length() && typed; ++i) {
    const int line = c.CurrentLine;
    const int column = c.CursorColumn;
    const int count = ed.Text.Lines.Count();
    const LineString before = CurrentLineText(ed);
    InsertChar(ed, piece[i]);
    typed = line != c.CurrentLine || column != c.CursorColumn || count != ed.Text.Lines.Count() ||
            !(before == GetLine(ed, line));
  }
  // A wrap of the typing may have pushed text in front of the box on its line.
  if (b.BoxFirstLine == c0 + 1) {
    const int shift = TextLength(GetLine(ed, c0 + 1)) - nextLength;
    b.BoxFirstColumn += shift;
    b.BoxLastColumn += shift;
  }
  if (!typed) {
    ed.Text.ErrorFlag = 1;
    return;
  }
  SaveLineForRestore(ed, b.BoxFirstLine);
  CutBoxColumns(ed, b.BoxFirstLine);
}

void MoveBoxOfSeveralLines(Editor& ed) {
  const BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  if (TargetMeetsBox(ed)) {
    BadOverlap(ed);
    return;
  }
  const std::vector<LineString> rows = BoxRows(ed);
  const int first = b.BoxFirstLine;
  const int top = c.CurrentLine;
  // Target rows that share lines with the box land in those lines once the
  // box is cut out of them.
  auto cutOut = [&](int n) { return n >= first && n < first + static_cast<int>(rows.size()); };
  for (size_t r = 0; r < rows.size(); ++r) {
    const int t = top + static_cast<int>(r);
    LineString line = GetLine(ed, t);
    if (cutOut(t)) CutBoxColumns(b, line);
    if (!Splice(line, c.CursorColumn, rows[r], 0)) {
      Fail(ed, msg::BlockTooWide);
      return;
    }
  }
  // Target lines past the end come first: a failed addition moves nothing.
  int moved = static_cast<int>(rows.size());
  for (int r = 0; r < moved; ++r) {
    if (!TargetLine(ed, top + r)) moved = r;
  }
  if (moved == 0) return;
  ed.Text.Modified = true;
  for (int r = 0; r < moved; ++r) {
    SaveLineForRestore(ed, top + r);
    SaveLineForRestore(ed, first + r);
    CutBoxColumns(ed, first + r);
  }
  for (int r = 0; r < moved; ++r) {
    LineString line = GetLine(ed, top + r);
    Splice(line, c.CursorColumn, rows[static_cast<size_t>(r)], 0);
    ReplaceLine(ed, line, top + r);
  }
}

}  // namespace

void NoBlock(Editor& ed) { Fail(ed, msg::NoBlock); }
void BadOverlap(Editor& ed) { Fail(ed, msg::BadOverlap); }

bool HasBlock(const Editor& ed) {
  return ed.Blocks.LineBlockFirst > 0 || ed.Blocks.BoxFirstLine > 0;
}

namespace {

void BoxOverLine(Editor& ed, int s) {
  Unmark(ed);
  ExtendBox(ed, s);
  int e = TextLength(CurrentLineText(ed));
  if (e < ed.Text.MinLineAllocation) ++e;
  ExtendBox(ed, e);
}

}  // namespace

void BoxToLineEnd(Editor& ed) { BoxOverLine(ed, ed.Cursor.CursorColumn); }

void LineAsBox(Editor& ed) {
  const LineString line = CurrentLineText(ed);
  int s = 1;
  while (s < ed.Text.MinLineAllocation && line.CharAt(s) == ' ') ++s;
  BoxOverLine(ed, s);
}

void WordAsBox(Editor& ed, int keyCode) {
  const BlockState& b = ed.Blocks;
  const int line = ed.Cursor.CurrentLine;
  if (b.BoxFirstLine != line || b.BoxLastLine != line) Unmark(ed);
  MarkWordAtCursor(ed, keyCode);
}

void CopyBlock(Editor& ed) {
  ed.Text.ErrorFlag = 0;
  ed.History.LineSaved = false;
  if (ed.Blocks.LineBlockFirst > 0) {
    CopyLineBlock(ed);
  } else if (ed.Blocks.BoxFirstLine > 0) {
    CopyBox(ed);
  } else {
    NoBlock(ed);
  }
}

void CopyBlockCommand(Editor& ed, bool keepMark) {
  SaveLineForRestore(ed, ed.Cursor.CurrentLine);
  const int c0 = ed.Cursor.CurrentLine;
  ed.Typing.WrapShift = 0;
  const int nextLength = TextLength(GetLine(ed, c0 + 1));
  CopyBlock(ed);
  if (ed.Text.ErrorFlag > 0) return;
  if (!keepMark) {
    Unmark(ed);
    return;
  }
  BlockState& b = ed.Blocks;
  if (!ed.Typing.InsertMode || b.BoxFirstLine == 0) return;
  int shift = 0;
  if (b.BoxFirstLine == c0 && b.BoxLastLine > b.BoxFirstLine &&
      b.BoxLastColumn + 1 >= ed.Cursor.CursorColumn) {
    // The copy went into the box's own rows to its left.
    shift = BoxWidth(b);
  } else if (ed.Typing.WrapShift > 0 && b.BoxFirstLine == c0 + 1) {
    // The wrap of the one-line copy, and the typing that followed it there,
    // put text in front of the box on its line: the box moves with its text.
    shift = TextLength(GetLine(ed, c0 + 1)) - nextLength;
  } else {
    return;
  }
  b.BoxFirstColumn += shift;
  b.BoxLastColumn += shift;
  if (b.BoxLastColumn > ed.Text.RightMargin) Unmark(ed);
}

void MoveBlock(Editor& ed) {
  ed.Text.ErrorFlag = 0;
  BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  if (b.LineBlockFirst > 0) {
    ed.History.LineSaved = false;
    if (b.LineBlockFirst <= c.CurrentLine && c.CurrentLine < b.LineBlockLast) {
      BadOverlap(ed);
      return;
    }
    MoveLines(ed, b.LineBlockFirst, b.LineBlockLast, c.CurrentLine);
    if (c.CurrentLine < c.TopLine) c.TopLine = c.CurrentLine;
    Unmark(ed);
    return;
  }
  if (b.BoxFirstLine == 0) {
    NoBlock(ed);
    return;
  }
  if (c.CurrentLine == b.BoxFirstLine) {
    MoveBoxAlongItsLines(ed);
  } else if (b.BoxFirstLine == b.BoxLastLine) {
    MoveBoxToAnotherLine(ed);
  } else {
    MoveBoxOfSeveralLines(ed);
  }
  if (ed.Text.ErrorFlag > 0) return;
  if (b.BoxFirstLine != c.CurrentLine || b.BoxLastLine != c.CurrentLine)
    ed.History.LineSaved = false;
  Unmark(ed);
}

void DeleteBlock(Editor& ed) {
  BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  if (b.LineBlockFirst > 0) {
    ed.History.LineSaved = false;
    DeleteLines(ed, b.LineBlockFirst, b.LineBlockLast - b.LineBlockFirst + 1);
    if (c.CurrentLine < c.TopLine) c.TopLine = c.CurrentLine;
  } else if (b.BoxFirstLine > 0) {
    for (int n = b.BoxFirstLine; n <= b.BoxLastLine; ++n) {
      SaveLineForRestore(ed, n);
      CutBoxColumns(ed, n);
    }
  } else {
    NoBlock(ed);
    return;
  }
  Unmark(ed);
}

namespace {

void ShiftLineBlock(Editor& ed, bool indent) {
  const BlockState& b = ed.Blocks;
  if (b.LineBlockFirst == 0) {
    NoBlock(ed);
    return;
  }
  ed.History.LineSaved = false;
  for (int n = b.LineBlockFirst; n <= b.LineBlockLast; ++n) {
    LineString line = GetLine(ed, n);
    if (indent) {
      line.Insert(1, LineString(" "));
    } else {
      line.Erase(1, 1);
    }
    ReplaceLine(ed, line, n);
  }
  ed.Text.Modified = true;
}

}  // namespace

void IndentBlock(Editor& ed) { ShiftLineBlock(ed, true); }
void UnindentBlock(Editor& ed) { ShiftLineBlock(ed, false); }

void WhereBlock(Editor& ed) {
  const BlockState& b = ed.Blocks;
  if (!HasBlock(ed)) return;
  PushPositionHistory(ed);
  CursorState& c = ed.Cursor;
  const int line = b.LineBlockFirst > 0 ? b.LineBlockFirst : b.BoxFirstLine;
  if (line != c.CurrentLine) ed.History.LineSaved = false;
  c.CurrentLine = c.TopLine = line;
}

}  // namespace vesk
