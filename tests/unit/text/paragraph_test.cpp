/*
 * Checks paragraph reflow, one-line right justification, TAB expansion and the line-length prompt
 * against the start-up editor that test::TextEditor builds. Para gives that editor a left margin
 * and a right margin. It sets the first tab stop and lets ComputeTabStops derive the rest. It then
 * puts the cursor at the left margin, so each format call starts there. The reflow table checks
 * the whole text and the cursor line after one call. Other tests cover a second call, the restore
 * ring, and a random check that no non-blank character is lost or moved out of order.
 */
#include "text/paragraph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/messages.h"
#include "support/text_fixture.h"

namespace vesk {
namespace {

using Text = std::vector<std::string>;

// Keys queued on the console to end an answer to the SetFormatLength prompt, read there as Enter
// and Esc.
constexpr uint32_t kEnter = 0x00001C0D;
constexpr uint32_t kEsc = 0x0000011B;

// Order matters: TabStops[1] must hold the left margin before ComputeTabStops runs, because the
// indent follows from it (left 3 gives an indent of 10 blanks). The cursor column is set last, so
// formatting starts at that margin.
struct Para : test::TextEditor {
  explicit Para(const Text& lines, int right, int left = 1) : TextEditor(lines) {
    Ed.Text.TabStops[1] = left;
    ComputeTabStops(Ed);  // the paragraph indent is 8 further
    Ed.Text.RightMargin = right;
    Ed.Cursor.CursorColumn = left;
  }
  void Format(bool justify) {
    if (justify)
      FormatRightJustify(Ed);
    else
      FormatNoJustify(Ed);
  }
};

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// One reflow check: Right and Left are the margins, and CursorAfter is the line the cursor must
// reach; the cursor column is always expected back at Left.
struct ReflowCase {
  const char* Name;
  Text In;
  int Right;
  int Left;
  bool Justify;
  Text Out;
  int CursorAfter;
};

TEST(FormatParagraph, Reflows) {
  // Worked example, first case: at margin 30, the 8-blank indent plus "alpha beta gamma delta"
  // (22) fills exactly 30 columns. "epsilon zeta eta theta iota" is 27, and adding " kappa" would
  // make 33. The justified case spreads those 3 missing columns over the first three gaps.
  const ReflowCase cases[] = {
      {"three short lines become as few as fit",
       {"alpha beta", "gamma   delta epsilon", "zeta eta theta iota kappa lambda mu nu", "",
        "next"},
       30,
       1,
       false,
       {Blanks(8) + "alpha beta gamma delta", "epsilon zeta eta theta iota", "kappa lambda mu nu",
        "", "next"},
       4},
      {"right justified: all but the last line end at the margin",
       {"alpha beta", "gamma   delta epsilon", "zeta eta theta iota kappa lambda mu nu", ""},
       30,
       1,
       true,
       {Blanks(8) + "alpha beta gamma delta", "epsilon  zeta  eta  theta iota",
        "kappa lambda mu nu", ""},
       4},
      {"a long line is split at the margin",
       {Blanks(8) + "one two three four five six seven eight nine ten", "x", ""},
       20,
       1,
       false,
       {Blanks(8) + "one two", "three four five six", "seven eight nine ten", "x", ""},
       5},
      {"the paragraph's last line is left as long as it is",
       {Blanks(8) + "one two three four five six", ""},
       20,
       1,
       false,
       {Blanks(8) + "one two three four five six", ""},
       2},
      {"a word longer than the line stays whole",
       {"a supercalifragilistic b", "c", ""},
       12,
       1,
       false,
       {Blanks(8) + "a", "supercalifragilistic b", "c", ""},
       4},
      {"a TAB at the left margin begins a paragraph of its own",
       {"one", "two", "\tthree", "four"},
       40,
       1,
       false,
       {Blanks(8) + "one two", "\tthree", "four"},
       2},
      {"a line at the paragraph indent is not joined",
       {"one", Blanks(8) + "two"},
       40,
       1,
       false,
       {Blanks(8) + "one", Blanks(8) + "two"},
       2},
      {"left margin 3",
       {"one two", "three four five six", "seven", ""},
       20,
       3,
       false,
       {Blanks(10) + "one two", "  three four five", "  six seven", ""},
       4},
      {"the cursor below the paragraph finds the next one",
       {"a", "", "", "b c", "d"},
       20,
       1,
       false,
       {"a", "", "", Blanks(8) + "b c d"},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Para p(c.In, c.Right, c.Left);
    if (std::string(c.Name).find("cursor below") != std::string::npos) p.Ed.Cursor.CurrentLine = 2;
    p.Format(c.Justify);
    EXPECT_EQ(p.Lines(), c.Out);
    EXPECT_EQ(p.Ed.Cursor.CurrentLine, c.CursorAfter);
    EXPECT_EQ(p.Ed.Cursor.CursorColumn, c.Left);
  }
}

// A line ending one column before the margin, followed by a line of one or
// two characters: the join must not take the line's last character.
TEST(FormatParagraph, NeverDropsTheLastCharacterBeforeAShortLine) {
  for (std::string tail : {"x", "xy"}) {
    SCOPED_TRACE(tail);
    // Margin 10: the first line already reaches column 10, and "cdefghijk" ends at column 9, so "
    // x" would need columns 10 and 11; all three lines must come out unchanged.
    Para p({Blanks(8) + "ab", "cdefghijk", tail}, 10);
    p.Format(false);
    EXPECT_EQ(p.Lines(), (Text{Blanks(8) + "ab", "cdefghijk", tail}));
  }
}

TEST(FormatParagraph, TwiceFormatsTwoParagraphs) {
  Para p({"a b", "c", "", "d", "e", "", "f"}, 20);
  p.Format(false);
  EXPECT_EQ(p.Ed.Cursor.CurrentLine, 2);  // the blank line after the paragraph
  p.Format(false);
  EXPECT_EQ(p.Lines(), (Text{Blanks(8) + "a b c", "", Blanks(8) + "d e", "", "f"}));
  EXPECT_EQ(p.Ed.Cursor.CurrentLine, 4);
}

TEST(FormatParagraph, InsertModeAndTheRestoreRing) {
  Para p({"one   two", "three"}, 40);
  // Overwrite mode is set first, to check that formatting leaves the mode as it found it.
  p.Ed.Typing.InsertMode = false;
  p.Format(false);
  EXPECT_FALSE(p.Ed.Typing.InsertMode);
  EXPECT_FALSE(p.Ed.History.LineSaved);
  EXPECT_TRUE(p.Ed.Text.Modified);
  // The paragraph's first line as it was is the first line the ring received.
  EXPECT_EQ(p.Ed.History.RestoreRing[0].Str().substr(0, 9), "one   two");
}

TEST(FormatParagraph, KeepsEveryNonBlankCharacterInOrder) {
  std::mt19937 rng(20261216);
  // Drops only blanks, so line breaks and widened gaps don't count, but every letter and comma
  // does.
  auto nonBlank = [](const Text& lines) {
    std::string s;
    for (const auto& l : lines)
      for (char ch : l)
        if (ch != ' ') s += ch;
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    Text in;
    int count = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < count; ++i) {
      // Each line gets 0 to 2 leading blanks and 1 to 8 words, each one repeated letter 1 to 14
      // long, sometimes followed by a comma. With margins from 8 to 67, a word can be wider than
      // the line.
      std::string line(rng() % 3, ' ');
      int words = 1 + static_cast<int>(rng() % 8);
      for (int w = 0; w < words; ++w) {
        line += std::string(1 + rng() % 14, static_cast<char>('a' + rng() % 26));
        if (rng() % 5 == 0) line += ',';
        line += std::string(1 + rng() % 3, ' ');
      }
      in.push_back(line);
    }
    int right = 8 + static_cast<int>(rng() % 60);
    int left = rng() % 4 == 0 ? 3 : 1;
    bool justify = rng() % 2 == 0;
    SCOPED_TRACE(testing::Message() << "round " << round << " right " << right);
    Para p(in, right, left);
    p.Format(justify);
    ASSERT_EQ(nonBlank(p.Lines()), nonBlank(in));
  }
}

TEST(RightJustifyLine, WidensGapsFromTheLeft) {
  struct Case {
    const char* In;
    int Right;
    bool Done;
    const char* Out;
  };
  // Worked example: "a b c" is 5 columns, so margin 9 adds 4 blanks, 2 per gap. "a,b c" at 7 puts
  // both extra blanks in its only gap. A line with no gap returns false, and "a b" already at
  // margin 3 is done unchanged.
  const Case cases[] = {
      {"a b c", 9, true, "a   b   c"},
      {"ab cd ef", 10, true, "ab  cd  ef"},
      {"a,b c", 7, true, "a,b   c"},
      {"word", 10, false, ""},
      {"x", 10, false, ""},
      {"", 10, false, ""},
      {"a b", 3, true, "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    LineString w(c.In);
    int steps = 0;
    EXPECT_EQ(RightJustifyLine(w, c.Right, steps), c.Done);
    if (c.Done) {
      std::string got = w.Str();
      // Blanks stored past the text are trimmed before comparing.
      got.erase(got.find_last_not_of(' ') + 1);
      EXPECT_EQ(got, c.Out);
    }
  }
}

TEST(ExpandTabs, ExpandsToEveryEighthColumn) {
  std::string full = "\t" + std::string(250, 'x');
  struct Case {
    const char* Name;
    std::string In, Out;
  };
  // A TAB runs to the next stop at columns 9, 17 and so on: at column 2 it becomes 7 blanks, at
  // column 8 a single blank. The long lines grow from 251 to 258 and from 244 to 256 characters,
  // past 255, and are still expanded. In the control-byte case the TAB's blanks end the line and
  // Lines() trims them.
  const Case cases[] = {
      {"a TAB b", "a\tb", "a" + Blanks(7) + "b"},
      {"TAB at column 8", "1234567\tb", "1234567 b"},
      {"two TABs", "\tx\ty", Blanks(8) + "x" + Blanks(7) + "y"},
      {"a colour code's TAB too", std::string("ab\x01\x04\t", 5), std::string("ab\x01\x04", 4)},
      {"a long line has its TAB expanded too", full, Blanks(8) + std::string(250, 'x')},
      {"every TAB of a long line", "a\tb\t" + std::string(240, 'y'),
       "a" + Blanks(7) + "b" + Blanks(7) + std::string(240, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The TAB-free second line checks that other lines are left as they are.
    test::TextEditor t({c.In, "plain"});
    ExpandTabs(t.Ed);
    EXPECT_EQ(t.Lines(), (Text{c.Out, "plain"}));
    EXPECT_TRUE(t.Ed.Text.Modified);
    EXPECT_FALSE(t.Con.Showed(msg::TabsLeft));
  }
}

TEST(SetFormatLength, AsksUntilANumberFromTwoToTheAllocation) {
  test::TextEditor t({"x"});
  t.Con.Type("abc");
  t.Con.PushKey(kEnter);
  // Each answer is refused until "40": "abc" is not a number, 1 is below two, 255 is above the 254
  // the fixture allocates, and -5 is negative.
  for (const char* bad : {"1", "255", "-5"}) {
    t.Con.Type(bad);
    t.Con.PushKey(kEnter);
  }
  t.Con.Type("40");
  t.Con.PushKey(kEnter);
  EXPECT_TRUE(SetFormatLength(t.Ed));
  EXPECT_EQ(t.Ed.Text.RightMargin, 40);
  EXPECT_TRUE(t.Con.Showed(msg::LineLengthQuestion));

  // Esc and an empty answer both return false and keep the margin at 70.
  for (bool esc : {true, false}) {
    test::TextEditor u({"x"});
    u.Ed.Text.RightMargin = 70;
    u.Con.PushKey(esc ? kEsc : kEnter);
    EXPECT_FALSE(SetFormatLength(u.Ed));
    EXPECT_EQ(u.Ed.Text.RightMargin, 70);
  }
}

}  // namespace
}  // namespace vesk
