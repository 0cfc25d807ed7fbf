// The search routine. Lines are searched in place, in their stored form (the
// whole allocation, so a pattern may end in the blanks after the text); a
// search that ignores case compares upper-case forms byte by byte. The
// replacement's searches take only occurrences that begin in a line's text:
// the blanks after it are none of the text, and a replacement holding a blank
// that took them would fill every line it reaches, wrapping words onto new
// lines that it then fills in turn, without end.

#include "files/find_string.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/characters.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "ui/choice_bar.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

const std::array<uint8_t, 256>& UpperTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[static_cast<size_t>(c)] = static_cast<uint8_t>(UpCase(static_cast<TextCell>(c)));
    return t;
  }();
  return table;
}

struct Needle {
  LineString Text;    // upper case when Fold
  std::string Bytes;  // the same as bytes, when every character is a KOI8-R one
  bool KoiOnly = true;
  bool Fold = false;
};

Needle MakeNeedle(const LineString& pattern, bool fold) {
  Needle n;
  n.Fold = fold;
  n.Text = fold ? UpCaseString(pattern) : pattern;
  for (int i = 1; i <= n.Text.Length(); ++i) {
    if (!IsKoi8Cell(n.Text[i])) n.KoiOnly = false;
    n.Bytes += static_cast<char>(n.Text[i]);
  }
  return n;
}

TextCell Upper(uint8_t c) { return UpperTable()[c]; }
TextCell Upper(TextCell c) { return c < kCodeCellBase ? UpperTable()[c] : UpCaseCell(c); }

// The 0-based offset of the leftmost occurrence in hay[0..length), or -1.
// hay holds bytes (each a KOI8-R character) or cells.
template <typename Char>
int FindIn(const Char* hay, int length, const Needle& needle) {
  const int m = needle.Text.Length();
  if (m > length) return -1;
  if constexpr (sizeof(Char) == 1) {
    // Bytes hold no character KOI8-R lacks.
    if (!needle.KoiOnly) return -1;
    if (!needle.Fold) {
      std::string_view h(reinterpret_cast<const char*>(hay), static_cast<size_t>(length));
      size_t at = h.find(needle.Bytes);
      return at == std::string_view::npos ? -1 : static_cast<int>(at);
    }
  } else if (!needle.Fold) {
    std::basic_string_view<TextCell> h(hay, static_cast<size_t>(length));
    size_t at = h.find(needle.Text.Cells());
    return at == std::basic_string_view<TextCell>::npos ? -1 : static_cast<int>(at);
  }
  const TextCell* p = needle.Text.Data() + 1;
  for (int i = 0; i + m <= length; ++i) {
    if (Upper(hay[i]) != p[0]) continue;
    int k = 1;
    while (k < m && Upper(hay[i + k]) == p[k]) ++k;
    if (k == m) return i;
  }
  return -1;
}

// A match on another line than the one the search started on.
void GoToLine(Editor& ed, int n, int column, bool interactive) {
  CursorState& c = ed.Cursor;
  c.CurrentLine = n;
  c.TopLine = n;
  ed.History.LineSaved = false;
  c.HorizontalShift = 0;
  c.CursorColumn = column;
  if (interactive) DrawMessageRow(ed);
}

// Where a line's text ends: its last character that is not a blank, 0 for none.
template <typename Char>
int TextEnd(const Char* chars, int length) {
  while (length > 0 && chars[length - 1] == ' ') --length;
  return length;
}

FindResult Fail(Editor& ed, bool interactive) {
  ed.Text.ErrorFlag = 1;
  if (interactive) ShowMessage(ed, LineString(msg::StringNotFound), 1);
  return FindResult::NotFound;
}

}  // namespace

bool IgnoresCase(int mode) { return static_cast<int8_t>(static_cast<uint8_t>(mode)) > 0; }

bool HasLetters(const LineString& s) { return !(UpCaseString(s) == LowCaseString(s)); }

