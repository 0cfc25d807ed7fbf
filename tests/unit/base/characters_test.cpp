/*
 * Checks the byte-level character helpers of KOI8-R text against independent expectations: case
 * mapping, the delimiter set, keyboard-layout conversion between Latin and Cyrillic, hex
 * formatting, word-boundary searches, word-at-cursor extraction and box extension. Case and layout
 * expectations are derived through the C library's iconv, so the editor's own tables are compared
 * with the library's code-page tables rather than with themselves. Small helpers convert between
 * UTF-8 literals, single KOI8-R bytes and Unicode code points. Word and box tests build a small
 * editor from lines with TextEditor, set its cursor line or column directly, and read back the
 * result or the block fields.
 */
#include "base/characters.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/word_at_cursor.h"
#include "support/text_fixture.h"
#include "text/box_extend.h"

namespace vesk::test {
namespace {

// Converts bytes between encodings with the C library's iconv, so that the
// expected values come from the library's code-page tables, not from ours.
std::optional<std::string> Convert(const std::string& in, const char* from, const char* to) {
  // iconv_open takes the target encoding first; an unknown pair gives the all-ones handle, which
  // throws so that a missing conversion fails the test instead of looking like unconvertible
  // input.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert");
  // Four output bytes per input byte plus slack covers the widest conversion used here, one KOI8-R
  // byte to four UTF-32 bytes, so a single iconv call can convert everything.
  std::string out(in.size() * 4 + 16, '\0');
  // iconv takes a non-const char** for its input; the bytes are only read through it.
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // Input with no counterpart in the target encoding makes iconv return -1; callers get nullopt
  // and decide whether that is an error.
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  // dstLeft counts the unused tail of the buffer, so the written length is the buffer size minus
  // it.
  out.resize(out.size() - dstLeft);
  return out;
}

// Lets expected KOI8-R strings be written as readable UTF-8 literals.
std::string Koi8(const std::string& utf8) {
  auto s = Convert(utf8, "UTF-8", "KOI8-R");
  if (!s) throw std::runtime_error("not in KOI8-R: " + utf8);
  return *s;
}

// UTF-32LE yields exactly four bytes per character, assembled low byte first into one code point;
// a byte with no character throws, so the case test requires each of the 256 bytes to map.
char32_t UnicodeOf(uint8_t koi8) {
  auto s = Convert(std::string(1, static_cast<char>(koi8)), "KOI8-R", "UTF-32LE");
  if (!s || s->size() != 4) throw std::runtime_error("KOI8-R byte without a character");
  const auto* u = reinterpret_cast<const unsigned char*>(s->data());
  return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
}

// The reverse of UnicodeOf: the code point is split into four little-endian bytes and must come
// back as exactly one KOI8-R byte.
uint8_t Koi8Of(char32_t cp) {
  std::string in(4, '\0');
  for (int k = 0; k < 4; ++k) in[k] = static_cast<char>((cp >> (8 * k)) & 0xFF);
  auto s = Convert(in, "UTF-32LE", "KOI8-R");
  if (!s || s->size() != 1) throw std::runtime_error("no KOI8-R byte");
  return static_cast<uint8_t>((*s)[0]);
}

// Unicode case for the scripts KOI8-R holds: Latin and Russian Cyrillic.
char32_t UnicodeUpper(char32_t c) {
  // Upper and lower case differ by 0x20 in Latin and in the Russian block U+0430..U+044F, for
  // example U+0430 to U+0410; io lies outside that block and is handled on its own.
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c == 0x451) return 0x401;
  return c;
}
char32_t UnicodeLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c == 0x401) return 0x451;
  return c;
}

// For each byte the expected result is the KOI8-R byte of the Unicode case of its character;
// non-letters come back unchanged from both Unicode helpers, so the editor must leave them
// unchanged too.
TEST(Case, AllBytesAgreeWithUnicodeCase) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t u = UnicodeOf(static_cast<uint8_t>(b));
    EXPECT_EQ(UpCase(static_cast<uint8_t>(b)), Koi8Of(UnicodeUpper(u)));
    EXPECT_EQ(LowCase(static_cast<uint8_t>(b)), Koi8Of(UnicodeLower(u)));
  }
}

TEST(Case, NamedBytes) {
  EXPECT_EQ(UpCase(0xA3), 0xB3);  // small io
  EXPECT_EQ(LowCase(0xB3), 0xA3);
  EXPECT_EQ(UpCase(0xFF), 0xFF);  // capital hard sign stays
  EXPECT_EQ(LowCase(0xC0), 0xC0);
  EXPECT_EQ(LowCase(0xFF), 0xDF);
}

