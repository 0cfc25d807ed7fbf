// Cursor movement. Nothing here changes a line's text except Enter on the
// last line, which adds one; the window follows the cursor in the main loop.

#include "text/cursor_moves.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "base/characters.h"
#include "base/key_event.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "platform/console.h"
#include "text/box_extend.h"
#include "text/line_editing.h"
#include "text/marks.h"
#include "ui/cells.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

// Columns are bounded only by the lines themselves; this keeps arithmetic on
// them far from overflow.
constexpr int kMaxColumn = 1 << 30;
// A box reaches at least this far, and no further than the cursor's line.
constexpr int kMaxBoxColumn = 255;

// The cursor's screen row as window keeping will find it.
int CursorRow(const Editor& ed) {
  return std::clamp(CursorScreenRow(ed), 3, std::max(ed.Screen.ScreenHeight, 3));
}

// A box is marked exactly when its first line is nonzero.
bool HasBox(const Editor& ed) { return ed.Blocks.BoxFirstLine > 0; }

// Clearing LineSaved makes the next change on the new line save it for restore afresh.
void LeaveLine(Editor& ed) { ed.History.LineSaved = false; }

// Shift with an arrow away from every block end: a fresh line block over the
// two lines the move touches.
void StartLineBlock(Editor& ed, int first, int last) {
  BlockState& b = ed.Blocks;
  // Resetting the whole BlockState clears any box before the line block is set.
  b = BlockState{};
  b.LineBlockFirst = first;
  b.LineBlockLast = last;
}

void ClearLineBlock(Editor& ed) { ed.Blocks.LineBlockFirst = ed.Blocks.LineBlockLast = 0; }

void ClearBox(Editor& ed) {
  BlockState& b = ed.Blocks;
  b.BoxFirstLine = b.BoxLastLine = b.BoxFirstColumn = b.BoxLastColumn = 0;
}

// A box column never points past the longest line, however often Shift+Right
// is pressed at the end of one.
void GrowBoxLast(Editor& ed) {
  // The bound is the larger of the cursor line's allocation and 255. With an allocation of 80, the
  // edge can reach 255; with 300, it can reach 300.
  const int longest = std::max(ed.Text.Lines.Allocated(ed.Cursor.CurrentLine), kMaxBoxColumn);
  ed.Blocks.BoxLastColumn = std::min(ed.Blocks.BoxLastColumn + 1, longest);
}

// A whole number, blanks around it allowed; false for anything else.
bool ParseWholeNumber(std::string_view text, long long& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  long long v = 0;
  // from_chars must consume every character, so "12a" is refused. When the value overflows, the
  // digits are still consumed, leaving v unchanged, and v is then set to 2^40.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (end != text.data() + text.size()) return false;
  // Digits beyond any line number still name a line past the end.
  if (error == std::errc::result_out_of_range) v = 1LL << 40;
  value = negative ? -v : v;
  return true;
}

}  // namespace

// Bits 16 and 17 of the key carry Shift, and either one counts.
bool ShiftHeld(const Editor& ed) { return ((ed.Keys.CurrentKey >> 16) & 0x03) != 0; }

void ForceShift(Editor& ed) {
  // Both Shift bits are set and bits 18..23 are cleared, keeping the key code in the low 16 bits
  // and the top byte.
  ed.Keys.CurrentKey = (ed.Keys.CurrentKey & 0xFF00FFFFu) | 0x00030000u;
}

void LineUp(Editor& ed) {
  CursorState& c = ed.Cursor;
  if (c.CurrentLine <= 1) return;
  if (ShiftHeld(ed)) {
    BlockState& b = ed.Blocks;
    const int line = c.CurrentLine;
    // The box's ends are tried before the line block's, with the first line before the last. A
    // one-line box therefore grows upward. Example: box 5..9 with the cursor on 9 becomes 5..8,
    // shrinking. If no mark end lies on the line, a line block starts over this line and the one
    // above.
    if (line == b.BoxFirstLine) {
      --b.BoxFirstLine;
    } else if (line == b.BoxLastLine) {
      --b.BoxLastLine;
    } else if (line == b.LineBlockFirst) {
      --b.LineBlockFirst;
    } else if (line == b.LineBlockLast) {
      --b.LineBlockLast;
    } else {
      StartLineBlock(ed, line - 1, line);
    }
    DrawMessageRow(ed);
  }
  LeaveLine(ed);
  --c.CurrentLine;
}

