// The search routine. Lines are searched in place, in their stored form (the
// whole allocation, so a pattern may end in the blanks after the text); a
// search that ignores case compares upper-case forms byte by byte. The
// replacement's searches take only occurrences that begin in a line's text:
// the blanks after it are none of the text, and a replacement holding a blank
// that took them would fill every line it reaches, wrapping words onto new
// lines that it then fills in turn, without end.

#include "files/find_string.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <optional>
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

void Prepare(SearchNeedle& n, const LineString& pattern, bool fold) {
  n.Pattern = pattern;
  n.Fold = fold;
  n.Text = fold ? UpCaseString(pattern) : pattern;
  n.Bytes.clear();
  n.KoiOnly = true;
  for (int i = 1; i <= n.Text.Length(); ++i) {
    if (!IsKoi8Cell(n.Text[i])) n.KoiOnly = false;
    n.Bytes += static_cast<char>(n.Text[i]);
  }
  n.HasBlank = n.Text.Cells().find(' ') != std::basic_string_view<TextCell>::npos;
  n.Utf8.clear();
  // A KOI8-R character is always its own cell, decoded from its one code
  // point: the cells of a UTF-8 line hold the run only where its bytes do.
  if (n.KoiOnly && !fold && !n.HasBlank)
    AppendCellsAsUtf8(n.Text.Data() + 1, static_cast<size_t>(n.Text.Length()), n.Utf8);
  n.Ready = true;
}

// The 0-based offset of the leftmost occurrence in hay[0..length), or -1.
// hay holds bytes (each a KOI8-R character) or cells.
template <typename Char>
int FindIn(const Char* hay, int length, const SearchNeedle& needle) {
  const int m = needle.Text.Length();
  if (m > length) return -1;
  if constexpr (sizeof(Char) == 1) {
    // Bytes hold no character KOI8-R lacks.
    if (!needle.KoiOnly) return -1;
    if (!needle.Fold) {
      const void* at =
          ::memmem(hay, static_cast<size_t>(length), needle.Bytes.data(), needle.Bytes.size());
      return at == nullptr ? -1 : static_cast<int>(static_cast<const uint8_t*>(at) - hay);
    }
  } else if (!needle.Fold) {
    std::basic_string_view<TextCell> h(hay, static_cast<size_t>(length));
    size_t at = h.find(needle.Text.Cells());
    return at == std::basic_string_view<TextCell>::npos ? -1 : static_cast<int>(at);
  }
  const std::array<uint8_t, 256>& table = UpperTable();
  auto upper = [&table](Char c) -> TextCell {
    if constexpr (sizeof(Char) == 1) {
      return table[c];
    } else {
      return c < kCodeCellBase ? table[c] : UpCaseCell(c);
    }
  };
  const TextCell* p = needle.Text.Data() + 1;
  const TextCell first = p[0];
  for (int i = 0; i + m <= length; ++i) {
    if (upper(hay[i]) != first) continue;
    int k = 1;
    while (k < m && upper(hay[i + k]) == p[k]) ++k;
    if (k == m) return i;
  }
  return -1;
}

// Where a line's characters lie for the search: as bytes or as cells,
// Length of them; the rest of its allocation is blanks.
struct LineView {
  const uint8_t* Bytes = nullptr;
  const TextCell* Cells = nullptr;
  int Length = 0;
};

