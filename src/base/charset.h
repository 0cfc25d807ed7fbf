#pragma once
// KOI8-R and the terminal: the text stays KOI8-R in memory; a UTF-8 terminal
// is shown the matching Unicode characters and its typed characters come back
// as KOI8-R bytes.

#include <array>
#include <cstdint>

#include "base/utf8.h"  // AppendUtf8, which takes glyphs to a UTF-8 terminal

namespace vesk {

// The Unicode character a cell byte shows (control bytes as visible glyphs).
char32_t CellGlyph(uint8_t b);
// The KOI8-R byte of a Unicode character; -1 when KOI8-R has none. Control
// characters below 32 and ASCII map to themselves.
int Koi8FromUnicode(char32_t cp);

// Windows 1251 bytes 0x80..0xFF as KOI8-R codes, one to one: the conversion of
// 1251 files (files/code_pages) and the 1251 decoder (unicode_encodings).
extern const std::array<uint8_t, 128> kAnsiToKoi8;

}  // namespace vesk