void LineDown(Editor& ed) {
  CursorState& c = ed.Cursor;
  // On the last line nothing else happens, not even Shift marking.
  if (c.CurrentLine >= ed.Text.Lines.Count()) {
    ShowMessage(ed, LineString(msg::LastLine), 1);
    return;
  }
  if (ShiftHeld(ed)) {
    BlockState& b = ed.Blocks;
    const int line = c.CurrentLine;
    // The last line is checked before the first here, so a one-line box grows downward, mirroring
    // LineUp.
    if (line == b.BoxLastLine) {
      ++b.BoxLastLine;
    } else if (line == b.BoxFirstLine) {
      ++b.BoxFirstLine;
    } else if (line == b.LineBlockLast) {
      ++b.LineBlockLast;
    } else if (line == b.LineBlockFirst) {
      ++b.LineBlockFirst;
    } else {
      StartLineBlock(ed, line, line + 1);
    }
    DrawMessageRow(ed);
  }
  ++c.CurrentLine;
  LeaveLine(ed);
}

// The steps are clipped to the lines available, so LineDown's last-line message is not shown. Each
// step goes through LineUp or LineDown, so Shift marking follows every line.
void MoveLines(Editor& ed, int distance) {
  if (distance < 0) {
    const int steps = std::min(-distance, ed.Cursor.CurrentLine - 1);
    for (int i = 0; i < steps; ++i) LineUp(ed);
  } else {
    const int steps = std::min(distance, ed.Text.Lines.Count() - ed.Cursor.CurrentLine);
    for (int i = 0; i < steps; ++i) LineDown(ed);
  }
}

void PageUp(Editor& ed) {
  CursorState& c = ed.Cursor;
  LeaveLine(ed);
  const int t = c.TopLine - c.PageLines;
  if (t >= 1) {
    c.TopLine = t;
    c.CurrentLine = std::max(c.CurrentLine - c.PageLines, 1);
  } else {
    // The cursor keeps its screen row.
    c.CurrentLine = CursorRow(ed) - 2;
    c.TopLine = 1;
  }
}

void PageDown(Editor& ed) {
  CursorState& c = ed.Cursor;
  if (c.CurrentLine <= 0) c.CurrentLine = 1;
  LeaveLine(ed);
  const int t = c.TopLine + c.PageLines;
  // When the new top line would pass the last line, both the top line and the cursor land on the
  // last line.
  if (t <= ed.Text.Lines.Count()) {
    c.TopLine = t;
    c.CurrentLine = std::min(c.CurrentLine + c.PageLines, ed.Text.Lines.Count());
  } else {
    c.TopLine = c.CurrentLine = ed.Text.Lines.Count();
  }
}

void ScreenTop(Editor& ed) {
  LeaveLine(ed);
  ed.Cursor.CurrentLine = ed.Cursor.TopLine;
}

void ScreenBottom(Editor& ed) {
  LeaveLine(ed);
  // The cursor goes PageLines below the top line, capped at the last line.
  ed.Cursor.CurrentLine = std::min(ed.Cursor.TopLine + ed.Cursor.PageLines, ed.Text.Lines.Count());
}

void ScreenTopOrBottom(Editor& ed) {
  // A cursor below the top line goes to the top; a cursor on the top line goes to the bottom, so
  // repeating the key alternates.
  if (ed.Cursor.CurrentLine > ed.Cursor.TopLine) {
    ScreenTop(ed);
  } else {
    ScreenBottom(ed);
  }
}

void FileTopScreen(Editor& ed) {
  LeaveLine(ed);
  PushPositionHistory(ed);
  const int row = CursorRow(ed);
  ed.Cursor.TopLine = 1;
  ed.Cursor.CurrentLine = std::min(row - 2, ed.Text.Lines.Count());
}

void FileBottomScreen(Editor& ed) {
  const int t = ed.Text.Lines.Count() - ed.Cursor.PageLines;
  if (t <= 0) return;
  LeaveLine(ed);
  PushPositionHistory(ed);
  const int row = CursorRow(ed);
  ed.Cursor.TopLine = t;
  ed.Cursor.CurrentLine = std::min(t + row - 3, ed.Text.Lines.Count());
}

