// Bookmarks and the jump history. Pointed lines and positions follow line
// insertions and deletions in the line table; the history does not, so a
// record whose line has gone is skipped by Get back.

#include "text/marks.h"

#include <algorithm>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/pointed.h"
#include "core/restore_ring.h"
#include "text/line_history.h"
#include "text/typing.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

// One past the end of the cursor's line (a standard line at least): columns
// from the settings file or the history stay within it.
int ColumnLimit(const Editor& ed) {
  return std::max(256, ed.Text.Lines.Allocated(ed.Cursor.CurrentLine) + 1);
}

constexpr int kRingSize = 16;

bool ValidLine(const Editor& ed, int n) { return n >= 1 && n <= ed.Text.Lines.Count(); }

// A jump puts the target line at the top of the window.
void JumpTo(Editor& ed, int n) {
  PushPositionHistory(ed);
  if (n != ed.Cursor.CurrentLine) {
    ed.History.LineSaved = false;
    ed.Cursor.TopLine = ed.Cursor.CurrentLine = n;
  }
}

bool HasF12Mark(const LineString& line) {
  const int t = TextLength(line);
  return t > 0 && line[t] == 0;
}

}  // namespace

void GoToPointedLine(Editor& ed, int k) {
  if (k < 1 || k > 3) return;
  const int n = ed.Cursor.PointedLine[static_cast<size_t>(k)];
  if (!ValidLine(ed, n)) {
    ShowMessage(ed, LineString(msg::NoSuchBookmark), 1);
    return;
  }
  JumpTo(ed, n);
}

void GoToPointedPosition(Editor& ed, int k) {
  if (k < 1 || k > 2) return;
  CursorState& c = ed.Cursor;
  const auto i = static_cast<size_t>(k);
  if (!ValidLine(ed, c.PointedPositionLine[i])) {
    ShowMessage(ed, LineString(msg::NoSuchBookmark), 1);
    return;
  }
  JumpTo(ed, c.PointedPositionLine[i]);
  // Columns come from the settings file too: keep them on the line.
  c.CursorColumn = std::clamp(c.PointedPositionColumn[i], 1, ColumnLimit(ed));
}

void GoToPointedColumn(Editor& ed) {
  ed.Cursor.CursorColumn = std::clamp(ed.Cursor.PointedColumn, 1, ColumnLimit(ed));
}

void ToggleF12Mark(Editor& ed) {
  const int n = ed.Cursor.CurrentLine;
  if (!ValidLine(ed, n)) return;
  const bool modified = ed.Text.Modified;
  const bool lineSaved = ed.History.LineSaved;
  const int column = ed.Cursor.CursorColumn;
  const bool limitOff = LengthLimitOff(ed);
  // The mark is typed past the end of the text: no wrap, no new line.
  SetLengthLimitOff(ed, true);

  LineString line = GetLine(ed, n);
  const int t = TextLength(line);
  if (HasF12Mark(line)) {
    SaveLineForRestore(ed, n);
    line[t] = ' ';
    ReplaceLine(ed, line, n);
  } else {
    ed.Cursor.CursorColumn = t + 1;
    InsertChar(ed, ' ');
    InsertChar(ed, 0);
  }

  ed.Cursor.CursorColumn = column;
  ed.History.LineSaved = lineSaved;
  ed.Text.Modified = modified;
  SetLengthLimitOff(ed, limitOff);
}

void GoToNextF12Line(Editor& ed) {
  const int count = ed.Text.Lines.Count();
  const int from = ed.Cursor.CurrentLine;
  for (int i = 1; i < count; ++i) {
    const int n = (from - 1 + i) % count + 1;
    if (HasF12Mark(GetLine(ed, n))) {
      JumpTo(ed, n);
      return;
    }
  }
}

void GetBack(Editor& ed) {
  CursorState& c = ed.Cursor;
  const int i = c.PositionHistoryIndex;
  const CursorState::Position record = c.PositionHistory[static_cast<size_t>(i)];
  if (record.Column > 0 && record.Line >= 1 && record.Line <= ed.Text.Lines.Count()) {
    PushPositionHistory(ed);
    c.PositionHistoryIndex = i;
    if (record.Line != c.CurrentLine) ed.History.LineSaved = false;
    c.CurrentLine = record.Line;
    c.TopLine = std::clamp(record.Top, 1, record.Line);
    c.CursorColumn = std::min(record.Column, ColumnLimit(ed));
  }
  c.PositionHistoryIndex = (c.PositionHistoryIndex + kRingSize - 1) % kRingSize;
}

}  // namespace vesk
