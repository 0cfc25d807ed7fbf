/*
 * Tests the editor's Unicode layer (column widths, placeholders for what cannot be printed,
 * cluster boundaries, case mapping and character classes) against the C library under a C.UTF-8
 * locale and against utf8proc. Tests that ask the C library build a Utf8Locale first and skip when
 * the locale is missing; it switches the calling thread only and restores it on scope exit. The
 * width and placeholder sweeps cover every code point up to 0x10FFFF. Clusters are checked through
 * NextClusterStart and PreviousClusterStart over whole texts and through a ClusterBreaker fed one
 * character at a time, with ClusterCases giving the expected parts and widths.
 */
#include "base/unicode.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <utf8proc.h>

#include <cwchar>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "base/characters.h"
#include "base/charset.h"
#include "base/utf8.h"

namespace vesk {
namespace {

// Marks U+D800 through U+DFFF, which the sweeps below keep out of their questions to the C
// library.
bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The C library under a UTF-8 locale for one test, on this thread only.
class Utf8Locale {
 public:
  // Returns null where the system has no C.UTF-8, and then nothing is switched.
  Utf8Locale() : loc_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    // The previous locale is kept so the destructor can put it back.
    if (loc_ != nullptr) old_ = uselocale(loc_);
  }
  // The thread is switched back before the locale is freed, since POSIX leaves freeing a locale
  // still in use by a thread undefined.
  ~Utf8Locale() {
    if (loc_ == nullptr) return;
    uselocale(old_);
    freelocale(loc_);
  }
  // Tests check this first and skip when false; otherwise wcwidth and iswcntrl would answer under
  // whatever locale the thread already had.
  bool Ok() const { return loc_ != nullptr; }

 private:
  // Made by the constructor and freed by the destructor; null when C.UTF-8 could not be made.
  locale_t loc_;
  // Set only when loc_ is non-null.
  locale_t old_ = nullptr;
};

// Where the C library's widths and ours part, on purpose: characters of East
// Asian width neutral or ambiguous that the C library makes wide (the circled
// numbers on black squares, the Yijing hexagrams), and the four wide spacing
// marks (Hangul tone dots, Vietnamese reading marks) utf8proc gives no width.
bool KnownToDiffer(char32_t cp) {
  // All bounds are inclusive; only AgreesWithTheCLibrary consults this, while the utf8proc sweep
  // sets aside its own classes instead.
  return (cp >= 0x3248 && cp <= 0x324F) || (cp >= 0x4DC0 && cp <= 0x4DFF) || cp == 0x302E ||
         cp == 0x302F || cp == 0x16FF0 || cp == 0x16FF1;
}

// Every character shown as itself takes the columns the C library gives it
// (terminals count with those), except characters newer than the C library's
// data (width -1 there) and the few above.
TEST(CharWidth, AgreesWithTheCLibrary) {
  // Stays in force until the end of the test body, so every wcwidth call below runs under C.UTF-8.
  Utf8Locale utf8;
  if (!utf8.Ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  std::vector<std::string> differ;
  // Every one of the 0x110000 code points is tried; char32_t holds 0x110000, so the loop ends.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (IsSurrogate(cp) || IsHidden(cp) || KnownToDiffer(cp)) continue;
    const int libc = wcwidth(static_cast<wchar_t>(cp));
    // wcwidth gives -1 for characters it has no data for or cannot print, and those have no width
    // to compare.
    if (libc < 0) continue;
    // Only the first 20 mismatches get a name, which keeps a broad failure readable; any mismatch
    // at all still fails the test.
    if (CharWidth(cp) != libc && differ.size() < 20) {
      char name[64];
      // %04X pads to at least four hex digits, as in U+00AD, and writes longer code points in
      // full; 64 bytes holds the whole line.
      snprintf(name, sizeof name, "U+%04X ours %d libc %d", static_cast<unsigned>(cp),
               CharWidth(cp), libc);
      differ.push_back(name);
    }
  }
  EXPECT_TRUE(differ.empty()) << ::testing::PrintToString(differ);
}

// And the library's own widths, but for the classes where the C library's
// rule is taken instead.
TEST(CharWidth, AgreesWithUtf8procButWhereTheCLibraryRules) {
  // No locale is needed here: both sides come from tables built into the program.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (IsHidden(cp)) continue;
    const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
    // These are spacing marks, format characters, and Hangul vowel and final jamo, where CharWidth
    // follows the C library. The table below shows the result: 0x0903 counts 1 and 0x1161 counts
    // 0.
    if (p->category == UTF8PROC_CATEGORY_MC || p->category == UTF8PROC_CATEGORY_CF ||
        p->boundclass == UTF8PROC_BOUNDCLASS_V || p->boundclass == UTF8PROC_BOUNDCLASS_T)
      continue;
    // ASSERT stops at the first mismatch, so a wrong table reports one code point instead of
    // thousands.
    ASSERT_EQ(CharWidth(cp), utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)))
        << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(CharWidth, Table) {
  struct Case {
    char32_t Cp;
    int Width;
    const char* What;
  };
  const Case cases[] = {
      {U'a', 1, "Latin"},
      {U'я', 1, "Cyrillic"},
      {U'«', 1, "guillemet"},
      {U'—', 1, "em dash"},
      {U'№', 1, "numero"},
      {U'€', 1, "euro"},
      {U'±', 1, "ambiguous: narrow"},
      {0x2500, 1, "box piece (ambiguous)"},
      {0x00A0, 1, "no-break space"},
      {0x00AD, 1, "soft hyphen, shown as a hyphen"},
      {0x0301, 0, "combining acute"},
      {0x20DD, 0, "enclosing circle"},
      {0x0903, 1, "Devanagari visarga, a spacing mark"},
      {0x0600, 1, "Arabic number sign"},
      {U'中', 2, "CJK ideograph"},
      {0x3000, 2, "ideographic space"},
      {0xFF21, 2, "fullwidth A"},
      {0xAC00, 2, "Hangul syllable"},
      {0x1100, 2, "Hangul leading consonant"},
      {0x1161, 0, "Hangul vowel jamo"},
      {0x11A8, 0, "Hangul final jamo"},
      {0x1F600, 2, "emoji"},
      {0x1F3FD, 2, "skin tone modifier"},
      {0x2764, 1, "heart, text presentation by default"},
      {0xFE0F, 0, "variation selector"},
      {0x1F1F7, 1, "regional indicator"},
      {0xE000, 1, "private use"},
      {0x0009, 1, "TAB: its placeholder"},
      {0x200B, 1, "zero-width space: its placeholder"},
      {0xDC80, 1, "raw byte: its placeholder"},
  };
  // Each case carries its own description, so a failure says which kind of character broke.
  for (const Case& c : cases) EXPECT_EQ(CharWidth(c.Cp), c.Width) << c.What;
}