FindResult FindString(Editor& ed, const LineString& pattern, int from, int to, int& mode,
                      bool interactive, int column, bool upwards) {
  TextState& t = ed.Text;
  t.ErrorFlag = 0;
  const int count = t.Lines.Count();
  if (!t.Lines.Reserved() || from < 1 || from > count) return Fail(ed, interactive);
  to = std::clamp(to, 1, count);
  const int step = upwards || to < from ? -1 : 1;
  if (step < 0) to = std::min(to, from);
  int n = from;

  if (pattern.Empty()) {
    while (n != to) {
      n += step;
      if (TextLength(GetLine(ed, n)) == 0) {
        GoToLine(ed, n, t.LeftMargin(), interactive);
        return FindResult::Found;
      }
    }
    return Fail(ed, interactive);
  }

  if (mode == kCaseNotChosen && HasLetters(pattern)) {
    ed.Choice.ChoiceSelection = 1;
    ChoiceBar(ed, LineString(msg::IgnoreCaseQuestion), LineString(), kQuestionColours);
    if (ed.Choice.ChoiceResult == 1) {
      mode = kIgnoreCase;
    } else if (ed.Choice.ChoiceResult == 2) {
      mode = kCaseSensitiveAnswer;
    } else {
      t.ErrorFlag = 1;
      return FindResult::Stopped;
    }
  }
  if (interactive) {
    LineString message(msg::SearchingFor);
    message.Append(pattern);
    ShowMessage(ed, message, 22);
  }
  const Needle needle = MakeNeedle(pattern, IgnoresCase(mode));
  // Lines are searched where they are stored. The blanks that pad a line to
  // its allocation can only take part in a match of a needle holding a
  // blank: only then is the padded line copied.
  const bool blankInNeedle =
      needle.Text.Cells().find(' ') != std::basic_string_view<TextCell>::npos;
  const LineTable& table = ed.Text.Lines;

  // The start line: after the cursor column forwards, left of it backwards.
  {
    // A changed line is searched in its block; any other is copied whole, as
    // a loaded line gets no block of its own.
    LineString line;
    const TextCell* text = blankInNeedle ? nullptr : table.StoredCells(n);
    int allocation = text != nullptr ? table.Stored(n) : 0;
    if (text == nullptr) {
      line = GetLine(ed, n);
      allocation = line.Length();
      text = line.Data() + 1;
    }
    const int col = std::max(column, 0);
    int found = 0;
    if (step > 0) {
      const int skip = std::min(col, allocation);
      const int at = FindIn(text + skip, allocation - skip, needle);
      if (at >= 0) found = at + 1 + col;
    } else {
      const int at = FindIn(text, std::clamp(col - 1, 0, allocation), needle);
      if (at >= 0) found = at + 1;
    }
    if (!interactive && found > TextEnd(text, allocation)) found = 0;
    if (found > 0) {
      // A search from the top may land on another line than the cursor's.
      if (ed.Cursor.CurrentLine != n) ed.History.LineSaved = false;
      ed.Cursor.CurrentLine = n;
      ed.Cursor.TopLine = n;
      ed.Cursor.CursorColumn = found;
      if (interactive) DrawMessageRow(ed);
      return FindResult::Found;
    }
  }

  // The other lines.
  while (n != to) {
    n += step;
    int at = -1;
    const uint8_t* bytes = table.StoredBytes(n);
    const TextCell* cells = table.StoredCells(n);
    if (bytes != nullptr && !(blankInNeedle && table.Stored(n) < table.Allocated(n))) {
      at = FindIn(bytes, table.Stored(n), needle);
      if (!interactive && at >= 0 && at >= TextEnd(bytes, table.Stored(n))) at = -1;
    } else if (cells != nullptr && !(blankInNeedle && table.Stored(n) < table.Allocated(n))) {
      at = FindIn(cells, table.Stored(n), needle);
      if (!interactive && at >= 0 && at >= TextEnd(cells, table.Stored(n))) at = -1;
    } else {
      const LineString line = GetLine(ed, n);
      at = FindIn(line.Data() + 1, line.Length(), needle);
      if (!interactive && at >= line.LastNonBlank()) at = -1;
    }
    if (at >= 0) {
      GoToLine(ed, n, at + 1, interactive);
      return FindResult::Found;
    }
  }
  return Fail(ed, interactive);
}

}  // namespace vesk
