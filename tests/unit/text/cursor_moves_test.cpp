// Cursor movement through the keys of both builds: lines, pages, columns,
// words, the ends of the file, scrolling, and the blocks the Shift forms mark.

#include "text/cursor_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "support/session.h"
#include "support/text_fixture.h"

namespace vesk {
namespace {

using test::Numbered;
using test::Session;
using Lines = std::vector<std::string>;

// Most tests loop over both builds and expect the same results from each; a test whose Session
// sets no Variant runs only once.
constexpr Build kBuilds[] = {Build::A, Build::B};

// Gives SCOPED_TRACE a label, so a failing expectation names the build it failed in.
const char* Name(Build b) { return b == Build::A ? "build A" : "build B"; }

TEST(PageMoves, PageDownAndUpOnATwentyTwoRowScreen) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Height = 22, .Text = Numbered(100)});
    // Every number below is derived from this step of 19, so the test stops here if the screen
    // height gives another value.
    ASSERT_EQ(s.Ed().Cursor.PageLines, 19);
    s.Keys("PgDn");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 20);
    EXPECT_EQ(s.Line(), 20);
    s.Keys("Down Down PgDn");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 39);
    EXPECT_EQ(s.Line(), 41);
    s.Keys("PgUp");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 20);
    EXPECT_EQ(s.Line(), 22);
    // Near the top the cursor keeps its screen row.
    s.Keys("PgUp PgUp");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 1);
    EXPECT_EQ(s.Line(), 3);
    // Near the end the last line becomes the top line.
    s.Keys("PgDn PgDn PgDn PgDn PgDn PgDn");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 100);
    EXPECT_EQ(s.Line(), 100);
  }
}

TEST(LineMoves, UpAndDownStopAtTheEnds) {
  Session s({.Text = "a\nb\nc\n"});
  s.Keys("Up");
  EXPECT_EQ(s.Line(), 1);
  s.Keys("Down Down Down Down");
  EXPECT_EQ(s.Line(), 3);
  EXPECT_EQ(s.Lines(), (Lines{"a", "b", "c"})) << "Down never adds a line";
}

// Calls LineDown directly on a bare fixture, with no keys, to check the message that the console
// records.
TEST(LineMoves, DownOnTheLastLineSaysHowToAddOne) {
  test::TextEditor t({"a", "b"});
  t.Ed.Cursor.CurrentLine = 2;
  LineDown(t.Ed);
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 2);
  EXPECT_TRUE(t.Con.Showed(msg::LastLine));
}

TEST(LineMoves, FourAndEightLineMovesStopAtTheEnds) {
  struct Case {
    const char* Keys;
    int From;
    int To;
  };
  const Case cases[] = {
      {"Alt+Up", 3, 1},    {"Alt+Up", 10, 6}, {"Alt+Down", 5, 9},  {"Alt+Down", 18, 20},
      {"Ctrl+Up", 20, 12}, {"Ctrl+Up", 5, 1}, {"Ctrl+Down", 1, 9}, {"Ctrl+Down", 17, 20},
  };
  for (Build build : kBuilds) {
    Session s({.Variant = build, .Text = Numbered(20)});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(Name(build)) + " " + c.Keys + " from " + std::to_string(c.From));
      // The session is shared across cases, so each case sets its start line directly instead of
      // depending on where the previous case left the cursor.
      s.Ed().Cursor.CurrentLine = c.From;
      s.Keys(c.Keys);
      EXPECT_EQ(s.Line(), c.To);
      EXPECT_TRUE(s.Ed().Blocks.LineBlockFirst == 0) << "no Shift, no block";
    }
  }
}

TEST(LineMoves, ShiftedMovesMarkAndShrinkALineBlock) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Text = Numbered(30)});
    s.Keys("Down Down Down Down Shift+Down");
    EXPECT_EQ(s.Line(), 6);
    EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 5);
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 6);
    s.Keys("Shift+Down Shift+Down");
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 8);
    // From byte 77, separator row 2 shows the size of the block 5..8, which is 4 lines.
    EXPECT_EQ(s.RowBytes(2).substr(77), " 4 ") << "the separator row counts the lines";
    s.Keys("Shift+Up");
    EXPECT_EQ(s.Line(), 7);
    EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 5);
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 7);
    // Four and eight lines at a time, line by line.
    s.Keys("Alt+Shift+Down");
    EXPECT_EQ(s.Line(), 11);
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 11);
    s.Keys("Ctrl+Shift+Down");
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 19);
    s.Keys("Ctrl+Shift+Up Alt+Shift+Up");
    EXPECT_EQ(s.Line(), 7);
    EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 5);
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 7);
    // Away from the block's ends a fresh block starts.
    s.Keys("Down Down Down Shift+Up");
    EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 9);
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 10);
  }
}

