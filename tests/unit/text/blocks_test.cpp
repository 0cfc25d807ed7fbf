// Marking blocks from the keyboard and the block operations: copy, move,
// delete, indent, the jump to the block, and their overlap rules.

#include "text/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/session.h"
#include "support/text_fixture.h"
#include "text/box_extend.h"
#include "text/line_edits.h"

namespace vesk {
namespace {

using test::Numbered;
using test::Session;
using Lines = std::vector<std::string>;

// Line block first..last and box first..last line, first..last column.
struct Marks {
  // A zero field means unmarked, so a line-block case gives only the first two fields and leaves
  // the rest at 0.
  int LineFirst = 0, LineLast = 0;
  int BoxFirst = 0, BoxLast = 0, BoxLeft = 0, BoxRight = 0;
  // Defaulted equality lets EXPECT_EQ compare all six fields at once, and operator<< below prints
  // them when a check fails.
  bool operator==(const Marks&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Marks& m) {
  return os << "lines " << m.LineFirst << ".." << m.LineLast << " box " << m.BoxFirst << ".."
            << m.BoxLast << " columns " << m.BoxLeft << ".." << m.BoxRight;
}

// The braces follow Marks' field order: line block, then box lines, then box columns.
Marks MarksOf(const Editor& ed) {
  const BlockState& b = ed.Blocks;
  return {b.LineBlockFirst, b.LineBlockLast,  b.BoxFirstLine,
          b.BoxLastLine,    b.BoxFirstColumn, b.BoxLastColumn};
}

// Gives the expected text for a session started from Numbered(n), for checks where a move there
// and back must restore the original.
Lines NumberedLines(int n) {
  Lines lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

const char* BuildName(Build b) { return b == Build::A ? "build A" : "build B"; }

TEST(Marking, KeysMarkLineBlocksAndBoxes) {
  struct Case {
    const char* Keys;
    Marks Want;
  };
  const Case cases[] = {
      {"Alt+L Down Down Alt+L", {1, 3}},
      {"Down Down Alt+L Up Up Alt+L", {1, 3}},
      {"Alt+L Down Down Alt+L Up Alt+L", {1, 3}},  // a line inside changes nothing
      {"Right Right Alt+B Down Right Right Alt+B", {0, 0, 1, 2, 3, 5}},
      // Any corner: the second corner above and left of the first.
      {"Down Right Right Right Right Alt+B Up Home Alt+B", {0, 0, 1, 2, 1, 5}},
      {"Alt+B Down Right Right Alt+B Up Left Alt+B", {0, 0, 1, 2, 1, 3}},  // never shrinks
      {"Alt+L Down Alt+B", {1, 2}},                                        // Alt+B grows lines
      {"Alt+B Down Right Alt+B Down Alt+L", {1, 3}},                       // the box becomes lines
      {"Right Right Right Right Right Right Alt+E", {0, 0, 1, 1, 7, 17}},
      {"Right Right Right Right Right Right Shift+End", {0, 0, 1, 1, 7, 17}},
      {"Alt+L Down Alt+N", {0, 0, 2, 2, 3, 14}},  // the line's text, not its indent
      {"Right Right Right Right Right Right Right Alt+V", {0, 0, 1, 1, 7, 11}},
      {"Right Right Right Right Right Right Right Alt+X", {0, 0, 1, 1, 7, 11}},
      {"Right Right Right Right Right Right Right Alt+Z", {0, 0, 1, 1, 7, 10}},
      {"Alt+L Down Alt+L Alt+U", {}},
      {"Alt+B Down Alt+B Esc", {}},
      {"Shift+Down Shift+Down", {1, 3}},
      {"Shift+Right Shift+Right", {0, 0, 1, 1, 1, 3}},
  };
  // Each case runs on a fresh session under both builds, so no marks carry over from an earlier
  // case.
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Keys);
      Session s({.Variant = build, .Text = "alpha beta gamma\n  second line\nthird\n"});
      s.Keys(c.Keys);
      EXPECT_EQ(MarksOf(s.Ed()), c.Want);
      // No key in any case may end the session.
      EXPECT_FALSE(s.Ended());
    }
  }
}

TEST(Marking, BlocksFollowInsertedAndDeletedLines) {
  Session s({.Text = Numbered(10)});
  s.Keys("Down Down Alt+L Down Alt+L");  // lines 3..4
  s.Keys("Up Up Up F3");
  EXPECT_EQ(MarksOf(s.Ed()), (Marks{4, 5}));
  s.Keys("Ctrl+Y");
  EXPECT_EQ(MarksOf(s.Ed()), (Marks{3, 4}));
}

TEST(CopyLines, GoesAfterTheCursorLineUnlessTheCursorIsInside) {
  struct Case {
    const char* ToTarget;  // from the block's last line
    const char* Copy;
    Lines Want;
    Marks After;
  };
  const Lines untouched{"a", "b", "c", "d", "e"};
  const Case cases[] = {
      {"Down Down", "Alt+C", {"a", "b", "c", "d", "e", "b", "c"}, {}},
      {"", "Alt+C", {"a", "b", "c", "b", "c", "d", "e"}, {}},           // on the block's last line
      {"Up", "Alt+C", untouched, {2, 3}},                               // inside: overlap
      {"Up Up", "Alt+K", {"a", "b", "c", "b", "c", "d", "e"}, {4, 5}},  // mark stays on the source
      {"Down", "Alt+K", {"a", "b", "c", "d", "b", "c", "e"}, {2, 3}},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.ToTarget + " " + c.Copy);
      Session s({.Variant = build, .Text = "a\nb\nc\nd\ne\n"});
      s.Keys("Down Alt+L Down Alt+L");
      // An empty ToTarget skips the Keys call.
      if (*c.ToTarget) s.Keys(c.ToTarget);
      s.Keys(c.Copy);
      EXPECT_EQ(s.Lines(), c.Want);
      EXPECT_EQ(MarksOf(s.Ed()), c.After);
    }
  }
}

