// Text cells: KOI8-R characters as their bytes and every other character in
// a cell of its own, their columns as the C library counts them, the exact
// round trip of any bytes, clusters in one cell, and case across the two.

#include "base/text_cell.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "base/characters.h"
#include "base/charset.h"
#include "base/line_string.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace vesk {
namespace {

LineString Cells(std::string_view utf8) {
  LineString s;
  AppendCellsOfUtf8(utf8, s);
  return s;
}

std::string Utf8(const LineString& s) {
  std::string out;
  AppendCellsAsUtf8(s.Data() + 1, static_cast<size_t>(s.Length()), out);
  return out;
}

TEST(TextCell, EveryKoi8CharacterIsItsByteAndOthersGetTheirOwnCells) {
  for (int b = 0; b < 256; ++b) {
    const auto cell = static_cast<TextCell>(b);
    EXPECT_EQ(CellOfChar(CharOfCell(cell)), cell) << b;
    EXPECT_EQ(CellColumns(cell), 1) << b;
  }
  EXPECT_EQ(CellOfChar(U'ё'), TextCell{0xA3});
  EXPECT_EQ(CellOfChar(U'Ё'), TextCell{0xB3});
  EXPECT_EQ(CellOfChar(U'é'), kCodeCellBase + 0xE9) << "never KOI8-R's 0xE9";
  EXPECT_EQ(CellOfChar(U'€'), kCodeCellBase + 0x20AC);
  EXPECT_EQ(CharOfCell(kCodeCellBase + 0x1F600), U'\U0001F600');
}

// Columns of single characters as cells count them, against the C library
// where it shows the character itself.
TEST(TextCell, ColumnsAgreeWithTheCLibrary) {
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(loc, nullptr);
  locale_t old = uselocale(loc);
  struct Case {
    char32_t Cp;
    int Columns;
  };
  const Case cases[] = {
      {U'a', 1},    {U'«', 1},    {U'—', 1},  {U'é', 1},  {U'Ω', 1},
      {U'є', 1},    {U'日', 2},   {U'本', 2}, {U'한', 2}, {U'Ａ', 2},
      {0x1F600, 2}, {0x1F44D, 2}, {U'€', 1},  {U'ß', 1},  {U'ﬁ', 1},
  };
  for (const Case& c : cases) {
    const TextCell cell = CellOfChar(c.Cp);
    EXPECT_EQ(CellColumns(cell), c.Columns) << std::hex << static_cast<uint32_t>(c.Cp);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(c.Cp)), c.Columns)
        << std::hex << static_cast<uint32_t>(c.Cp);
  }
  uselocale(old);
  freelocale(loc);
  // Shown as placeholders: one column each, whatever the C library says.
  for (char32_t cp : {char32_t{0x85}, char32_t{0x200B}, char32_t{0x202E}, char32_t{0xFEFF},
                      char32_t{0x2028}, RawByteCode(0xFF)}) {
    const TextCell cell = CellOfChar(cp);
    EXPECT_TRUE(IsHiddenCell(cell)) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_EQ(CellColumns(cell), 1) << std::hex << static_cast<uint32_t>(cp);
  }
}

TEST(TextCell, WideCharactersHaveTailsAndClustersTakeOneCell) {
  struct Case {
    const char* Name;
    std::string Text;
    int Cells;
  };
  const Case cases[] = {
      {"ASCII", "abc", 3},
      {"KOI8-R letters", "мир", 3},
      {"wide characters", "日本", 4},
      {"a base with its mark", "e\u0301", 1},
      {"a base with two marks", "a\u0301\u0323b", 2},
      {"a mark with no base", "\u0301", 1},
      {"an emoji sequence", "\U0001F468\u200D\U0001F469", 4},  // one cell, three tails
      {"a flag", "\U0001F1FA\U0001F1E6", 2},
      {"a zero-width space stands alone", "a\u200Bb", 3},
      {"CR LF are two controls", "a\r\nb", 4},
      {"raw bytes", "\xFF\xC0\xAF", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const LineString s = Cells(c.Text);
    EXPECT_EQ(s.Length(), c.Cells);
    EXPECT_EQ(Utf8(s), c.Text);
  }
  const LineString wide = Cells("日x");
  EXPECT_EQ(wide[2], kTailCell);
  const LineString mark = Cells("e\u0301e\u0301");
  EXPECT_TRUE(IsClusterCell(mark[1]));
  EXPECT_EQ(mark[1], mark[2]) << "the same cluster is the same cell";
}

TEST(TextCell, AnyBytesComeBackExactly) {
  std::mt19937 rng(7);
  for (int k = 0; k < 2000; ++k) {
    std::string bytes;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      // Mostly parts of UTF-8 sequences, so that whole characters occur.
      const uint32_t r = rng();
      bytes += static_cast<char>(r % 4 == 0 ? 0x80 + (r >> 8) % 64
                                            : (r % 4 == 1 ? 0xC0 + (r >> 8) % 64 : r >> 8));
    }
    ASSERT_EQ(Utf8(Cells(bytes)), bytes);
  }
}