TEST(Placeholders, Table) {
  struct Case {
    char32_t Cp;
    Hidden Why;
    char32_t Glyph;
  };
  const Case cases[] = {
      {0x00, Hidden::Control, 0x2400},
      {0x09, Hidden::Control, 0x2409},
      {0x1B, Hidden::Control, 0x241B},
      {0x1F, Hidden::Control, 0x241F},
      {0x7F, Hidden::Control, 0x2421},
      {0x80, Hidden::Control, 0x25C6},
      {0x9B, Hidden::Control, 0x25C6},
      {0x061C, Hidden::Format, 0xB7},
      {0x200B, Hidden::Format, 0xB7},
      {0x200C, Hidden::Format, 0xB7},
      {0x200D, Hidden::Format, 0xB7},
      {0x200E, Hidden::Format, 0xB7},
      {0x200F, Hidden::Format, 0xB7},
      {0x202A, Hidden::Format, 0xB7},
      {0x202E, Hidden::Format, 0xB7},
      {0x2060, Hidden::Format, 0xB7},
      {0x2066, Hidden::Format, 0xB7},
      {0x2069, Hidden::Format, 0xB7},
      {0xFEFF, Hidden::Format, 0xB7},
      {0xE0041, Hidden::Format, 0xB7},
      {0x2028, Hidden::Separator, 0x21B5},
      {0x2029, Hidden::Separator, 0xB6},
      {0x0378, Hidden::Invalid, 0x25A1},
      {0xFDD0, Hidden::Invalid, 0x25A1},
      {0xFFFE, Hidden::Invalid, 0x25A1},
      {0x10FFFF, Hidden::Invalid, 0x25A1},
      {0xD800, Hidden::Invalid, 0x25A1},
      {0xDC7F, Hidden::Invalid, 0x25A1},
      {0x110000, Hidden::Invalid, 0x25A1},
      {0xDC80, Hidden::RawByte, 0xFFFD},
      {0xDCFF, Hidden::RawByte, 0xFFFD},
      {U' ', Hidden::No, 0},
      {U'~', Hidden::No, 0},
      {0xA0, Hidden::No, 0},
      {0xAD, Hidden::No, 0},
      {0x0600, Hidden::No, 0},
      {0x0301, Hidden::No, 0},
      {0xE000, Hidden::No, 0},
      {0xFFFD, Hidden::No, 0},
      {U'я', Hidden::No, 0},
  };
  for (const Case& c : cases) {
    // Glyph is 0 whenever Why is Hidden::No, as the table's last entries expect.
    const Placeholder p = PlaceholderOf(c.Cp);
    EXPECT_EQ(p.Why, c.Why) << std::hex << static_cast<unsigned>(c.Cp);
    EXPECT_EQ(p.Glyph, c.Glyph) << std::hex << static_cast<unsigned>(c.Cp);
  }
}

