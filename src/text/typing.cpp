// Typing one character. The line is copied once into a work string, changed
// there and stored with ReplaceLine; the stored line is left alone until the
// character is certain to go in, so a refused character changes nothing.

#include "text/typing.h"

#include <algorithm>
#include <cstring>

#include "base/characters.h"
#include "base/unicode.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/box_extend.h"
#include "text/cursor_moves.h"
#include "text/line_edits.h"
#include "text/line_history.h"
#include "ui/cells.h"
#include "ui/message_row.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

constexpr int kRefusalPause = 1000;

// Whether n begins with at least count blanks.
bool IndentedBy(const LineString& n, int count) {
  for (int i = 1; i <= count; ++i)
    if (n.CharAt(i) != ' ') return false;
  return true;
}

bool BeginsWith(const LineString& s, std::string_view prefix, int from = 1) {
  for (size_t i = 0; i < prefix.size(); ++i)
    if (s.CharAt(from + static_cast<int>(i)) != static_cast<uint8_t>(prefix[i])) return false;
  return true;
}

bool IsDigit(TextCell c) { return c >= '0' && c <= '9'; }

// The box on the cursor's line moves right with the text typed in front of it.
// True when the window must be drawn again.
bool MoveBoxWithText(Editor& ed) {
  BlockState& b = ed.Blocks;
  const CursorState& c = ed.Cursor;
  if (!ed.Typing.InsertMode || b.BoxFirstLine == 0) return false;
  if (b.BoxFirstLine != c.CurrentLine || b.BoxLastLine != c.CurrentLine) return false;
  if (b.BoxFirstColumn < c.CursorColumn) return false;
  ++b.BoxFirstColumn;
  ++b.BoxLastColumn;
  if (b.BoxLastColumn > ed.Text.RightMargin) {
    Unmark(ed);
    return true;
  }
  return false;
}

void Refuse(Editor& ed) { ShortPause(ed, kRefusalPause); }

}  // namespace

bool LengthLimitOff(const Editor& ed) {
  return (ed.Screen.SeparatorCell & ScreenState::kLengthLimitOff) != 0;
}

void SetLengthLimitOff(Editor& ed, bool off) {
  if (off) {
    ed.Screen.SeparatorCell |= ScreenState::kLengthLimitOff;
  } else {
    ed.Screen.SeparatorCell &= static_cast<uint16_t>(~ScreenState::kLengthLimitOff);
  }
}

void ToggleInsertMode(Editor& ed) {
  // The main loop shows the mode in the terminal cursor's shape every cycle.
  ed.Typing.InsertMode = !ed.Typing.InsertMode;
}

void ToggleLengthLimit(Editor& ed) {
  SetLengthLimitOff(ed, !LengthLimitOff(ed));
  DrawMessageRow(ed);
}

void ListMarkerIndent(int& col, const LineString& s, const LineString& n) {
  static constexpr std::string_view kSuffixes[] = {" ", ") ", ". "};
  for (char d = '0'; d <= '9'; ++d) {
    for (std::string_view suffix : kSuffixes) {
      std::string marker(1, d);
      marker += suffix;
      int length = 0;
      if (BeginsWith(s, marker)) {
        length = static_cast<int>(marker.size());
      } else if (IsDigit(s.CharAt(1)) && BeginsWith(s, marker, 2)) {
        length = static_cast<int>(marker.size()) + 1;
      }
      if (length > 0 && IndentedBy(n, length)) {
        col += length;
        return;
      }
    }
  }
  if (BeginsWith(s, "* ") && IndentedBy(n, 2)) col += 2;
}