void ScrollTextUp(Editor& ed) {
  CursorState& c = ed.Cursor;
  // The window scrolls only while the cursor is below the top line, so the cursor's line number
  // never changes and the cursor stays in view.
  if (c.TopLine < ed.Text.Lines.Count() && c.CurrentLine > c.TopLine) ++c.TopLine;
}

void ScrollTextDown(Editor& ed) {
  CursorState& c = ed.Cursor;
  // The window scrolls only while the cursor's row is above the screen's last row.
  if (c.TopLine > 1 && CursorRow(ed) < ed.Screen.ScreenHeight) --c.TopLine;
}

void CurrentLineToTop(Editor& ed) { ed.Cursor.TopLine = ed.Cursor.CurrentLine; }

void GoToLineNumber(Editor& ed) {
  long long n = 0;
  for (;;) {
    // The prompt repeats until the answer parses. An empty answer or an ErrorFlag set during the
    // prompt ends the command without moving.
    ShowMessage(ed, LineString(msg::EnterLineNumber), 22);
    LineString answer;
    PromptInput(ed, answer, kPromptPlain);
    if (ed.Text.ErrorFlag > 0 || answer.Empty()) return;
    if (ParseWholeNumber(answer.Str(), n)) break;
  }
  // Zero and negative numbers do nothing. A number past the last line, or the current line itself,
  // records the position but moves nothing. A valid target becomes both the cursor line and the
  // top line.
  if (n <= 0) return;
  PushPositionHistory(ed);
  if (n <= ed.Text.Lines.Count() && n != ed.Cursor.CurrentLine) {
    LeaveLine(ed);
    ed.Cursor.CurrentLine = ed.Cursor.TopLine = static_cast<int>(n);
  }
}

void CharRight(Editor& ed) {
  CursorState& cur = ed.Cursor;
  const int c = cur.CursorColumn;
  // Over a whole character: a wide one's tail cells too.
  auto moveRight = [&] {
    // Right moves only while the column is within the line's allocation. It advances by the
    // character's cell count, so tail cells are never landed on.
    if (ed.Text.Lines.Allocated(cur.CurrentLine) >= c)
      cur.CursorColumn = c + CharacterCells(ed, cur.CurrentLine, c);
  };
  if (!ShiftHeld(ed)) {
    moveRight();
    return;
  }
  BlockState& b = ed.Blocks;
  // Shift+Right drops any line block and starts a box at the cursor's cell if none exists. The
  // cursor moves only from a box edge. At the first column of a box wider than one, the left edge
  // moves right and the box shrinks; otherwise the right edge grows by GrowBoxLast.
  if (b.LineBlockFirst > 0) ClearLineBlock(ed);
  if (!HasBox(ed)) ExtendBox(ed, c);
  if (c == b.BoxFirstColumn || c == b.BoxLastColumn) moveRight();
  if (c != b.BoxFirstColumn || b.BoxFirstColumn == b.BoxLastColumn) {
    GrowBoxLast(ed);
  } else {
    ++b.BoxFirstColumn;
  }
  DrawMessageRow(ed);
}

void CharLeft(Editor& ed) {
  CursorState& cur = ed.Cursor;
  const int c = cur.CursorColumn;
  if (!ShiftHeld(ed)) {
    // Without Shift, the cursor steps left and then back over tail cells to a character's head.
    if (c > 1) cur.CursorColumn = c - 1;
    while (cur.CursorColumn > 1 && IsTailCell(CellAt(ed, cur.CurrentLine, cur.CursorColumn)))
      --cur.CursorColumn;
    return;
  }
  BlockState& b = ed.Blocks;
  if (b.LineBlockFirst > 0) ClearLineBlock(ed);
  if (!HasBox(ed)) ExtendBox(ed, c);
  // The cursor moves only from a box edge and never below column 1. Away from the first column,
  // the right edge shrinks; at it, the left edge grows unless it is already at column 1. Example:
  // box 5..7 with the cursor at 7 gives box 5..6 with the cursor at 6. A box shrunk to nothing is
  // cleared.
  if ((c == b.BoxFirstColumn || c == b.BoxLastColumn) && c > 1) cur.CursorColumn = c - 1;
  if (c != b.BoxFirstColumn) {
    --b.BoxLastColumn;
  } else if (b.BoxFirstColumn > 1) {
    --b.BoxFirstColumn;
  }
  if (b.BoxFirstColumn > b.BoxLastColumn) ClearBox(ed);
  DrawMessageRow(ed);
}