TEST(LineMoves, ShiftedVerticalMovesGrowABoxByLines) {
  Session s({.Text = Numbered(10)});
  s.Keys("Down Right Shift+Right");
  ASSERT_EQ(s.Ed().Blocks.BoxFirstLine, 2);
  s.Keys("Shift+Down Shift+Down");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstLine, 2);
  EXPECT_EQ(s.Ed().Blocks.BoxLastLine, 4);
  s.Keys("Shift+Up");
  EXPECT_EQ(s.Ed().Blocks.BoxLastLine, 3);
  EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 0);
}

TEST(ScreenMoves, TopBottomAndFileEndsKeepTheScreenRow) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Height = 22, .Text = Numbered(100)});
    s.Keys("PgDn Down Down Down");  // top 20, line 23, row 6
    s.Keys("Shift+Home");
    EXPECT_EQ(s.Line(), 20);
    s.Keys("Shift+Home");
    EXPECT_EQ(s.Line(), 39) << "the bottom row of the window";
    s.Keys("Ctrl+Del");
    EXPECT_EQ(s.Line(), 20);
    s.Keys("Down Down Down Ctrl+End");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 81);
    EXPECT_EQ(s.Line(), 84);
    s.Keys("Ctrl+Home");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 1);
    EXPECT_EQ(s.Line(), 4);
  }
}

// All ten lines fit on one screen, so Ctrl+End has no page to show. The test also expects no entry
// in the jump history.
TEST(ScreenMoves, FileBottomInATextShorterThanAPageDoesNothing) {
  Session s({.Text = Numbered(10)});
  s.Keys("Down Down Ctrl+End");
  EXPECT_EQ(s.Line(), 3);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 1);
  EXPECT_EQ(s.Ed().Cursor.PositionHistoryIndex, 0) << "no jump, nothing remembered";
}

TEST(ScreenMoves, ScrollingByOneLineKeepsTheCursorOnItsLine) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Height = 10, .Text = Numbered(40)});
    s.Keys("Down Down Ctrl+PgUp Ctrl+PgUp");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 3);
    EXPECT_EQ(s.Line(), 3);
    EXPECT_EQ(s.RowBytes(3).substr(0, 6), "line 3");
    s.Keys("Ctrl+PgUp");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 3) << "not past the cursor's line";
    // Three Ctrl+PgDn from top 3 give 2, then 1, and then nothing more. F5 then makes the cursor's
    // line the top line again.
    s.Keys("Ctrl+PgDn Ctrl+PgDn Ctrl+PgDn");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 1);
    EXPECT_EQ(s.Line(), 3);
    s.Keys("F5");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 3);
  }
}

TEST(ScreenMoves, ScrollingDownStopsWhenTheCursorIsOnTheBottomRow) {
  Session s({.Height = 10, .Text = Numbered(40)});
  s.Keys("PgDn Down Down Down Down Down Down Down");  // top 8, cursor on row 10
  ASSERT_EQ(s.Ed().Cursor.ScreenRow, 10);
  s.Keys("Ctrl+PgDn");
  EXPECT_EQ(s.Ed().Cursor.TopLine, 8);
}

TEST(GoToLine, JumpsToTheNumberedLineAndPutsItOnTop) {
  Session s({.Text = Numbered(100)});
  s.Keys("F4");
  // The first 23 bytes of row 2 must be the line-number prompt.
  EXPECT_EQ(s.RowBytes(2).substr(0, 23), msg::EnterLineNumber);
  s.Type("42");
  s.Keys("Enter");
  EXPECT_EQ(s.Line(), 42);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 42);
  EXPECT_EQ(s.Ed().Cursor.PositionHistory[1].Line, 1) << "the jump is remembered";
}