// Only the first length bytes are converted: the cell at index 3 of the result keeps its lowercase
// 'c'.
TEST(Case, StringsConvertEveryByteOfTheirLength) {
  const std::string mixed = Koi8("Привет, World! ёЁ 123");
  EXPECT_EQ(UpCaseString(LineString(mixed)).Str(), Koi8("ПРИВЕТ, WORLD! ЁЁ 123"));
  EXPECT_EQ(LowCaseString(LineString(mixed)).Str(), Koi8("привет, world! ёё 123"));
  LineString s("ab");
  s[3] = 'c';  // past the length: not part of the string
  EXPECT_EQ(UpCaseString(s)[3], 'c');
}

// All 256 bytes are checked, so an extra delimiter fails just as a missing one does.
TEST(IsDelimiter, HoldsExactlyTheTwentyThreeDelimiters) {
  const std::vector<int> delimiters = {0x2E, 0x2C, 0x3A, 0x3B, 0x3F, 0x21, 0x2F, 0x5C,
                                       0x28, 0x29, 0x2D, 0x2A, 0x2B, 0x3D, 0x3C, 0x3E,
                                       0x7B, 0x7D, 0x5B, 0x5D, 0x5F, 0x22, 0x27};
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const bool want = std::find(delimiters.begin(), delimiters.end(), b) != delimiters.end();
    EXPECT_EQ(IsDelimiter(static_cast<uint8_t>(b)), want);
  }
  EXPECT_FALSE(IsDelimiter(' '));
}

// The layout as keyboards carry it, written as characters.
struct LayoutRow {
  const char* Name;
  std::string From;  // KOI8-R bytes
  std::string To;    // KOI8-R bytes
};

// Each row pairs keyboard positions with the characters they produce, position by position. The
// two runs of bytes, 0xB0..0xDF and 0xF2..0xFF, are built in loops, and the pseudo-graphics
// expectation comes from iconv's CP866 to KOI8-R conversion.
std::vector<LayoutRow> ExpectedLayout() {
  std::string dosGraphics;
  for (int b = 0xB0; b <= 0xDF; ++b) dosGraphics += static_cast<char>(b);
  std::string dosSigns;
  for (int b = 0xF2; b <= 0xFF; ++b) dosSigns += static_cast<char>(b);
  return {
      {"small letters", "qwertyuiop[]asdfghjkl;'zxcvbnm,.`",
       Koi8("йцукенгшщзхъфывапролджэячсмитьбюё")},
      {"capital letters", "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~",
       Koi8("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ")},
      {"signs", "/?|@#$^&", Koi8(".,/\"©;:?")},
      // The DOS pseudo-graphics positions become the same KOI8-R glyphs.
      {"pseudo-graphics", dosGraphics, *Convert(dosGraphics, "CP866", "KOI8-R")},
      {"signs from the top", dosSigns, Koi8("⌠⌡≈≤≥÷°∙·√©²■\u00A0")},
  };
}

TEST(Layout, LatinToCyrillicFollowsTheKeyboard) {
  // Marks each byte some row covers; every other byte must map to itself.
  std::vector<bool> mapped(256, false);
  for (const auto& row : ExpectedLayout()) {
    SCOPED_TRACE(row.Name);
    ASSERT_EQ(row.From.size(), row.To.size());
    for (size_t k = 0; k < row.From.size(); ++k) {
      const auto from = static_cast<uint8_t>(row.From[k]);
      const auto to = static_cast<uint8_t>(row.To[k]);
      SCOPED_TRACE(static_cast<int>(from));
      EXPECT_EQ(LatinToCyrillic(from), to);
      mapped[from] = true;
    }
  }
  for (int b = 0; b < 256; ++b) {
    if (mapped[b]) continue;
    EXPECT_EQ(LatinToCyrillic(static_cast<uint8_t>(b)), b) << b;
  }
  // Direct values that do not depend on iconv or the layout rows.
  EXPECT_EQ(LatinToCyrillic('q'), 0xCA);
  EXPECT_EQ(LatinToCyrillic('Q'), 0xEA);
  EXPECT_EQ(LatinToCyrillic('~'), 0xB3);
  EXPECT_EQ(LatinToCyrillic('1'), '1');
}