TEST(MoveLines, TenToTwelveGoAfterLineThree) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session s({.Variant = build, .Text = Numbered(15)});
    s.Keys("F4");
    s.Type("10");
    s.Keys("Enter Alt+L Down Down Alt+L");
    s.Keys("F4");
    s.Type("3");
    s.Keys("Enter Alt+M");
    EXPECT_EQ(s.Lines(), (Lines{"line 1", "line 2", "line 3", "line 10", "line 11", "line 12",
                                "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
                                "line 13", "line 14", "line 15"}));
    EXPECT_EQ(MarksOf(s.Ed()), Marks{});
    EXPECT_EQ(s.Line(), 3);
    // And back down, below the block.
    s.Keys("Down Alt+L Down Down Alt+L Down Down Down Down Down Down Alt+M");
    EXPECT_EQ(s.Lines(), NumberedLines(15));
  }
}

TEST(DeleteLines, TwentyLinesLeaveTheLastSixteenInTheRestoreRing) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session s({.Variant = build, .Text = Numbered(30)});
    s.Keys("F4");
    s.Type("5");
    s.Keys("Enter Alt+L F4");
    s.Type("24");
    s.Keys("Enter Alt+L Alt+G");
    ASSERT_EQ(s.Lines().size(), 10u);
    EXPECT_EQ(s.Lines()[4], "line 25");
    EXPECT_EQ(MarksOf(s.Ed()), Marks{});
    s.Keys("Ctrl+Home");
    for (int i = 0; i < 17; ++i) s.Keys("Alt+R");
    // Newest first, each above the one before: lines 9..24, then the oldest
    // again (the ring holds nothing older).
    const Lines got = s.Lines();
    EXPECT_EQ(got[0], "line 24");
    for (int i = 1; i <= 16; ++i)
      EXPECT_EQ(got[static_cast<size_t>(i)], "line " + std::to_string(8 + i));
  }
}