TEST(GoToLine, AsksAgainUntilTheAnswerIsANumber) {
  Session s({.Text = Numbered(100)});
  s.Keys("F4");
  s.Type("4x");
  s.Keys("Enter");
  // "4x" is not a number, so the prompt returns instead of moving the cursor.
  EXPECT_EQ(s.RowBytes(2).substr(0, 23), msg::EnterLineNumber) << "asked again";
  s.Type("7");
  s.Keys("Enter");
  EXPECT_EQ(s.Line(), 7);
}

TEST(GoToLine, EmptyCancelledZeroAndTooLargeAnswersStay) {
  struct Case {
    const char* Name;
    const char* Typed;
    const char* Ending;
    int History;  // index of the position ring afterwards
  };
  const Case cases[] = {
      {"empty", "", "Enter", 0},           {"cancelled", "12", "Esc", 0},
      {"zero", "0", "Enter", 0},           {"negative", "-3", "Enter", 0},
      {"past the end", "500", "Enter", 1}, {"far past the end", "99999999999999999999", "Enter", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = Numbered(20)});
    s.Keys("Down F4");
    s.Type(c.Typed);
    s.Keys(c.Ending);
    EXPECT_EQ(s.Line(), 2);
    EXPECT_EQ(s.Ed().Cursor.PositionHistoryIndex, c.History);
    EXPECT_FALSE(s.Ended());
  }
}

TEST(ColumnMoves, HomeVisitsFirstCharacterMarginAndColumnOne) {
  Session s({.Text = "    indented\n"});
  // In "    indented", the first Home from End stops at column 5, the first character. The next
  // Home goes to column 1, where the margin and column 1 are the same place, so a third Home stays
  // there.
  s.Keys("End Home");
  EXPECT_EQ(s.Column(), 5);
  s.Keys("Home");
  EXPECT_EQ(s.Column(), 1);
  s.Keys("Home");
  EXPECT_EQ(s.Column(), 1);

  // With a left margin of 3 the margin is a stop of its own.
  s.Ed().Text.TabStops[1] = 3;
  s.Keys("End Home");
  EXPECT_EQ(s.Column(), 5);
  s.Keys("Home");
  EXPECT_EQ(s.Column(), 3);
  s.Keys("Home");
  EXPECT_EQ(s.Column(), 1);
}

TEST(ColumnMoves, RightStopsOnePastTheAllocation) {
  // Lines of a text named x.7 are allocated 7 characters, as in the low-memory mode.
  Session s({.Text = "abc\n", .FileName = "x.7"});
  // Nine Rights stop at column 8, one past the 7 allocated characters. Left from there gives 7,
  // and Left at column 1 stays put.
  s.Keys("Right Right Right Right Right Right Right Right Right");
  EXPECT_EQ(s.Column(), 8);
  s.Keys("Left");
  EXPECT_EQ(s.Column(), 7);
  s.Keys("Home Left");
  EXPECT_EQ(s.Column(), 1);
}

TEST(ColumnMoves, EndGoesPastTheText) {
  Session s({.Text = "some text   \n"});
  // End stops at column 10, one past "some text"; the three trailing blanks are not counted.
  s.Keys("End");
  EXPECT_EQ(s.Column(), 10);
}

TEST(ColumnMoves, TabStopsForwardAndBack) {
  Session s({.Text = "x\n"});
  // The stops are 8 apart, so Tab from 1 gives 9, and two more give 17 and 25. After two Rights
  // (column 27), Shift+Tab goes back to 25 and then to 17.
  s.Keys("Tab");
  EXPECT_EQ(s.Column(), 9);
  s.Keys("Tab Tab");
  EXPECT_EQ(s.Column(), 25);
  s.Keys("Right Right Shift+Tab");
  EXPECT_EQ(s.Column(), 25);
  s.Keys("Shift+Tab");
  EXPECT_EQ(s.Column(), 17);
  EXPECT_EQ(s.Lines(), (Lines{"x"})) << "Tab inserts nothing";
  s.Keys("Home Shift+Tab");
  EXPECT_EQ(s.Column(), 1);

  // At or past the last stop (249) Tab does nothing.
  s.Ed().Cursor.CursorColumn = 249;
  s.Keys("Tab");
  EXPECT_EQ(s.Column(), 249);
  s.Ed().Cursor.CursorColumn = 252;
  s.Keys("Tab");
  EXPECT_EQ(s.Column(), 252);
}