Continuation InsertChar(Editor& ed, TextCell ch) {
  TextState& t = ed.Text;
  CursorState& cur = ed.Cursor;
  const int L = cur.CurrentLine;
  if (L < 1 || L > t.Lines.Count()) return Continuation::Reposition;
  const int LL = t.MinLineAllocation;
  const int RM = t.RightMargin;
  const int LM = t.LeftMargin();
  const int PI = t.TabStops[2];
  const bool limitOn = !LengthLimitOff(ed);
  const int c = std::max(cur.CursorColumn, 1);

  // The work string: the line with its whole allocation; in overwrite mode
  // without the character under the cursor.
  LineString s = GetLine(ed, L);
  const int allocation = s.Length();
  if (!ed.Typing.InsertMode) {
    // A wide character goes with its tail cells.
    int cells = 1;
    while (c + cells <= s.Length() && IsTailCell(s[c + cells])) ++cells;
    s.Erase(c, cells);
    s.PadTo(allocation);
  }
  const int storedLength = TextLength(s);
  int T = storedLength;

  if (c > LL) {
    if (ch == ' ' && limitOn && allocation <= LL && T < c) {
      // A blank past the standard length starts the next line instead.
      const LineString next = GetLine(ed, L + 1);
      const int first = FirstNonBlank(next);
      const bool joinsNext =
          L + 1 <= t.Lines.Count() && first != 0 && first != PI && WordEndRight(next, LM, 0) <= RM;
      if (!joinsNext) {
        int n = L + 1;
        AddLine(ed, LL, n);
        if (t.ErrorFlag > 0) return Continuation::Redraw;
      }
      cur.CurrentLine = L + 1;
      int col = LM;
      ListMarkerIndent(col, s, GetLine(ed, L + 1));
      cur.CursorColumn = col;
      ed.History.LineSaved = false;
      return Continuation::Redraw;
    }
    if ((ch == ' ' || !limitOn || allocation > LL) && c > T) s.PadTo(c - 1);
  }

  // Where the character lands: at the cursor, or right after the end of the
  // work string when the cursor stands further out.
  const int at = std::min(c, s.Length() + 1);
  LineString one;
  one.Append(ch);
  s.Insert(at, one);
  T = std::max(TextLength(s), at);

  int col = at;  // the cursor, once the character is in
  int W = 0;     // the line that received a wrapped word
  int k = 0;     // where that word started in line L
  int p = 0;     // where it went in line W
  int n = 0;     // its length
  bool redrawAll = false;

  // Past the margin the last word wraps, unless the limitation is off or the
  // line is already longer than the standard length; then the line grows.
  if (T > RM && limitOn && storedLength <= LL) {
    k = T;
    while (k > 0 && s.CharAt(k) != ' ') --k;
    if (k < LM || (ch == ' ' && k <= LM)) {
      Refuse(ed);
      return Continuation::Reposition;
    }
    n = T - k;
    if (LM + n <= RM) {
      W = L + 1;
      const int first = FirstNonBlank(GetLine(ed, W));
      if (W > t.Lines.Count() || first == 0 || first == PI) {
        int w = W;
        AddLine(ed, LL, w);
        if (t.ErrorFlag > 0) return Continuation::Redraw;
      }
      // A continuation line without room for the word gets a fresh line in front.
      while (LM + n > RM - TextLength(GetLine(ed, W))) {
        int w = W;
        AddLine(ed, LL, w);
        if (t.ErrorFlag > 0) return Continuation::Redraw;
      }
      LineString receiving = GetLine(ed, W);
      ++k;
      p = 1;
      ListMarkerIndent(p, s, receiving);
      while (receiving.CharAt(p) == ' ' && p < LM) ++p;
      LineString word;
      for (int i = k; i < k + n; ++i) word.Append(s.CharAt(i));
      word.Append(' ');
      receiving.PadTo(p - 1);
      receiving.Insert(p, word);
      s.Erase(k, n);
      ReplaceLine(ed, receiving, W);
      redrawAll = true;
    }
  }

  // Without memory to grow the line nothing is stored.
  const int need = s.LastNonBlank();
  if (need > allocation && ed.Memory.LargestFreeBlock() <= static_cast<size_t>(need))
    return Continuation::Reposition;
  SaveLineForRestore(ed, L);
  // A blank typed past the text still holds its column: the cursor after it
  // stays within the line.
  ReplaceLine(ed, s, L, W == 0 ? at : 0);
  if (W != 0) {
    ed.Typing.WrapShift = (ed.Typing.WrapShift + n + 1) & 0xFF;
    if (at >= k) {
      cur.CurrentLine = W;
      col = at - k + p;
      // The visit to line L is over; the next change saves line W.
      ed.History.LineSaved = false;
    }
    HistoryState& h = ed.History;
    h.LastStateIndex = 1 - h.LastStateIndex;
    const auto i = static_cast<size_t>(h.LastStateIndex);
    h.LastStateLines[i] = CurrentLineText(ed);
    h.LastStateColumns[i] = col + 1;
  }
  // The cursor passes the character it typed, also beyond the margin: left
  // on it, the next character would go in front of it.
  cur.CursorColumn = col + 1;

  if (MoveBoxWithText(ed)) redrawAll = true;
  if (redrawAll) return Continuation::Redraw;
  RedrawCurrentLine(ed);
  return Continuation::Reposition;
}