TEST(DeleteLines, DelAnswersOneAsAltGDoes) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session s({.Variant = build, .Text = "abc\ndef\nghi\n"});
    s.Keys("Alt+L Down Alt+L Del 1");
    EXPECT_EQ(s.Lines(), (Lines{"ghi"}));
    s.Keys("Alt+L Alt+G");
    // Deleting the only remaining line leaves a single empty line, not an empty text.
    EXPECT_EQ(s.Lines(), (Lines{""})) << "the text keeps one blank line";
  }
}

// Going by kMarkRightBox's columns, End puts the cursor at column 11, just past the tenth
// character, so three Lefts reach column 8.
constexpr const char* kGrid = "0123456789\nabcdefghij\nABCDEFGHIJ\n";
// Box over lines 1..2, columns 2..4 ("123", "bcd").
constexpr const char* kMarkBox = "Right Alt+B Down Right Right Alt+B";
// Box over lines 1..2, columns 8..10 ("789", "hij").
constexpr const char* kMarkRightBox = "End Left Left Left Alt+B Down End Left Alt+B";

TEST(Boxes, CopyAndMoveToTheCursor) {
  struct Case {
    const char* Name;
    const char* Mark;
    const char* Keys;  // from the last corner to the target, and the command
    Lines Want;
    Marks After;
  };
  const Marks box{0, 0, 1, 2, 2, 4};
  const Lines grid{"0123456789", "abcdefghij", "ABCDEFGHIJ"};
  const Case cases[] = {
      {"copy below, new line added",
       kMarkBox,
       "Down Right Right Alt+C",
       {"0123456789", "abcdefghij", "ABCDE123FGHIJ", "     bcd"},
       {}},
      {"copy into the box's lines left of it",
       kMarkBox,
       "Up Home Alt+C",
       {"1230123456789", "bcdabcdefghij", "ABCDEFGHIJ"},
       {}},
      {"copy onto the box", kMarkBox, "Up Left Alt+C", grid, box},
      {"copy keeping the mark",
       kMarkBox,
       "Up Home Alt+K",
       {"1230123456789", "bcdabcdefghij", "ABCDEFGHIJ"},
       {0, 0, 1, 2, 5, 7}},
      {"copy over lines the box shares",
       kMarkRightBox,
       "Home Alt+C",
       {"0123456789", "789abcdefghij", "hijABCDEFGHIJ"},
       {}},
      {"copy in overwrite mode",
       kMarkBox,
       "Down Home Ins Alt+C",
       {"0123456789", "abcdefghij", "123DEFGHIJ", "bcd"},
       {}},
      {"one-line box copied to another line",
       "Right Alt+B Right Right Alt+B",
       "Down Down Home Alt+C",
       {"0123456789", "abcdefghij", "123ABCDEFGHIJ"},
       {}},
      {"one-line box copied into itself",
       "Right Alt+B Right Right Alt+B",
       "Left Alt+C",
       grid,
       {0, 0, 1, 1, 2, 4}},
      {"move right along its lines",
       kMarkBox,
       "Up End Left Left Left Alt+M",
       {"0456123789", "aefgbcdhij", "ABCDEFGHIJ"},
       {}},
      {"move left along its lines",
       kMarkBox,
       "Up Home Alt+M",
       {"1230456789", "bcdaefghij", "ABCDEFGHIJ"},
       {}},
      {"move into itself", kMarkBox, "Up Left Alt+M", grid, box},
      {"move elsewhere",
       kMarkBox,
       "Down End Alt+M",
       {"0456789", "aefghij", "ABCDEFGHIJ123", "          bcd"},
       {}},
      {"move onto the box", kMarkBox, "Left Alt+M", grid, box},
      {"move to lines the box shares",
       kMarkRightBox,
       "Home Alt+M",
       {"0123456", "789abcdefg", "hijABCDEFGHIJ"},
       {}},
      {"one-line box moved to another line",
       "Right Alt+B Right Right Alt+B",
       "Down Down Home Alt+M",
       {"0456789", "abcdefghij", "123ABCDEFGHIJ"},
       {}},
      {"delete", kMarkBox, "Alt+G", {"0456789", "aefghij", "ABCDEFGHIJ"}, {}},
  };
  // Each case runs on a fresh grid under both builds.
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Name);
      Session s({.Variant = build, .Text = kGrid});
      s.Keys(c.Mark);
      s.Keys(c.Keys);
      EXPECT_EQ(s.Lines(), c.Want);
      EXPECT_EQ(MarksOf(s.Ed()), c.After);
    }
  }
}