// Line n as searched, without copying it where it can be searched in place;
// false when it cannot hold the needle.
bool ViewOf(const LineTable& table, int n, SearchNeedle& needle, LineView& v) {
  v = LineView{};
  if (const uint8_t* bytes = table.StoredBytes(n)) {
    v.Bytes = bytes;
    v.Length = table.Stored(n);
  } else if (const TextCell* cells = table.StoredCells(n)) {
    v.Cells = cells;
    v.Length = table.Stored(n);
  } else if (table.OriginalUtf8(n)) {
    if (!needle.Utf8.empty() && table.Original(n).find(needle.Utf8) == std::string_view::npos)
      return false;
    v.Cells = table.DecodedCells(n, v.Length);
  }
  // The blanks that pad a line to its allocation can only take part in a
  // match of a needle holding a blank: only then is the padded line copied.
  const int allocation = table.Allocated(n);
  if (needle.HasBlank && v.Length < allocation) {
    LineString& padded = needle.Padded;
    padded.SetLength(0);
    if (v.Bytes != nullptr) {
      padded.Append(
          std::string_view(reinterpret_cast<const char*>(v.Bytes), static_cast<size_t>(v.Length)));
    } else {
      padded.Append(v.Cells, v.Length);
    }
    padded.PadTo(allocation);
    v.Bytes = nullptr;
    v.Cells = padded.Data() + 1;
    v.Length = allocation;
  }
  return true;
}

// The leftmost occurrence in v's characters [from, from + length), as an
// offset from `from`; -1 for none. Characters past v's are blanks, which a
// needle without one never matches.
int FindInView(const LineView& v, int from, int length, const SearchNeedle& needle) {
  length = std::min(length, v.Length - from);
  if (length <= 0) return -1;
  if (v.Bytes != nullptr) return FindIn(v.Bytes + from, length, needle);
  if (v.Cells != nullptr) return FindIn(v.Cells + from, length, needle);
  return -1;
}

// Where a line's text ends: its last character that is not a blank, 0 for none.
int TextEnd(const LineView& v) {
  int length = v.Length;
  if (v.Bytes != nullptr) {
    while (length > 0 && v.Bytes[length - 1] == ' ') --length;
  } else if (v.Cells != nullptr) {
    while (length > 0 && v.Cells[length - 1] == ' ') --length;
  }
  return length;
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

FindResult Fail(Editor& ed, bool interactive) {
  ed.Text.ErrorFlag = 1;
  if (interactive) ShowMessage(ed, LineString(msg::StringNotFound), 1);
  return FindResult::NotFound;
}

}  // namespace

bool IgnoresCase(int mode) { return static_cast<int8_t>(static_cast<uint8_t>(mode)) > 0; }

bool HasLetters(const LineString& s) { return !(UpCaseString(s) == LowCaseString(s)); }

FindResult FindString(Editor& ed, const LineString& pattern, int from, int to, int& mode,
                      bool interactive, int column, bool upwards, SearchNeedle* prepared) {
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
  // A needle of its own only for a search that brought none.
  std::optional<SearchNeedle> own;
  if (prepared == nullptr) own.emplace();
  SearchNeedle& needle = prepared != nullptr ? *prepared : *own;
  const bool fold = IgnoresCase(mode);
  if (!needle.Ready || needle.Fold != fold || !(needle.Pattern == pattern))
    Prepare(needle, pattern, fold);
  const LineTable& table = ed.Text.Lines;
  LineView v;

  // The start line: after the cursor column forwards, left of it backwards.
  if (ViewOf(table, n, needle, v)) {
    const int allocation = std::max(table.Allocated(n), v.Length);
    const int col = std::max(column, 0);
    int found = 0;
    if (step > 0) {
      const int skip = std::min(col, allocation);
      const int at = FindInView(v, skip, allocation - skip, needle);
      if (at >= 0) found = at + 1 + col;
    } else {
      const int at = FindInView(v, 0, std::clamp(col - 1, 0, allocation), needle);
      if (at >= 0) found = at + 1;
    }
    if (!interactive && found > TextEnd(v)) found = 0;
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
    if (!ViewOf(table, n, needle, v)) continue;
    int at = FindInView(v, 0, v.Length, needle);
    if (!interactive && at >= 0 && at >= TextEnd(v)) at = -1;
    if (at >= 0) {
      GoToLine(ed, n, at + 1, interactive);
      return FindResult::Found;
    }
  }
  return Fail(ed, interactive);
}

}  // namespace vesk