TEST(ColumnMoves, WideTabsNeverTakeTheCursorPastTheLongestLine) {
  // Tab width 9: the stops run 1, 10, .. 280.
  Session s({.Text = "x\n", .Options = {"-W", "-T9"}});
  // With width 9 the stops are 1 + 9·k, so index 32 holds 1 + 9·31 = 280. From 254 the next stop,
  // 262, lies past the end of a line, and Tab is expected to stay at 254.
  ASSERT_EQ(s.Ed().Text.TabStops[32], 280);
  s.Ed().Cursor.CursorColumn = 254;
  s.Keys("Tab");
  EXPECT_EQ(s.Column(), 254);
}

TEST(WordMoves, WordRightAndLeft) {
  struct Case {
    const char* Name;
    const char* Line;
    int From;
    const char* Keys;
    int To;
  };
  // Examples: in "alpha, beta", Ctrl+Right from 1 skips the comma and the blank and lands on 'b'
  // at column 8. In "alpha beta", Ctrl+Left from 11 (past the text) stops at 7, the start of
  // "beta".
  const Case cases[] = {
      {"right to the next word", "alpha beta gamma", 1, "Ctrl+Right", 7},
      {"right over delimiters", "alpha, beta", 1, "Ctrl+Right", 8},
      {"right from the last word to the end", "alpha beta", 8, "Ctrl+Right", 11},
      {"right past the end stays", "alpha", 9, "Ctrl+Right", 9},
      // From inside a word the scan lands on the start of the word before.
      {"left from inside a word", "alpha beta", 9, "Ctrl+Left", 1},
      {"left from a word start to the word before", "alpha beta", 7, "Ctrl+Left", 1},
      {"left from after the last word", "alpha beta", 11, "Ctrl+Left", 7},
      {"left at column 1 stays", "alpha", 1, "Ctrl+Left", 1},
      {"jump right lands on the next word", "alpha beta gamma", 2, "Alt+Right", 7},
      {"jump left lands on the word before", "alpha beta gamma", 13, "Alt+Left", 7},
  };
  for (Build build : kBuilds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(Name(build)) + ": " + c.Name);
      Session s({.Variant = build, .Text = std::string(c.Line) + "\n"});
      s.Ed().Cursor.CursorColumn = c.From;
      s.Keys(c.Keys);
      EXPECT_EQ(s.Column(), c.To);
      // No Shift, so none of the word moves may open a box.
      EXPECT_EQ(s.Ed().Blocks.BoxFirstLine, 0);
    }
  }
}

TEST(WordMoves, ShiftedWordMovesMarkABoxByWords) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Text = "alpha beta gamma\n"});
    // Ctrl+Shift+Right from column 1 reaches 7 and boxes columns 1..6, ending one before the
    // cursor. A second press reaches 12 and extends the box to column 11.
    s.Keys("Ctrl+Shift+Right");
    EXPECT_EQ(s.Column(), 7);
    EXPECT_EQ(s.Ed().Blocks.BoxFirstLine, 1);
    EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 1);
    EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 6);
    s.Keys("Ctrl+Shift+Right");
    EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 11);
    // End goes to column 17. Ctrl+Shift+Left then lands on 12, the start of "gamma", and the box
    // still starts at column 1.
    s.Keys("End Ctrl+Shift+Left");
    EXPECT_EQ(s.Column(), 12);
    EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 1);
  }
}

TEST(CharMoves, ShiftedArrowsGrowAndShrinkABox) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Text = "abcdefgh\n"});
    // From column 5, two Shift+Rights give cursor 7 and box 5..7. Shift+Left then shrinks the box
    // to 5..6, and two more cross the start of the box, leaving cursor 4 and box 4..5.
    s.Keys("Right Right Right Right Shift+Right Shift+Right");
    EXPECT_EQ(s.Column(), 7);
    EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 5);
    EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 7);
    s.Keys("Shift+Left");
    EXPECT_EQ(s.Column(), 6);
    EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 6);
    s.Keys("Shift+Left Shift+Left");
    EXPECT_EQ(s.Column(), 4);
    EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 4);
    EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 5);
  }
}