TEST(Boxes, MessagesStopTheOperation) {
  test::TextEditor t({"0123456789", "abcdefghij"});
  // With nothing marked, DeleteBlock shows NoBlock and sets ErrorFlag to 1.
  DeleteBlock(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::NoBlock));
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);

  // Clearing the messages means the next Showed checks only what the following call writes.
  t.Con.MessageRows.clear();
  t.Ed.Cursor.CursorColumn = 2;
  ExtendBox(t.Ed, 2);
  t.Ed.Cursor.CurrentLine = 2;
  ExtendBox(t.Ed, 4);
  t.Ed.Cursor.CursorColumn = 3;
  MoveBlock(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::BadOverlap));
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
  EXPECT_EQ(t.Lines(), (Lines{"0123456789", "abcdefghij"}));

  // Indent and unindent want a line block.
  t.Con.MessageRows.clear();
  // Only a box is marked, so IndentBlock reports NoBlock.
  IndentBlock(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::NoBlock));
  EXPECT_EQ(t.Lines(), (Lines{"0123456789", "abcdefghij"}));
}

TEST(Boxes, ARowPastTheOldLineLengthMakesTheLineLonger) {
  const std::string full(250, 'x');
  test::TextEditor t({"abcdefgh", full});
  ExtendBox(t.Ed, 1);
  t.Ed.Cursor.CurrentLine = 2;
  ExtendBox(t.Ed, 8);
  t.Ed.Cursor.CurrentLine = 1;
  t.Ed.Cursor.CursorColumn = 200;
  CopyBlock(t.Ed);
  EXPECT_FALSE(t.Con.Showed(msg::BlockTooWide));
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
  EXPECT_EQ(t.Lines(), (Lines{"abcdefgh" + std::string(191, ' ') + "abcdefgh",
                              full.substr(0, 199) + "xxxxxxxx" + full.substr(199)}));
}

TEST(Indent, AddsOrTakesOneCharacterAtColumnOne) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session s({.Variant = build, .Text = "abc\n def\nx\n"});
    // Alt+Ins puts one blank at column 1 of each block line, and "x" outside the block is
    // untouched.
    s.Keys("Alt+L Down Alt+L Alt+Ins");
    EXPECT_EQ(s.Lines(), (Lines{" abc", "  def", "x"}));
    s.Keys("Alt+Del Alt+Del");
    EXPECT_EQ(s.Lines(), (Lines{"bc", "def", "x"})) << "a letter at column 1 goes too";
    EXPECT_EQ(MarksOf(s.Ed()), (Marks{1, 2}));
  }
}

