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

// The 23 word delimiters; the blank is not one of them.
bool IsDelimiter(uint8_t c);
// Control characters: every byte below the blank.
inline bool IsControl(uint8_t c) { return c < 32; }
// Byte i of s; positions outside its 256 bytes read as blanks, as trailing
// blanks mean nothing to the word scans.
inline uint8_t ByteAt(const LineString& s, int i) { return i >= 1 && i <= s.Room() ? s[i] : ' '; }
// Bytes above 32 that are not delimiters (all of 128..255 included).
inline bool IsWordChar(uint8_t c) { return c > 32 && !IsDelimiter(c); }

uint8_t UpCase(uint8_t c);
uint8_t LowCase(uint8_t c);
LineString UpCaseString(const LineString& s);
LineString LowCaseString(const LineString& s);

// The byte at c's first position in from, taken from the same position of
// to; c itself when from does not hold it.
uint8_t Translate(uint8_t c, const std::array<uint8_t, 136>& from,
                  const std::array<uint8_t, 136>& to);
inline uint8_t LatinToCyrillic(uint8_t c) { return Translate(c, LayoutFrom, LayoutTo); }
inline uint8_t CyrillicToLatin(uint8_t c) { return Translate(c, LayoutTo, LayoutFrom); }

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