// The decoder of UTF-8 lines takes the characters that stand alone in
// their cells straight from the bytes: the cells are those of the text
// decoded first and then cut into clusters.
TEST(TextCell, DecodingUtf8AgreesWithCuttingItsCharactersIntoClusters) {
  auto reference = [](std::string_view bytes) {
    std::u32string text;
    DecodeUtf8Text(bytes, text);
    LineString s;
    AppendCellsOfText(text, s);
    return s;
  };
  auto check = [&](const std::string& bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii) return;  // taken byte for byte
    const LineString got = Cells(bytes);
    const LineString want = reference(bytes);
    ASSERT_TRUE(got == want) << "bytes: " << bytes;
    // No character takes more columns than bytes: loading counts on it.
    ASSERT_LE(static_cast<size_t>(got.Length()), bytes.size()) << "bytes: " << bytes;
  };
  // Every character that may stand alone, before each character up to the
  // combining marks' end, every KOI8-R character and those that join.
  std::vector<char32_t> firsts, seconds;
  for (char32_t cp = 0x20; cp < 0x7F; ++cp) firsts.push_back(cp);
  for (int b = 0x80; b < 0x100; ++b) {
    firsts.push_back(CellGlyph(static_cast<uint8_t>(b)));
    seconds.push_back(CellGlyph(static_cast<uint8_t>(b)));
  }
  for (char32_t cp = 0; cp < 0x380; ++cp) seconds.push_back(cp);
  for (char32_t cp : {0x1100, 0x1161, 0x11A8, 0x200B, 0x200D, 0x1F1F7, 0x1F3FB, 0x1F600, 0xFE0F,
                      0xE0067, 0x093F, 0x0903, 0x0600})
    seconds.push_back(cp);
  for (char32_t a : firsts) {
    for (char32_t b : seconds) {
      std::string bytes;
      AppendUtf8(bytes, a);
      AppendUtf8(bytes, b);
      check(bytes);
    }
  }
  // Runs of characters that join, break, hide and widen, and bytes that are
  // no character.
  const std::vector<std::string> pieces = {"a",
                                           " ",
                                           "\t",
                                           "\r",
                                           "\n",
                                           "т",
                                           "Т",
                                           "ё",
                                           "«",
                                           "»",
                                           "—",
                                           "…",
                                           "№",
                                           "═",
                                           "\u00A0",
                                           "\u0301",
                                           "\u200D",
                                           "\u200B",
                                           "\u00AD",
                                           "\uFE0F",
                                           "😀",
                                           "\U0001F3FB",
                                           "🇷",
                                           "🇺",
                                           "日",
                                           "\u1100",
                                           "\u1161",
                                           "\xE0\xA4",
                                           "\xED\xA0\x80",
                                           "\xE0\x80\xAF",
                                           "\xEF\xBF\xBD",
                                           "\x80",
                                           "\xC3",
                                           "\xFF",
                                           "\U000E0067",
                                           "©"};
  std::mt19937 rng(11);
  for (int k = 0; k < 20000; ++k) {
    std::string bytes;
    const int n = 1 + static_cast<int>(rng() % 10);
    for (int i = 0; i < n; ++i) bytes += pieces[rng() % pieces.size()];
    check(bytes);
  }
}

// Bytes become their cells and padding becomes blanks at every length, the
// bytes beyond ASCII included.
TEST(TextCell, BytesWidenToTheirCellsAndPaddingIsBlanks) {
  for (int n = 0; n <= 40; ++n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(0x7B + 37 * i);
    LineString s("x");
    s.Append(bytes);
    s.PadTo(1 + n + n % 7);
    ASSERT_EQ(s.Length(), 1 + n + n % 7);
    ASSERT_EQ(s[1], TextCell{'x'});
    for (int i = 0; i < n; ++i) ASSERT_EQ(s[2 + i], static_cast<uint8_t>(bytes[i])) << n;
    for (int i = 2 + n; i <= s.Length(); ++i) ASSERT_EQ(s[i], TextCell{' '}) << n;
  }
}

TEST(TextCell, CaseAcrossKoi8AndOtherCharacters) {
  struct Case {
    std::string Lower, Upper;
  };
  const Case cases[] = {
      {"ёж", "ЁЖ"}, {"élan", "ÉLAN"}, {"σοφία", "ΣΟΦΊΑ"}, {"єї", "ЄЇ"}, {"日本", "日本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lower);
    LineString lower = Cells(c.Lower), upper = Cells(c.Upper);
    EXPECT_EQ(Utf8(UpCaseString(lower)), c.Upper);
    EXPECT_EQ(Utf8(LowCaseString(upper)), c.Lower == "σοφία" ? "σοφία" : c.Lower);
  }
  // A letter with its mark keeps the mark.
  EXPECT_EQ(Utf8(UpCaseString(Cells("e\u0301"))), "E\u0301");
}

TEST(TextCell, WordCharactersOfAnyScript) {
  for (std::string_view w : {"мир", "日本", "σοφία", "é", "٣"}) {
    const LineString s = Cells(w);
    for (int i = 1; i <= s.Length(); ++i) EXPECT_TRUE(IsWordChar(s[i])) << w;
  }
  for (std::string_view d : {"«", "»", "—", "€", "\u200B"}) {
    const LineString s = Cells(d);
    EXPECT_TRUE(IsDelimiter(s[1])) << d;
  }
}

}  // namespace
}  // namespace vesk