// One character is produced by two positions, so the reverse can return only one of them; it is
// skipped in the loop and pinned to 0xFC separately.
TEST(Layout, CyrillicToLatinTakesTheFirstPosition) {
  for (const auto& row : ExpectedLayout()) {
    SCOPED_TRACE(row.Name);
    for (size_t k = 0; k < row.From.size(); ++k) {
      const auto from = static_cast<uint8_t>(row.From[k]);
      const auto to = static_cast<uint8_t>(row.To[k]);
      if (to == 0xBF) continue;  // the copyright sign is there twice
      EXPECT_EQ(CyrillicToLatin(to), from) << static_cast<int>(to);
    }
  }
  EXPECT_EQ(CyrillicToLatin(0xBF), 0xFC) << "the earlier of the two positions counts";
  EXPECT_EQ(CyrillicToLatin('1'), '1');
}

// Single-digit values keep their leading zero, for example 0x0A gives "0A".
TEST(HexByte, GivesTwoUpperCaseDigits) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0x0A, "0A"}, {0x00, "00"}, {0xFF, "FF"}, {0xA3, "A3"}, {0x7C, "7C"}};
  for (const auto& [byte, want] : cases) EXPECT_EQ(HexByte(byte).Str(), want);
}

// Columns are 1-based and the result never falls below 1. A position past the text still finds the
// last word: on "one two three", column 14 gives 9, where "three" starts.
TEST(PreviousWordStart, FindsTheStartOfTheWordBefore) {
  struct Case {
    std::string Text;
    int P;
    int Want;
  };
  const Case cases[] = {
      {"abc def", 5, 1},  // at the start of a word
      {"abc def", 6, 1},  // inside a word
      {"abc def", 8, 5},  // just after the last word
      {"abc def", 4, 1},  // on the blank between
      {"abc def", 1, 1},  // first word: the line start
      {"abc def", 0, 1},
      {"abc, def", 6, 1},  // a delimiter glued to the word before
      {"abc, def", 4, 1},  // on the delimiter
      {"one two three", 14, 9},
      {"one   two", 10, 7},  // several blanks
      {"abc", 200, 1},       // far past the text
      {std::string(255, 'x'), 256, 1},
      {"ab \x01"
       "cd",
       5, 1},  // a control byte before the word
      {"ab \x01"
       "cd",
       7, 4},  // which belongs to the word's start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text + " @" + std::to_string(c.P));
    EXPECT_EQ(PreviousWordStart(LineString(c.Text), c.P), c.Want);
  }
}

// Mode 0 stops at the next word's start, mode 1 just after the current word and skips blanks
// first, and mode 2 also takes delimiters glued to the word. From column 2 of "abc, def" they give
// 6, 4 and 5.
TEST(WordEndRight, ModesStopAtTheirEnds) {
  struct Case {
    std::string Text;
    int P;
    int Mode;
    int Want;
  };
  const Case cases[] = {
      {"abc def", 2, 0, 5},  // start of the next word
      {"abc def", 2, 1, 4},  // just after the word
      {"abc def", 2, 2, 4},
      {"abc, def", 2, 0, 6},
      {"abc, def", 2, 1, 4},
      {"abc, def", 2, 2, 5},  // the comma goes with the word
      {"abc def", 4, 1, 8},   // mode 1 skips blanks first
      {"abc def", 4, 0, 5},
      {"abc def", 7, 0, 8},  // never past the text + 1
      {"a. b", 2, 0, 4},     // a delimiter before a blank
      {"abc", 10, 0, 10},    // already past the text
      {"abc\x04\t   ", 1, 0, 4},
      {"ab\x01"
       "cd ef",
       3, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text + " @" + std::to_string(c.P) + " mode " + std::to_string(c.Mode));
    EXPECT_EQ(WordEndRight(LineString(c.Text), c.P, c.Mode), c.Want);
  }
}

// The return value is the cursor's 1-based offset within the word, or 0 with an empty word when
// there is none. Column 5 of "abc def" is the first cell of "def", so it gives offset 1.
TEST(WordAtCursor, TakesTheWordForEachMode) {
  struct Case {
    std::string Line;
    int Column;
    int Mode;
    std::string WantWord;
    int WantOffset;
  };
  const Case cases[] = {
      {"abc def", 2, 0, "abc", 2},   {"abc def", 4, 0, "abc", 4},  // just after a word: that word
      {"abc def", 5, 0, "def", 1},   {"abc  def", 5, 0, "", 0},    // between two blanks: no word
      {"abc,def", 2, 0, "abc", 2},                                 // a delimiter inside drops off
      {"abc, def", 2, 0, "abc,", 2}, {"abc def", 3, 1, "ab", 3},   // mode 1: left of the cursor
      {"abc def", 8, 1, "def", 4},   {"abc, def", 2, 2, "abc, ", 2},
      {"abc def", 1, 2, "abc ", 1},  {"", 1, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line + " @" + std::to_string(c.Column) + " mode " + std::to_string(c.Mode));
    TextEditor t({c.Line});
    t.Ed.Cursor.CursorColumn = c.Column;
    // Pre-filled so the test shows the word is overwritten, even when the result is empty.
    LineString word("stale");
    EXPECT_EQ(WordAtCursor(t.Ed, word, c.Mode), c.WantOffset);
    EXPECT_EQ(word.Str(), c.WantWord);
    EXPECT_EQ(t.Line(1), c.Line) << "the line is not changed";
  }
}