Continuation InsertString(Editor& ed, const LineString& s) {
  Continuation result = Continuation::Reposition;
  for (int i = 1; i <= s.Length(); ++i) {
    if (InsertChar(ed, s[i]) == Continuation::Redraw) result = Continuation::Redraw;
    const int column = ed.Cursor.CursorColumn - ed.Cursor.HorizontalShift;
    const int row = CursorScreenRow(ed);
    if (column >= 1 && column <= ed.Screen.ScreenWidth && row >= 3 && row <= ed.Screen.ScreenHeight)
      PlaceCursor(ed, column, row);
  }
  return result;
}

namespace {

// A combining mark typed after a character joins it, in its cell; true when
// it did. At the start of a line or after a blank it stands alone.
bool JoinMark(Editor& ed, TextCell c) {
  if (IsKoi8Cell(c) || !IsMark(CharOfCell(c))) return false;
  const int n = ed.Cursor.CurrentLine;
  LineString s = GetLine(ed, n);
  int p = std::min(ed.Cursor.CursorColumn - 1, s.Length());
  while (p >= 1 && IsTailCell(s[p])) --p;
  if (p < 1 || s[p] == ' ' || s[p] < 0x20) return false;
  std::u32string cluster;
  AppendCharsOfCell(s[p], cluster);
  cluster += CharOfCell(c);
  const int before = CellColumns(s[p]);
  s[p] = CellOfCluster(cluster);
  if (CellColumns(s[p]) != before) return false;  // it would change the columns
  SaveLineForRestore(ed, n);
  ReplaceLine(ed, s, n);
  ed.Text.Modified = true;
  return true;
}

}  // namespace

Continuation TypeCharacter(Editor& ed, TextCell c) {
  KeyState& k = ed.Keys;
  ed.Typing.LiteralPending = false;
  ed.Typing.LiteralCode = 0;
  ed.Macros.ExtendPosition = 0;
  const int line = ed.Cursor.CurrentLine;
  const int column = ed.Cursor.CursorColumn;
  if (JoinMark(ed, c)) return Continuation::Redraw;
  Continuation next = InsertChar(ed, c);
  // A wide character's further columns follow it.
  for (int w = CellColumns(c); w > 1 && ed.Cursor.CurrentLine == line; --w)
    if (InsertChar(ed, kTailCell) == Continuation::Redraw) next = Continuation::Redraw;
  // A refused character leaves the cursor where it was: stepping back from
  // there would leave the text, from column 1 even to column 0.
  const bool typed = ed.Cursor.CurrentLine != line || ed.Cursor.CursorColumn != column;
  if ((c == 0x81 || c == 0xA1) && typed) {
    // A vertical line continues downwards.
    ed.Cursor.CursorColumn = std::max(ed.Cursor.CursorColumn - 1, 1);
    k.CurrentKey &= 0xFF00FFFFu;
    LineDown(ed);
    return Continuation::RestoreMessageRow;
  }
  return next;
}

Continuation TypeLiteralKey(Editor& ed) {
  KeyState& k = ed.Keys;
  uint8_t c = static_cast<uint8_t>(k.CurrentKey);
  if (c >= 1 && c <= 12) {
    // typed as it is
  } else if (c >= '0' && c <= '9') {
    ed.Typing.LiteralCode = (ed.Typing.LiteralCode * 10 + (c - '0')) % 256;
    return Continuation::KeepScreen;
  } else if (c >= 65 && c <= 95) {
    c = static_cast<uint8_t>(c - 64);
  } else if (c >= 97 && c <= 126) {
    c = static_cast<uint8_t>(c - 96);
  } else {
    ed.Typing.LiteralPending = false;
    return Continuation::AfterCommand;
  }
  return TypeCharacter(ed, c);
}

}  // namespace vesk