void HomeCycle(Editor& ed) {
  CursorState& c = ed.Cursor;
  const int lm = ed.Text.LeftMargin();
  // The first press goes to the first non-blank (the left margin on a blank line), the next to the
  // margin, and any press at or left of the margin to column 1. Example: margin 5, text from 9 and
  // cursor 20 give 9, then 5, then 1.
  int p = FirstNonBlank(CurrentLineText(ed));
  if (p == 0) p = lm;
  if (c.CursorColumn > p) {
    c.CursorColumn = p;
  } else if (c.CursorColumn > lm) {
    c.CursorColumn = lm;
  } else {
    c.CursorColumn = 1;
  }
}

namespace {
// TextLength of the cells at..at+count (the rest of the line is blanks),
// looking only at their end.
template <typename C>
int TextLengthOf(const C* at, int count) {
  // Trailing blanks are skipped and at most 64 cells before them are measured. If that tail's
  // length is over 3 or the tail starts at cell 0, the result is from plus that length. Otherwise
  // the whole line is measured.
  LineString tail;
  // The trailing markup is at most three cells before the blanks.
  int i = count;
  while (i > 0 && at[i - 1] == ' ') --i;
  const int from = std::max(i - 64, 0);
  for (int k = from; k < count; ++k) tail.Append(static_cast<TextCell>(at[k]));
  const int t = TextLength(tail);
  // Markup that reaches back past the tail is worked out on the whole line.
  if (t > 3 || from == 0) return from + t;
  LineString whole;
  for (int k = 0; k < count; ++k) whole.Append(static_cast<TextCell>(at[k]));
  return TextLength(whole);
}
}  // namespace

void LineEnd(Editor& ed) {
  // A line stored as bytes or cells is measured where it lies, not copied.
  const LineTable& lines = ed.Text.Lines;
  const int n = ed.Cursor.CurrentLine;
  int length = -1;
  if (n >= 1 && n <= lines.Count()) {
    // A line stored neither as bytes nor as cells, or an out-of-range line number, falls back to
    // measuring a copy of the line. The cursor lands one past the text.
    if (const uint8_t* bytes = lines.StoredBytes(n)) length = TextLengthOf(bytes, lines.Stored(n));
    if (const TextCell* cells = lines.StoredCells(n)) length = TextLengthOf(cells, lines.Stored(n));
  }
  if (length < 0) length = TextLength(CurrentLineText(ed));
  ed.Cursor.CursorColumn = length + 1;
}

void NextTabStop(Editor& ed) {
  const auto& stops = ed.Text.TabStops;
  // Stops 1..32 are scanned in order and the first one right of the cursor is taken. The scan
  // gives up at the first stop beyond the allocation plus one, and later stops are not considered.
  for (int i = 1; i <= 32; ++i) {
    // Wide tab settings put the last stops past the line's end.
    if (stops[i] > ed.Text.Lines.Allocated(ed.Cursor.CurrentLine) + 1) return;
    if (stops[i] > ed.Cursor.CursorColumn) {
      ed.Cursor.CursorColumn = stops[i];
      return;
    }
  }
}

void PreviousTabStop(Editor& ed) {
  const auto& stops = ed.Text.TabStops;
  if (ed.Cursor.CursorColumn <= 1) return;
  // Stops are scanned from 32 down; a stop below 1 is ignored, and the first stop left of the
  // cursor is taken.
  for (int i = 32; i >= 1; --i) {
    if (stops[i] >= 1 && stops[i] < ed.Cursor.CursorColumn) {
      ed.Cursor.CursorColumn = stops[i];
      return;
    }
  }
}

void WordJumpRight(Editor& ed) {
  const LineString line = CurrentLineText(ed);
  int col = WordEndRight(line, ed.Cursor.CursorColumn, 1);
  // A blank or delimiter where WordEndRight stops is stepped over, and the column is capped at
  // kMaxColumn.
  if (col <= line.Length() && (line[col] == ' ' || IsDelimiter(line[col]))) ++col;
  ed.Cursor.CursorColumn = std::min(col, kMaxColumn);
}