// Nothing the C library calls a control or cannot print reaches the terminal
// raw, and every glyph shown instead is itself a visible character of one
// column.
TEST(Placeholders, CoverWhatCannotBePrinted) {
  // iswcntrl and wcwidth depend on the thread's locale.
  Utf8Locale utf8;
  if (!utf8.Ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  std::set<char32_t> glyphs;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const Placeholder p = PlaceholderOf(cp);
    // A hidden character contributes its glyph. One that is not hidden reaches the terminal as
    // itself, so the C library must not class it as a control.
    if (p.Why != Hidden::No) {
      glyphs.insert(p.Glyph);
    } else if (!IsSurrogate(cp)) {
      ASSERT_FALSE(iswcntrl(static_cast<wint_t>(cp))) << std::hex << static_cast<unsigned>(cp);
    }
  }
  // Each distinct glyph is checked once. A glyph must not itself be hidden and must take one
  // column by both counts, matching the single column CharWidth gives hidden characters (TAB
  // counts 1 in CharWidth, Table).
  for (char32_t g : glyphs) {
    EXPECT_FALSE(IsHidden(g)) << std::hex << static_cast<unsigned>(g);
    EXPECT_EQ(CharWidth(g), 1);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1);
  }
}

// The characters of a text split into clusters.
std::vector<std::u32string> Clusters(std::u32string_view text) {
  std::vector<std::u32string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t next = NextClusterStart(text, i);
    out.emplace_back(text.substr(i, next - i));
    i = next;
  }
  return out;
}

// With "!" appended its width in ClusterCases is 7, so the one cluster counts its three emoji at
// two columns each.
const std::u32string kFamily = U"\U0001F468\u200D\U0001F469\u200D\U0001F467";
// A black flag followed by tag characters; ClusterCases expects one cluster of width 2.
const std::u32string kScotland =
    U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";

// Parts are the expected clusters in order, and Width is TextWidth of the whole Text.
struct ClusterCase {
  const char* Name;
  std::u32string Text;
  std::vector<std::u32string> Parts;
  int Width;
};

std::vector<ClusterCase> ClusterCases() {
  // A raw byte stands alone, so the mark after it in its case does not join it.
  const char32_t raw = RawByteCode(0xD0);
  return {
      {"letters", U"ab", {U"a", U"b"}, 2},
      {"combining accent", U"e\u0301x", {U"e\u0301", U"x"}, 2},
      {"two marks on a Cyrillic letter", U"а\u0308\u0301я", {U"а\u0308\u0301", U"я"}, 2},
      {"CR LF", U"\r\na", {U"\r\n", U"a"}, 3},
      {"LF CR", U"\n\r", {U"\n", U"\r"}, 2},
      {"mark after a control", U"\x01\u0301", {U"\x01", U"\u0301"}, 2},
      {"emoji ZWJ sequence", kFamily + U"!", {kFamily, U"!"}, 7},
      {"skin tone", U"\U0001F44D\U0001F3FD", {U"\U0001F44D\U0001F3FD"}, 4},
      {"emoji tag sequence", kScotland, {kScotland}, 2},
      {"flags pair up",
       U"\U0001F1F7\U0001F1FA\U0001F1E9\U0001F1EA\U0001F1EB",
       {U"\U0001F1F7\U0001F1FA", U"\U0001F1E9\U0001F1EA", U"\U0001F1EB"},
       5},
      {"Hangul syllable spelt in jamo",
       U"\u1112\u1161\u11AB\u1100",
       {U"\u1112\u1161\u11AB", U"\u1100"},
       4},
      {"Hangul LV syllable and a final", U"\uAC00\u11A8\uD55C", {U"\uAC00\u11A8", U"\uD55C"}, 4},
      {"Arabic number sign before digits", U"\u06001", {U"\u06001"}, 2},
      {"joiner between letters is shown", U"a\u200Db", {U"a\u200D", U"b"}, 3},
      {"zero-width space stands alone", U"a\u200Bb", {U"a", U"\u200B", U"b"}, 3},
      {"raw bytes stand alone", std::u32string{U'a', raw, 0x0301}, {U"a", {raw}, U"\u0301"}, 3},
      {"mark with no base takes a column", U"\u0301a", {U"\u0301", U"a"}, 2},
  };
}