// The same mode code can mark differently in the two builds. Each case must leave a one-line box
// and no line block.
TEST(WordAtCursor, MarkingExtendsTheBoxOverTheWord) {
  constexpr int kAltVA = 0x2F00, kAltZA = 0x2C00, kAltXB = 0x2100, kAltZB = 0x1400;
  struct Case {
    const char* Name;
    Build Variant;
    std::string Line;
    int Column;
    int Mode;
    int WantFirst, WantLast;
  };
  const Case cases[] = {
      {"Alt+V takes the blank after the word", Build::A, "abc def", 2, kAltVA, 1, 4},
      {"Alt+Z is one column shorter", Build::A, "abc def", 2, kAltZA, 1, 3},
      {"Alt+Z of build B", Build::B, "abc def", 2, kAltZB, 1, 3},
      {"build B's Alt+Z code means nothing special in build A", Build::A, "abc def", 2, kAltZB, 1,
       4},
      {"Alt+X of build B", Build::B, "abc def", 6, kAltXB, 5, 8},
      {"Alt+Z on the blank after the word", Build::A, "abc def", 4, kAltZA, 1, 3},
      {"Alt+V on the blank after the word", Build::A, "abc def", 4, kAltVA, 1, 4},
      {"a glued delimiter is taken", Build::A, "abc,def", 2, kAltVA, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TextEditor t({c.Line}, 254, c.Variant);
    t.Ed.Cursor.CursorColumn = c.Column;
    MarkWordAtCursor(t.Ed, c.Mode);
    EXPECT_EQ(t.Ed.Blocks.BoxFirstLine, 1);
    EXPECT_EQ(t.Ed.Blocks.BoxLastLine, 1);
    EXPECT_EQ(t.Ed.Blocks.BoxFirstColumn, c.WantFirst);
    EXPECT_EQ(t.Ed.Blocks.BoxLastColumn, c.WantLast);
    EXPECT_EQ(t.Ed.Blocks.LineBlockFirst, 0);
  }
}

TEST(ExtendBox, GrowsToTakeInTheCursorCell) {
  TextEditor t({"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "short"}, 10);
  auto& b = t.Ed.Blocks;
  t.Ed.Cursor.CurrentLine = 2;
  ExtendBox(t.Ed, 5);
  EXPECT_EQ((std::array{b.BoxFirstLine, b.BoxLastLine, b.BoxFirstColumn, b.BoxLastColumn}),
            (std::array{2, 2, 5, 5}));
  t.Ed.Cursor.CurrentLine = 3;
  ExtendBox(t.Ed, 2);
  EXPECT_EQ((std::array{b.BoxFirstLine, b.BoxLastLine, b.BoxFirstColumn, b.BoxLastColumn}),
            (std::array{2, 3, 2, 5}));
  t.Ed.Cursor.CurrentLine = 1;
  ExtendBox(t.Ed, 8);
  EXPECT_EQ((std::array{b.BoxFirstLine, b.BoxLastLine, b.BoxFirstColumn, b.BoxLastColumn}),
            (std::array{1, 3, 2, 8}));
  ExtendBox(t.Ed, 4);  // inside: the box never shrinks
  EXPECT_EQ((std::array{b.BoxFirstLine, b.BoxLastLine, b.BoxFirstColumn, b.BoxLastColumn}),
            (std::array{1, 3, 2, 8}));
  // The allocation width here is 10, so column 11 ends the box at 10.
  ExtendBox(t.Ed, 11);  // one past the allocation counts as its last column
  EXPECT_EQ(b.BoxLastColumn, 10);
}

TEST(ExtendBox, WithALineBlockExtendsTheLineBlock) {
  TextEditor t({"a", "b", "c", "d"});
  t.Ed.Blocks.LineBlockFirst = t.Ed.Blocks.LineBlockLast = 2;
  t.Ed.Cursor.CurrentLine = 4;
  ExtendBox(t.Ed, 3);
  EXPECT_EQ(t.Ed.Blocks.LineBlockFirst, 2);
  EXPECT_EQ(t.Ed.Blocks.LineBlockLast, 4);
  EXPECT_EQ(t.Ed.Blocks.BoxFirstLine, 0);
}

}  // namespace
}  // namespace vesk::test