TEST(CharMoves, ShiftedArrowRightReplacesALineBlockByABox) {
  Session s({.Text = "one\ntwo\n"});
  s.Keys("Shift+Down Shift+Right");
  EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 0);
  EXPECT_EQ(s.Ed().Blocks.BoxFirstLine, 2);
}

TEST(CharMoves, ShiftRightAtTheEndOfAFullLineKeepsTheBoxOnTheLine) {
  // A line of 255 characters puts End at column 256. Five Shift+Rights must neither move the
  // cursor nor take the box past column 255.
  Session s({.Text = std::string(255, 'x') + "\n"});
  s.Keys("End");
  ASSERT_EQ(s.Column(), 256);
  for (int i = 0; i < 5; ++i) s.Keys("Shift+Right");
  EXPECT_EQ(s.Column(), 256);
  EXPECT_LE(s.Ed().Blocks.BoxLastColumn, 255);
}

TEST(EnterMove, GoesToTheNextLineAndAddsOneOnlyAtTheEnd) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Text = "first line\nsecond\n"});
    s.Keys("Right Right Enter");
    EXPECT_EQ(s.Line(), 2);
    EXPECT_EQ(s.Column(), 1);
    EXPECT_EQ(s.Lines(), (Lines{"first line", "second"})) << "Enter never splits";
    s.Keys("End Enter");
    EXPECT_EQ(s.Line(), 3);
    EXPECT_EQ(s.Lines(), (Lines{"first line", "second", ""}));
  }
}

TEST(EnterMove, AfterCtrlQEnterTypesTheCollectedCode) {
  Session s({.Text = "ab\ncd\n"});
  // These fields are set directly to the state a Ctrl+Q entry leaves, and the following Enter must
  // type that code instead of moving.
  s.Ed().Typing.LiteralPending = true;
  s.Ed().Typing.LiteralCode = 196;
  // The cursor is at column 2, so byte 196 goes in between 'a' and 'b', and the pending flag is
  // cleared.
  s.Keys("Right Enter");
  EXPECT_EQ(s.Lines()[0],
            "a\xC4"
            "b");
  EXPECT_FALSE(s.Ed().Typing.LiteralPending);
  // A vertical line character goes on downwards.
  s.Ed().Typing.LiteralPending = true;
  s.Ed().Typing.LiteralCode = 0x81;
  s.Keys("Enter");
  EXPECT_EQ(s.Lines()[0],
            "a\xC4\x81"
            "b");
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 3);
}

TEST(EnterMove, PastedLinesArriveWhole) {
  Session s({.Text = "\n"});
  // Typed-ahead keys behave differently from single keys. Enter on the last line appends a line,
  // and Tab after "cd" (column 3) fills with blanks up to column 9, where "e" lands; the Tab key
  // alone inserts nothing.
  s.TypeAhead("a b Enter c d Tab e Enter f");
  EXPECT_EQ(s.Lines(), (Lines{"ab", "cd      e", "f"}));
}

TEST(WindowKeeping, TypingPastTheScreenEdgeShiftsHalfAScreen) {
  Session s({.Text = std::string(99, 'x') + "\n"});
  s.Keys("End");
  // End on 99 characters puts the cursor at column 100, which is expected to show as a shift of 40
  // plus screen column 60.
  EXPECT_EQ(s.Ed().Cursor.HorizontalShift, 40);
  EXPECT_EQ(s.Ed().Cursor.ScreenColumn, 60);
  EXPECT_EQ(s.Con().CursorColumn(), 60);
  s.Keys("Home");
  EXPECT_EQ(s.Ed().Cursor.HorizontalShift, 0);

  Session j({.Text = std::string(99, 'x') + "\n", .Options = {"-W", "-J"}});
  j.Keys("End");
  // With -J the same column 100 is split as a shift of 20 plus screen column 80.
  EXPECT_EQ(j.Ed().Cursor.HorizontalShift, 20);
  EXPECT_EQ(j.Ed().Cursor.ScreenColumn, 80);
}

}  // namespace
}  // namespace vesk