// Boundaries, and the columns of each text as drawn.
TEST(Clusters, Table) {
  for (const ClusterCase& c : ClusterCases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Clusters(c.Text), c.Parts);
    EXPECT_EQ(TextWidth(c.Text), c.Width);
    // One breaker runs across all parts of a case, so its state carries over from one cluster into
    // the next.
    ClusterBreaker b;
    size_t at = 0;
    for (const std::u32string& part : c.Parts) {
      // A break is reported exactly before the first character of each part and never inside one.
      for (size_t k = 0; k < part.size(); ++k) EXPECT_EQ(b.BreakBefore(part[k]), k == 0);
      at += part.size();
    }
  }
}

// The step left lands where the steps right do, from every position, on
// random texts of the characters that make clusters hard.
TEST(Clusters, StepLeftMatchesStepsRight) {
  // The pool mixes controls, marks, joiners, jamo, regional indicators, emoji with modifiers and
  // tags, a raw byte and a virama, the characters whose joining rules interact.
  const char32_t pool[] = {U'a',    U'я',    U'\r',  U'\n',   0x01,    0x0301,  0x0308,
                           0x200D,  0x200C,  0x200B, 0xFE0F,  0x0600,  0x0903,  0x1100,
                           0x1161,  0x11A8,  0xAC00, 0x1F1F7, 0x1F468, 0x1F3FD, 0x2764,
                           0xE0067, 0xE007F, 0xDC80, 0xD55C,  0x0915,  0x094D};
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    // Texts are 1 to 16 characters long; the 'a' fill is overwritten at once.
    std::u32string text(1 + rng() % 16, U'a');
    for (char32_t& c : text) c = pool[rng() % std::size(pool)];
    std::vector<size_t> starts;
    // starts holds every cluster start in ascending order, beginning with 0.
    for (size_t i = 0; i < text.size(); i = NextClusterStart(text, i)) starts.push_back(i);
    for (size_t i = 1; i <= text.size(); ++i) {
      // The largest start below i. With starts {0, 2, 3}, i = 3 finds 3 and steps back to 2, and i
      // = 2 steps back to 0. Since starts begins with 0 and i is at least 1, the step never leaves
      // the vector.
      const size_t want = *(std::lower_bound(starts.begin(), starts.end(), i) - 1);
      ASSERT_EQ(PreviousClusterStart(text, i), want) << "at " << i << " of round " << round;
    }
  }
}

TEST(Case, Table) {
  struct Case {
    char32_t Cp, Upper, Lower, Title;
  };
  // Title case differs from upper case only for ǆ. İ and ı map one way only, final ς stays as it
  // is when lowered, and a raw byte maps to itself.
  const Case cases[] = {
      {U'a', U'A', U'a', U'A'},     {U'Z', U'Z', U'z', U'Z'},     {U'я', U'Я', U'я', U'Я'},
      {U'Ё', U'Ё', U'ё', U'Ё'},     {U'ё', U'Ё', U'ё', U'Ё'},     {U'ї', U'Ї', U'ї', U'Ї'},
      {U'σ', U'Σ', U'σ', U'Σ'},     {U'ς', U'Σ', U'ς', U'Σ'},     {U'Σ', U'Σ', U'σ', U'Σ'},
      {U'ά', U'Ά', U'ά', U'Ά'},     {U'é', U'É', U'é', U'É'},     {U'ǆ', U'Ǆ', U'ǆ', U'ǅ'},
      {U'ß', U'ẞ', U'ß', U'ẞ'},     {U'ẞ', U'ẞ', U'ß', U'ẞ'},     {U'İ', U'İ', U'i', U'İ'},
      {U'ı', U'I', U'ı', U'I'},     {U'ａ', U'Ａ', U'ａ', U'Ａ'}, {U'5', U'5', U'5', U'5'},
      {U'中', U'中', U'中', U'中'}, {U'€', U'€', U'€', U'€'},     {0xDC80, 0xDC80, 0xDC80, 0xDC80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.Cp));
    EXPECT_EQ(ToUpper(c.Cp), c.Upper);
    EXPECT_EQ(ToLower(c.Cp), c.Lower);
    EXPECT_EQ(ToTitle(c.Cp), c.Title);
  }
}

