// KOI8-R character classes, case, the keyboard layout table and word scans.
// Positions in a LineString are 1-based; positions past the end of the
// string (and past 255) read as blanks here, as trailing blanks mean nothing.

#include "base/characters.h"

#include <algorithm>
#include <string_view>

#include "core/editor.h"
#include "text/box_extend.h"
#include "core/line_table.h"

namespace vesk {

// Positions 1..48, 97..114 and 129..136: the Russian layout of a Latin
// keyboard; 49..96 and 115..128: bytes turned into pseudo-graphics.
const std::array<uint8_t, 136> LayoutFrom = {
    0x46, 0x3C, 0x44, 0x55, 0x4C, 0x54, 0x3A, 0x50, 0x42, 0x51, 0x52, 0x4B, 0x56, 0x59, 0x4A, 0x47,
    0x48, 0x43, 0x4E, 0x45, 0x41, 0x7B, 0x57, 0x58, 0x49, 0x4F, 0x7D, 0x53, 0x4D, 0x22, 0x3E, 0x5A,
    0x66, 0x2C, 0x64, 0x75, 0x6C, 0x74, 0x3B, 0x70, 0x62, 0x71, 0x72, 0x6B, 0x76, 0x79, 0x6A, 0x67,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0x68, 0x63, 0x6E, 0x65, 0x61, 0x5B, 0x77, 0x78, 0x69, 0x6F, 0x5D, 0x73, 0x6D, 0x27, 0x2E, 0x7A,
    0x7E, 0x60, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0x2F, 0x3F, 0x7C, 0x40, 0x23, 0x24, 0x5E, 0x26,
};

// Paired with LayoutFrom by index. Translate uses the first matching position, so a byte listed
// twice in the searched table maps only by its first place.
const std::array<uint8_t, 136> LayoutTo = {
    0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
    0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0x90, 0x91, 0x92, 0x81, 0x87, 0xB2, 0xB4, 0xA7, 0xA6, 0xB5, 0xA1, 0xA8, 0xAE, 0xAD, 0xAC, 0x83,
    0x84, 0x89, 0x88, 0x86, 0x80, 0x8A, 0xAF, 0xB0, 0xAB, 0xA5, 0xBB, 0xB8, 0xB1, 0xA0, 0xBE, 0xB9,
    0xBA, 0xB6, 0xB7, 0xAA, 0xA9, 0xA2, 0xA4, 0xBD, 0xBC, 0x85, 0x82, 0x8D, 0x8C, 0x8E, 0x8F, 0x8B,
    0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1,
    0xB3, 0xA3, 0x93, 0x9B, 0x97, 0x98, 0x99, 0x9F, 0x9C, 0x95, 0x9E, 0x96, 0xBF, 0x9D, 0x94, 0x9A,
    0x2E, 0x2C, 0x2F, 0x22, 0xBF, 0x3B, 0x3A, 0x3F,
};

namespace {

// The blank is not in the set, so the scans treat blanks and delimiters as separate classes.
constexpr std::string_view kDelimiterSet = ".,:;?!/\\()-*+=<>{}[]_\"'";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The key codes of Alt+Z, whose word marking is one column shorter.
constexpr int kAltZCodeA = 0x2C00;
// Compared with WordAtCursor's mode, which above 3 is the key code of the marking command in the
// running build.
constexpr int kAltZCodeB = 0x1400;

// Any position below 0 or above 255 reads as a blank, so the scans can step past the text without
// checking a bound.
uint8_t Ch(const LineString& s, int i) { return i >= 0 && i <= 255 ? s[i] : ' '; }
bool IsBlank(uint8_t c) { return c == ' '; }
bool IsControl(uint8_t c) { return c < 32; }

}  // namespace

bool IsDelimiter(uint8_t c) {
  return kDelimiterSet.find(static_cast<char>(c)) != kDelimiterSet.npos;
}

uint8_t UpCase(uint8_t c) {
  // Latin a..z go down 0x20, e.g. 0x61 to 0x41. The KOI8-R lower Cyrillic block 0xC0..0xDF goes up
  // 0x20, and 0xA3 pairs with 0xB3 on its own.
  if (c >= 0x61 && c <= 0x7A) return static_cast<uint8_t>(c - 0x20);
  if (c == 0xA3) return 0xB3;
  if (c >= 0xC0 && c <= 0xDF) return static_cast<uint8_t>(c + 0x20);
  return c;
}

uint8_t LowCase(uint8_t c) {
  if (c >= 0x41 && c <= 0x5A) return static_cast<uint8_t>(c + 0x20);
  if (c == 0xB3) return 0xA3;
  // Everything from 0xE0 up goes down 0x20, the reverse of UpCase's Cyrillic step.
  if (c >= 0xE0) return static_cast<uint8_t>(c - 0x20);
  return c;
}

LineString UpCaseString(const LineString& s) {
  LineString r = s;
  // Positions 1..Length only; the copy is changed and s is left alone.
  for (int i = 1; i <= r.Length(); ++i) r[i] = UpCase(r[i]);
  return r;
}

LineString LowCaseString(const LineString& s) {
  LineString r = s;
  for (int i = 1; i <= r.Length(); ++i) r[i] = LowCase(r[i]);
  return r;
}

uint8_t Translate(uint8_t c, const std::array<uint8_t, 136>& from,
                  const std::array<uint8_t, 136>& to) {
  // Linear search of all 136 positions; a byte that is not found comes back unchanged.
  auto at = std::find(from.begin(), from.end(), c);
  return at == from.end() ? c : to[static_cast<size_t>(at - from.begin())];
}

LineString HexByte(uint8_t c) {
  LineString s;
  // High nibble first: 0xA3 gives "A3".
  s.Append(static_cast<uint8_t>(kHexDigits[c >> 4]));
  s.Append(static_cast<uint8_t>(kHexDigits[c & 0x0F]));
  return s;
}

int PreviousWordStart(const LineString& s, int p) {
  // Everything from 256 on reads as blanks, so starting further right
  // changes nothing.
  p = std::clamp(p, 0, 256);
  // Each call moves p left over a run of one class and stops on the first character outside it, or
  // at 0.
  auto left = [&](bool (*is)(uint8_t)) {
    while (p > 0 && is(Ch(s, p))) --p;
  };
  // When the scan starts on a delimiter, that run is left first, so the word found is the one
  // before it.
  if (p > 0 && IsDelimiter(Ch(s, p))) left(IsDelimiter);
  left(IsWordChar);
  left(IsControl);
  // From here on: the word before the one just left.
  if (p > 0 && !IsDelimiter(Ch(s, p))) {
    --p;
    left(IsBlank);
  }
  left(IsDelimiter);
  left(IsWordChar);
  left(IsControl);
  // p ends on the character before the word, or on 0, so the start lies one to its right.
  return p + 1;
}

int WordEndRight(const LineString& s, int p, int mode) {
  const int t = TextLength(s);
  // A p below 1 starts at the first position.
  p = std::max(p, 1);
  auto right = [&](bool (*is)(uint8_t)) {
    while (p <= t && is(Ch(s, p))) ++p;
  };
  // A delimiter followed by a blank is stepped over first, so from the comma in ", next" the scan
  // goes on to the blank.
  if (p <= t && IsDelimiter(Ch(s, p)) && Ch(s, p + 1) == ' ') ++p;
  if (mode == 1) right(IsBlank);
  right(IsControl);
  right(IsWordChar);
  // With "foo bar" and p = 1, the word run stops at the blank at 4. Mode 0 then skips blanks to 5,
  // mode 1 returns 4, and mode 2 also returns 4 because no delimiter follows.
  if (mode == 0 || mode == 2) {
    if (p <= t && IsDelimiter(Ch(s, p))) right(IsDelimiter);
    if (mode == 0) right(IsBlank);
  }
  return p;
}

// Puts the word under the cursor into out and returns the cursor's place in that word, counted
// from 1, or 0 when there is no word. A mode above 3 marks the word as a box instead. Example:
// "foo bar" with the cursor at column 6 in mode 3 gives r = 8, start 5, out "bar", and a return of
// 2.
int WordAtCursor(Editor& ed, LineString& out, int mode) {
  out = LineString();
  LineString w = CurrentLineText(ed);
  const int column = ed.Cursor.CursorColumn;
  int r = std::min(column, w.Length());
  // A cursor at column 0 or below, or an empty line, has no word.
  if (r < 1) return 0;
  // After the padding, every position up to 255 holds a real blank instead of lying past the end.
  w.PadTo(255);
  if (mode == 1 && IsControl(w[r])) w[r] = ' ';
  // A blank after another blank, or a blank in column 1, is next to no word.
  if (w[r] == ' ' && (r == 1 || w[r - 1] == ' ')) return 0;
  // A delimiter just after a blank belongs to the word that follows it, so the scan starts one to
  // the right.
  if (r > 1 && IsDelimiter(w[r]) && w[r - 1] == ' ') ++r;

  r = WordEndRight(w, r, 2);
  // The start never lies right of the cursor, and the leading delimiters are dropped after it.
  int i = std::min(PreviousWordStart(w, r), column);
  while (IsDelimiter(Ch(w, i))) ++i;

  if (mode > 3) {
    // Only the running build's Alt+Z code marks one column shorter.
    const bool altZ = mode == (ed.Variant == Build::A ? kAltZCodeA : kAltZCodeB);
    // The box is stretched to the word start, to its last character and, except for Alt+Z on a
    // blank, to the cursor column.
    ExtendBox(ed, i);
    if (IsWordChar(Ch(w, r))) --r;
    if (altZ) {
      --r;
    } else if (IsControl(Ch(w, r))) {
      --r;
    }
    ExtendBox(ed, r);
    if (!(altZ && Ch(w, column) == ' ')) ExtendBox(ed, column);
    return 0;
  }

  if (mode == 1) {
    // Mode 1 takes the word only up to the character before the cursor.
    r = column;
  } else if (mode == 2) {
    // Mode 2 keeps one blank after the word.
    if (Ch(w, r) == ' ') ++r;
  } else if (mode == 0) {
    while (r > 1 && Ch(w, r) != ' ' && IsDelimiter(Ch(w, r - 1))) --r;
    while (IsControl(Ch(w, i))) ++i;
  }
  // out holds positions i..r-1. In mode 0, trailing delimiters have already been cut and leading
  // control characters skipped.
  for (int k = i; k <= r - 1; ++k) out.Append(Ch(w, k));
  return column - i + 1;
}

}  // namespace vesk
