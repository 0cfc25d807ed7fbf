// The mouse in the main loop. Screen cells become text positions as the window shows
// them: the window's first text row is row 3, its horizontal shift counts, and in familiar
// mode a TAB takes the cells up to the next tab stop. Past a line's end the cursor goes where
// the click was, as the free cursor allows.

#include "app/mouse.h"

#include <algorithm>
#include <optional>

#include "base/key_event.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"

namespace vesk {

namespace {

constexpr int kFirstTextRow = 3;
constexpr int kWheelLines = 3;
// As far right as the cursor may go.
constexpr int kMaxColumn = 1 << 30;

int WindowRows(const Editor& ed) { return std::max(ed.Screen.ScreenHeight - kFirstTextRow + 1, 1); }

int LastLine(const Editor& ed) { return std::max(ed.Text.Lines.Count(), 1); }

// The text column shown in display cell `cell` (1-based, shift included) of line n.
int TextColumnAt(const Editor& ed, int n, int cell) {
  if (!ed.Startup.Familiar || n < 1 || n > ed.Text.Lines.Count()) return cell;
  const LineString line = GetLine(ed, n);
  const int width = std::max(ed.Text.TabWidth, 1);
  int cells = 0;
  for (int i = 1; i <= line.Length(); ++i) {
    const int w = line[i] == '\t' ? width - cells % width : 1;
    if (cell <= cells + w) return i;
    cells += w;
  }
  return line.Length() + (cell - cells);
}

struct TextPlace {
  int Line;
  int Column;
};

// The text position under a screen cell; rows above or below the window give the line
// just outside it (a drag there scrolls), and a row below the text its last line.
TextPlace PlaceAt(const Editor& ed, const MouseReport& m) {
  const int row = std::clamp(m.Row, kFirstTextRow - 1, ed.Screen.ScreenHeight + 1);
  const int line = std::clamp(ed.Cursor.TopLine + row - kFirstTextRow, 1, LastLine(ed));
  const int x = std::clamp(m.Column, 1, std::max(ed.Screen.ScreenWidth, 1));
  const long long cell = static_cast<long long>(x) + ed.Cursor.HorizontalShift;
  const int column =
      TextColumnAt(ed, line, static_cast<int>(std::min<long long>(cell, kMaxColumn)));
  return {line, std::clamp(column, 1, kMaxColumn)};
}

bool InTextWindow(const Editor& ed, const MouseReport& m) {
  return m.Row >= kFirstTextRow && m.Row <= ed.Screen.ScreenHeight && m.Column >= 1 &&
         m.Column <= ed.Screen.ScreenWidth;
}

void MoveCursor(Editor& ed, TextPlace p) {
  if (p.Line != ed.Cursor.CurrentLine) ed.History.LineSaved = false;
  ed.Cursor.CurrentLine = p.Line;
  ed.Cursor.CursorColumn = p.Column;
}

// The block between where the button went down and p: lines, or with Alt a box.
void MarkDragged(Editor& ed, TextPlace p, bool box) {
  const KeyState::MouseDrag& d = ed.Keys.Drag;
  BlockState& b = ed.Blocks;
  b = BlockState{};
  if (box) {
    b.BoxFirstLine = std::min(d.Line, p.Line);
    b.BoxLastLine = std::max(d.Line, p.Line);
    b.BoxFirstColumn = std::min(d.Column, p.Column);
    b.BoxLastColumn = std::max(d.Column, p.Column);
  } else {
    b.LineBlockFirst = std::min(d.Line, p.Line);
    b.LineBlockLast = std::max(d.Line, p.Line);
  }
}

// The window moves by lines (negative: towards the start); the cursor stays on its line
// while that is still shown, else it goes to the nearest line that is.
void Scroll(Editor& ed, int lines) {
  CursorState& c = ed.Cursor;
  const int rows = WindowRows(ed);
  int top = c.TopLine;
  if (lines > 0) {
    // No further than the last line reaching the window's bottom row.
    const int lastTop = std::max(LastLine(ed) - rows + 1, 1);
    top = std::max(top, std::min(top + lines, lastTop));
  } else {
    top = std::max(top + lines, 1);
  }
  c.TopLine = top;
  const int line = std::clamp(c.CurrentLine, top, std::min(top + rows - 1, LastLine(ed)));
  if (line != c.CurrentLine) ed.History.LineSaved = false;
  c.CurrentLine = line;
}

}  // namespace

bool MouseWanted(const Editor& ed) {
  switch (ed.Startup.Mouse) {
    case StartupState::MouseOption::On:
      return true;
    case StartupState::MouseOption::Off:
      return false;
    case StartupState::MouseOption::WithFamiliar:
      return ed.Startup.Familiar;
  }
  return false;
}

Continuation MouseCommand(Editor& ed) {
  const std::optional<MouseReport> m = MouseFromEvent(ed.Keys.CurrentKey);
  if (!m) return Continuation::KeepScreen;
  KeyState::MouseDrag& drag = ed.Keys.Drag;
  // As after any key, Get file's offer to take its lines out again is over: it takes the lines
  // after the cursor, which the mouse may have moved.
  // The same for the offer to extend the word before the cursor.
  if (m->Action != MouseAction::Release) {
    ed.Files.UngetLast = 0;
    ed.Macros.ExtendPosition = 0;
  }
  switch (m->Action) {
    case MouseAction::WheelUp:
    case MouseAction::WheelDown:
      RecordLastState(ed);
      Scroll(ed, m->Action == MouseAction::WheelUp ? -kWheelLines : kWheelLines);
      return Continuation::Redraw;
    case MouseAction::Press: {
      drag = {};
      if (m->Button != MouseButton::Left || !InTextWindow(ed, *m)) return Continuation::KeepScreen;
      // The place the cursor left, as for any jump.
      RecordLastState(ed);
      const TextPlace p = PlaceAt(ed, *m);
      MoveCursor(ed, p);
      drag.Pressed = true;
      drag.Line = p.Line;
      drag.Column = p.Column;
      return Continuation::Redraw;
    }
    case MouseAction::Drag: {
      if (!drag.Pressed || m->Button != MouseButton::Left) return Continuation::KeepScreen;
      const TextPlace p = PlaceAt(ed, *m);
      if (!drag.Marking && p.Line == drag.Line && p.Column == drag.Column)
        return Continuation::KeepScreen;
      drag.Marking = true;
      MoveCursor(ed, p);
      MarkDragged(ed, p, m->Alt);
      return Continuation::Redraw;
    }
    case MouseAction::Release:
      drag = {};
      return Continuation::KeepScreen;
  }
  return Continuation::KeepScreen;
}

}  // namespace vesk