TEST(WhereBlock, PutsTheBlocksFirstLineOnTop) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session s({.Variant = build, .Text = Numbered(60)});
    s.Keys("F4");
    s.Type("40");
    s.Keys("Enter Right Alt+B Down Alt+B PgUp PgUp");
    const int before = s.Line();
    s.Keys("Alt+/");
    EXPECT_EQ(s.Line(), 40);
    EXPECT_EQ(s.Ed().Cursor.TopLine, 40);
    s.Keys("Ctrl+F3");
    // Ctrl+F3 goes back to the line the cursor was on before Alt+/.
    EXPECT_EQ(s.Line(), before) << "the jump is remembered";
  }
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST(CopyBoxKeepingTheMark, TheMarkFollowsTextAWrapPushedIntoItsLine) {
  struct Case {
    const char* Line2;
    int Left, Right;  // the box on line 2
    Lines Want;
  };
  // The one-line copy typed at the end of line 1 wraps into line 2, in
  // front of the box: after the last character typed, or before it.
  const Case cases[] = {
      {"xy zz", 4, 5, {"aaaa bbbb cccc", "ddddzz xy zz"}},
      {"xy zzz", 4, 6, {"aaaa bbbb cccc", "ddddzzz xy zzz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line2);
    test::TextEditor t({"aaaa bbbb cccc dddd", c.Line2});
    t.Ed.Text.RightMargin = 20;
    t.Ed.Cursor.CurrentLine = 2;
    ExtendBox(t.Ed, c.Left);
    ExtendBox(t.Ed, c.Right);
    // The text under the box before the copy; columns are 1-based, so it starts at Left - 1.
    const std::string boxed = t.Line(2).substr(static_cast<size_t>(c.Left - 1),
                                               static_cast<size_t>(c.Right - c.Left + 1));
    t.Ed.Cursor.CurrentLine = 1;
    t.Ed.Cursor.CursorColumn = 20;
    CopyBlockCommand(t.Ed, true);
    ASSERT_EQ(t.Lines(), c.Want);
    const BlockState& b = t.Ed.Blocks;
    // The mark must survive the copy and still cover the same text in its new columns.
    ASSERT_GT(b.BoxFirstColumn, 0);
    EXPECT_EQ(t.Line(2).substr(static_cast<size_t>(b.BoxFirstColumn - 1),
                               static_cast<size_t>(b.BoxLastColumn - b.BoxFirstColumn + 1)),
              boxed);
  }
}

TEST(MoveBox, AOneLineBoxIsCutOnlyWhenAllOfItWasTyped) {
  // Line 1 is one long word up to the margin: typing there is refused.
  const std::string word(20, 'w');
  struct Case {
    const char* Name;
    std::string Line1;
    Lines Want;
    bool Marked;
  };
  const Case cases[] = {
      {"room", "ab", {"abxyz", "04"}, false},
      {"no room", word, {word, "0xyz4"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TextEditor t({c.Line1, "0xyz4"});
    t.Ed.Text.RightMargin = 20;
    t.Ed.Text.TabStops[1] = 1;
    t.Ed.Cursor.CurrentLine = 2;
    ExtendBox(t.Ed, 2);
    ExtendBox(t.Ed, 4);
    t.Ed.Cursor.CurrentLine = 1;
    t.Ed.Cursor.CursorColumn = static_cast<int>(c.Line1.size()) + 1;
    MoveBlock(t.Ed);
    EXPECT_EQ(t.Lines(), c.Want);
    EXPECT_EQ(HasBlock(t.Ed), c.Marked);
  }
}

TEST(Boxes, ALineWithoutAllocationIsBlanks) {
  // An empty ring slot brought back is a line of allocation 0: a corner
  // there falls to column 0.
  test::TextEditor t({"abcdef", "ghijkl"});
  int n = 2;
  AddLine(t.Ed, 0, n);
  t.Ed.Cursor.CurrentLine = 2;
  ExtendBox(t.Ed, 1);
  t.Ed.Cursor.CurrentLine = 3;
  ExtendBox(t.Ed, 3);
  EXPECT_EQ(t.Ed.Blocks.BoxFirstColumn, 0);
  t.Ed.Cursor.CurrentLine = 1;
  t.Ed.Cursor.CursorColumn = 5;
  CopyBlock(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"abcd    ef", "     ghi", "ghijkl"}));
  t.Ed.Cursor.CursorColumn = 20;
  MoveBlock(t.Ed);
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
  EXPECT_EQ(t.Lines(), (Lines{"abcd    ef", "  ghi               ghi", "jkl"}))
      << "cut from lines 2..3, typed into lines 1..2";
}

}  // namespace
}  // namespace vesk