void WordJumpLeft(Editor& ed) {
  const LineString line = CurrentLineText(ed);
  // Two word starts back, then one WordJumpRight, so the cursor lands where the forward jump from
  // there puts it.
  ed.Cursor.CursorColumn = PreviousWordStart(line, ed.Cursor.CursorColumn);
  ed.Cursor.CursorColumn = PreviousWordStart(line, ed.Cursor.CursorColumn);
  WordJumpRight(ed);
}

void WordLeft(Editor& ed) {
  CursorState& cur = ed.Cursor;
  BlockState& b = ed.Blocks;
  const bool shift = ShiftHeld(ed);
  const LineString line = CurrentLineText(ed);
  const int s = cur.CursorColumn;
  // With Shift, a box whose right edge is just left of the cursor on its first line collapses to
  // its first column. With no box, one starts at the column left of the cursor.
  if (shift && s >= 2) {
    if (b.BoxLastColumn == s - 1 && b.BoxFirstLine == cur.CurrentLine) {
      b.BoxLastColumn = b.BoxFirstColumn;
    } else if (!HasBox(ed)) {
      cur.CursorColumn = s - 1;
      ExtendBox(ed, cur.CursorColumn);
    }
  }
  // At or past the text's end, after a non-blank, the cursor steps right one so PreviousWordStart
  // finds the word just before it. When that leaves the column unchanged, the cursor still moves
  // one left from column 2 or more.
  if (cur.CursorColumn > 1 && cur.CursorColumn >= TextLength(line) &&
      line.CharAt(cur.CursorColumn - 1) != ' ')
    ++cur.CursorColumn;
  cur.CursorColumn = PreviousWordStart(line, cur.CursorColumn);
  if (cur.CursorColumn == s && cur.CursorColumn >= 2) --cur.CursorColumn;
  if (!shift) return;
  // Left of the box's start, the box grows to the cursor. At the start or at column 1, the mark is
  // removed. Otherwise the box grows to one column left of the cursor, since ExtendBox never
  // shrinks.
  if (cur.CursorColumn < b.BoxFirstColumn) {
    ExtendBox(ed, cur.CursorColumn);
  } else if (cur.CursorColumn == b.BoxFirstColumn || cur.CursorColumn - 1 < 1) {
    Unmark(ed);
  } else {
    ExtendBox(ed, cur.CursorColumn - 1);
  }
  DrawMessageRow(ed);
}

void WordRight(Editor& ed) {
  CursorState& cur = ed.Cursor;
  BlockState& b = ed.Blocks;
  const bool shift = ShiftHeld(ed);
  const LineString line = CurrentLineText(ed);
  if (shift) {
    // With Shift, a cursor off the box's first column grows the box to it. A cursor on that column
    // moves the first column to the last.
    if (b.BoxFirstColumn != cur.CursorColumn) {
      ExtendBox(ed, cur.CursorColumn);
    } else {
      b.BoxFirstColumn = b.BoxLastColumn;
    }
  }
  cur.CursorColumn = WordEndRight(line, cur.CursorColumn, 0);
  // Past the stored line, the cursor goes one past the text instead.
  if (cur.CursorColumn > line.Length()) cur.CursorColumn = TextLength(line) + 1;
  if (!shift) return;
  if (cur.CursorColumn < b.BoxFirstColumn) {
    ExtendBox(ed, cur.CursorColumn);
  } else if (b.BoxFirstColumn == cur.CursorColumn - 1 || cur.CursorColumn - 1 < 1) {
    Unmark(ed);
  } else {
    ExtendBox(ed, cur.CursorColumn - 1);
  }
  DrawMessageRow(ed);
}

void EnterMove(Editor& ed) {
  // On the last line, Enter only adds an empty line. Elsewhere the cursor goes to the left margin
  // and then down through LineDown, which marks when Shift is held.
  if (ed.Cursor.CurrentLine >= ed.Text.Lines.Count()) {
    AddEmptyLine(ed);
    return;
  }
  ed.Cursor.CursorColumn = ed.Text.LeftMargin();
  LineDown(ed);
}

}  // namespace vesk