// On every character KOI8-R has, the Unicode case is the editor's KOI8-R case.
TEST(Case, AgreesWithKoi8Case) {
  // Bytes below 0x20 are left out. UpCase and LowCase act on KOI8-R bytes, and CellGlyph carries
  // both sides into Unicode.
  for (int b = 0x20; b < 0x100; ++b) {
    const auto c = static_cast<uint8_t>(b);
    EXPECT_EQ(ToUpper(CellGlyph(c)), CellGlyph(UpCase(c))) << b;
    EXPECT_EQ(ToLower(CellGlyph(c)), CellGlyph(LowCase(c))) << b;
  }
}

TEST(Case, WholeTexts) {
  struct Case {
    std::u32string Text, Lower, Upper;
  };
  // Σ lowers to ς where it ends a word, before a space, a period or the end, even with a mark
  // after it. Anywhere else it lowers to σ.
  const Case cases[] = {
      {U"ΟΔΟΣ", U"οδος", U"ΟΔΟΣ"},
      {U"ΣΟΦΙΑ", U"σοφια", U"ΣΟΦΙΑ"},
      {U"ΟΔΟΣ ΣΟΦΙΑΣ.", U"οδος σοφιας.", U"ΟΔΟΣ ΣΟΦΙΑΣ."},
      {U"Σ", U"σ", U"Σ"},
      {U"ΑΣ\u0301Α", U"ασ\u0301α", U"ΑΣ\u0301Α"},
      {U"ΑΣ\u0301", U"ας\u0301", U"ΑΣ\u0301"},
      {U"Ёлка и ёж", U"ёлка и ёж", U"ЁЛКА И ЁЖ"},
      {U"straße", U"straße", U"STRAẞE"},  // one character each way
  };
  for (const Case& c : cases) {
    std::u32string lower = c.Text, upper = c.Text;
    // Both calls change the text in place.
    LowerCaseText(lower);
    UpperCaseText(upper);
    EXPECT_EQ(lower, c.Lower);
    EXPECT_EQ(upper, c.Upper);
  }
}

TEST(Classes, Table) {
  struct Case {
    char32_t Cp;
    bool Letter, Digit, Word;
  };
  // Decimal digits of other scripts count as digits, while ² and Ⅻ are word characters without
  // being digits. Marks are word characters without being letters, and _ and - are neither.
  const Case cases[] = {
      {U'a', true, false, true},     {U'Я', true, false, true},     {U'ё', true, false, true},
      {U'ω', true, false, true},     {U'中', true, false, true},    {0x0627, true, false, true},
      {0x02B0, true, false, true},   {0x0301, false, false, true},  {0x0903, false, false, true},
      {U'7', false, true, true},     {0x0663, false, true, true},   {0xFF15, false, true, true},
      {U'²', false, false, true},    {U'Ⅻ', false, false, true},    {U'_', false, false, false},
      {U'-', false, false, false},   {U'«', false, false, false},   {U'—', false, false, false},
      {U' ', false, false, false},   {0xA0, false, false, false},   {U'€', false, false, false},
      {0x200D, false, false, false}, {0xDC80, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.Cp));
    EXPECT_EQ(IsLetter(c.Cp), c.Letter);
    EXPECT_EQ(IsDigit(c.Cp), c.Digit);
    EXPECT_EQ(IsWordCharacter(c.Cp), c.Word);
    // Among the table's entries, only the two marks are expected to satisfy IsMark.
    EXPECT_EQ(IsMark(c.Cp), c.Cp == 0x0301 || c.Cp == 0x0903);
  }
  // Every KOI8-R letter is a letter.
  for (int b = 0xC0; b < 0x100; ++b) EXPECT_TRUE(IsLetter(CellGlyph(static_cast<uint8_t>(b))));
  // The lowercase and capital Yo, which sit outside the 0xC0 to 0xFF range covered by the loop
  // above.
  EXPECT_TRUE(IsLetter(CellGlyph(0xA3)) && IsLetter(CellGlyph(0xB3)));
}

}  // namespace
}  // namespace vesk
