// The word at the cursor: prompt defaults, abbreviations, and the word that
// Alt+V, Alt+X and Alt+Z mark.

#include "core/word_at_cursor.h"

#include <algorithm>

#include "base/characters.h"
#include "core/editor.h"
#include "core/line_table.h"

namespace vesk {

// The line is padded to 255 bytes so that reads past its end see blanks. No word is found when the
// line is empty or the cursor is before column 1, since r = min(column, length) is then below 1,
// or when the cursor is on a blank that is in column 1 or follows another blank.
WordSpan FindWordAtCursor(const Editor& ed, int mode) {
  WordSpan span;
  span.Line = CurrentLineText(ed);
  LineString& w = span.Line;
  const int column = ed.Cursor.CursorColumn;
  int r = std::min(column, w.Length());
  if (r < 1) return span;
  w.PadTo(255);
  if (mode == 1 && IsControl(w[r])) w[r] = ' ';
  if (w[r] == ' ' && (r == 1 || w[r - 1] == ' ')) return span;
  // A delimiter right after a blank belongs to the word on its right, so the search starts one
  // position further.
  if (r > 1 && IsDelimiter(w[r]) && w[r - 1] == ' ') ++r;

  r = WordEndRight(w, r, 2);
  // The start never lies right of the cursor column, and leading delimiters are skipped. For
  // example, word "(abc" with the cursor on "b" starts at "a".
  int i = std::min(PreviousWordStart(w, r), column);
  while (IsDelimiter(ByteAt(w, i))) ++i;
  span.Found = true;
  span.First = i;
  span.End = r;
  return span;
}

int WordAtCursor(const Editor& ed, LineString& out, int mode) {
  out = LineString();
  const WordSpan span = FindWordAtCursor(ed, mode);
  if (!span.Found) return 0;
  const LineString& w = span.Line;
  const int column = ed.Cursor.CursorColumn;
  int i = span.First;
  int r = span.End;
  // Mode 1 cuts the word at the cursor, mode 2 takes one trailing blank along, and mode 0 drops
  // trailing delimiters and leading control characters.
  if (mode == 1) {
    r = column;
  } else if (mode == 2) {
    if (ByteAt(w, r) == ' ') ++r;
  } else if (mode == 0) {
    while (r > 1 && ByteAt(w, r) != ' ' && IsDelimiter(ByteAt(w, r - 1))) --r;
    while (IsControl(ByteAt(w, i))) ++i;
  }
  for (int k = i; k <= r - 1; ++k) out.Append(ByteAt(w, k));
  // A word starting at column 5 with the cursor at column 7 gives 3. In mode 0 the start may have
  // moved right past control characters, which makes the offset smaller.
  return column - i + 1;
}

}  // namespace vesk
