#pragma once
// Character classes and conversions over KOI8-R bytes: delimiters, case, the
// Latin-to-Cyrillic key layout, hexadecimal, and the word scans that word
// movement, word deletion, word marking and prompt defaults rest on.

#include <array>
#include <cstdint>

#include "base/line_string.h"

namespace vesk {

// The 136-position layout table: LayoutFrom[k] maps to LayoutTo[k].
extern const std::array<uint8_t, 136> LayoutFrom;
extern const std::array<uint8_t, 136> LayoutTo;

// The 23 word delimiters; the blank is not one of them. A character KOI8-R
// lacks is a delimiter unless it is a word character (a letter, digit or
// mark of any script).
bool IsDelimiter(TextCell c);
// Control characters: every byte below the blank.
inline bool IsControl(TextCell c) { return c < 32; }
// Character i of s; positions outside its room read as blanks, as trailing
// blanks mean nothing to the word scans.
inline TextCell ByteAt(const LineString& s, int i) { return i >= 1 && i <= s.Room() ? s[i] : ' '; }
// Characters above 32 that are not delimiters (all of KOI8-R's 128..255
// included).
inline bool IsWordChar(TextCell c) { return c > 32 && !IsDelimiter(c); }

// Case: KOI8-R characters by the KOI8-R tables, others by Unicode's simple
// case mapping.
TextCell UpCase(TextCell c);
TextCell LowCase(TextCell c);
LineString UpCaseString(const LineString& s);
LineString LowCaseString(const LineString& s);

// The byte at c's first position in from, taken from the same position of
// to; c itself when from does not hold it.
// Characters KOI8-R lacks stay as they are.
TextCell Translate(TextCell c, const std::array<uint8_t, 136>& from,
                   const std::array<uint8_t, 136>& to);
inline TextCell LatinToCyrillic(TextCell c) { return Translate(c, LayoutFrom, LayoutTo); }
inline TextCell CyrillicToLatin(TextCell c) { return Translate(c, LayoutTo, LayoutFrom); }

// Two upper-case hexadecimal digits.
LineString HexByte(uint8_t c);

// From inside or at the start of a word: the start of the word before it.
int PreviousWordStart(const LineString& s, int p);
// Mode 0: the start of the next word; 1: just after the current word;
// 2: after the word and the delimiters glued to it. Never past TextLength + 1
// unless p already is.
int WordEndRight(const LineString& s, int p, int mode);

// Position of the last character that is neither blank nor part of a
// trailing colour code; 0 when there is none.
int TextLength(const LineString& s);
// Position of the first non-blank character; 0 when there is none.
int FirstNonBlank(const LineString& s);

}  // namespace vesk
