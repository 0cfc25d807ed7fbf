/*
 * Converts between LineString cells and a stored file's bytes (unchanged, or through UTF-8),
 * checks whether text fits KOI8-R, and shortens text without splitting a wide character.
 */
#include "ui/stored_text.h"

namespace vesk {

bool AllKoi8(const LineString& s) {
  for (int i = 1; i <= s.Length(); ++i)
    if (!IsKoi8Cell(s[i])) return false;
  return true;
}

std::string StoredBytes(const LineString& s, bool utf8) {
  if (!utf8) return s.Str();
  std::string out;
  // Cells start at index 1, so the pointer skips index 0.
  AppendCellsAsUtf8(s.Data() + 1, static_cast<size_t>(s.Length()), out);
  return out;
}

LineString StoredText(std::string_view bytes, bool utf8) {
  if (!utf8) return LineString(bytes);
  LineString s;
  AppendCellsOfUtf8(bytes, s);
  return s;
}

void ShortenWhole(LineString& s, int n) {
  if (n >= s.Length()) return;
  if (n < 0) n = 0;
  while (n > 0 && IsTailCell(s[n + 1])) --n;
  s.SetLength(n);
}

}  // namespace vesk
