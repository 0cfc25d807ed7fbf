// Typing: insert and overwrite, the new line for a blank past the standard
// length, word wrap with its fresh-line and list-marker rules, refused
// characters, the box that moves with the text, and the two mode switches.
// Texts named x.40 have a standard length and right margin of 40.

#include "text/typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/session.h"
#include "support/text_fixture.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST(Typing, InsertsAndOverwritesAtTheCursor) {
  Session s({.Text = "abc\n"});
  // In insert mode X goes between a and b, and the cursor moves to 3.
  s.Keys("Right");
  s.Type("X");
  EXPECT_EQ(s.Lines(), (Lines{"aXbc"}));
  EXPECT_EQ(s.Column(), 3);
  // After Ins the editor overwrites, so "YZ" replaces "bc" instead of pushing it right.
  s.Keys("Ins");
  EXPECT_FALSE(s.Ed().Typing.InsertMode);
  EXPECT_FALSE(s.Con().InsertShape()) << "the terminal cursor shows the mode";
  s.Type("YZ");
  EXPECT_EQ(s.Lines(), (Lines{"aXYZ"}));
  // At the end the blank under the cursor is replaced: the line grows by one.
  s.Type("!");
  EXPECT_EQ(s.Lines(), (Lines{"aXYZ!"}));
  EXPECT_EQ(s.Column(), 6);
  s.Keys("Ins");
  EXPECT_TRUE(s.Con().InsertShape());
}

TEST(Typing, TypedTextCanBeRestored) {
  Session s({.Text = "first\nsecond\n"});
  s.Keys("Down End");
  s.Type("ab");
  // Alt+BackSpace takes back only the last typed character. Shift+F10 then drops "a" and "xyz"
  // alike, back to the line as the cursor found it, yet Modified stays true.
  s.Keys("Alt+BackSpace");
  EXPECT_EQ(s.Lines()[1], "seconda") << "the last change undone";
  s.Type("xyz");
  s.Keys("Shift+F10");
  EXPECT_EQ(s.Lines()[1], "second") << "as the line was when the cursor came";
  EXPECT_TRUE(s.Ed().Text.Modified);
}

TEST(Typing, ABurstOfTypedTextArrivesWhole) {
  Session s({.Text = "\n", .FileName = "x.40"});
  // Builds 200 characters of words and blanks, then sends them in one type-ahead burst as key
  // names, with "Space" for a blank.
  std::string text;
  while (text.size() < 200) text += "word" + std::to_string(text.size() % 7) + " ";
  text.resize(200);
  std::string names;
  for (char c : text) names += (c == ' ' ? std::string("Space") : std::string(1, c)) + " ";
  s.TypeAhead(names);
  std::string joined;
  for (const std::string& line : s.Lines()) joined += line + " ";
  // Blanks are removed on both sides because wrapping turns some blanks into line ends.
  auto squeeze = [](std::string t) {
    std::string out;
    for (char c : t)
      if (c != ' ') out += c;
    return out;
  };
  EXPECT_EQ(squeeze(joined), squeeze(text)) << "no typed character lost";
  // 200 characters need at least five lines of 40.
  EXPECT_GT(s.Lines().size(), 4u);
  for (const std::string& line : s.Lines()) EXPECT_LE(line.size(), 40u);
}

TEST(WordWrap, TheWordCrossingTheMarginMovesToANewLine) {
  Session s({.Text = "\n", .FileName = "x.40"});
  s.Type(Repeat('a', 35) + " bbbbbb");
  EXPECT_EQ(s.Lines(), (Lines{Repeat('a', 35), "bbbbbb"}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 7);
  s.Type(" more");
  EXPECT_EQ(s.Lines()[1], "bbbbbb more");
}

TEST(WordWrap, DefaultMarginWrapsPastColumn254) {
  Session s({.Text = Repeat('a', 240) + " " + Repeat('b', 13) + "\n"});
  s.Keys("End");
  s.Type("c");
  EXPECT_EQ(s.Lines(), (Lines{Repeat('a', 240), Repeat('b', 13) + "c"}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 15);
}

TEST(WordWrap, ALongWordIsNotWrappedAndTheLineReaches255) {
  Session s({.Text = " " + Repeat('a', 253) + "\n"});
  s.Keys("End");
  s.Type("b");
  EXPECT_EQ(s.Lines(), (Lines{" " + Repeat('a', 253) + "b"}));
  EXPECT_EQ(s.Column(), 256);
}

TEST(WordWrap, ContinuationLines) {
  struct Case {
    const char* Name;
    std::string Next;
    Lines Want;
  };
  const std::string first = Repeat('a', 35) + " bbb";
  // "ccc ddd" has room and takes the word in front of it. 38 c's would grow to 44 columns, so a
  // new line is inserted. An empty line and an 8-blank paragraph start are never joined.
  const Case cases[] = {
      {"a continuation line with room receives the word",
       "ccc ddd",
       {Repeat('a', 35), "bbbbb ccc ddd"}},
      {"a continuation line without room gets a fresh line in front",
       Repeat('c', 38),
       {Repeat('a', 35), "bbbbb", Repeat('c', 38)}},
      {"a blank line stays a separator", "", {Repeat('a', 35), "bbbbb", ""}},
      {"a paragraph start gets a fresh line in front",
       "        para",
       {Repeat('a', 35), "bbbbb", "        para"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = first + "\n" + c.Next + "\n", .FileName = "x.40"});
    s.Keys("End");
    s.Type("bb");
    EXPECT_EQ(s.Lines(), c.Want);
    EXPECT_EQ(s.Line(), 2);
    EXPECT_EQ(s.Column(), 6);
  }
}

TEST(WordWrap, WrappedTextContinuesUnderAListItem) {
  Session s({.Text = "3) " + Repeat('a', 30) + " bbbbb\n   continued\n", .FileName = "x.40"});
  s.Keys("End");
  s.Type("bb");
  EXPECT_EQ(s.Lines(), (Lines{"3) " + Repeat('a', 30), "   bbbbbbb continued"}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 11);
}

TEST(WordWrap, TypingInsideTheLineWrapsTheLastWordAndLeavesTheCursor) {
  Session s({.Text = "aaa " + Repeat('b', 30) + " cccc\n", .FileName = "x.40"});
  s.Keys("Right Right");
  s.Type("xx");
  EXPECT_EQ(s.Lines(), (Lines{"aaxxa " + Repeat('b', 30), "cccc"}));
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 5);
}

TEST(WordWrap, RestoringTheNewLineDoesNotBringTheOldLineThere) {
  Session s({.Text = "\n", .FileName = "x.40"});
  s.Type(Repeat('a', 35) + " bbbbb");
  ASSERT_EQ(s.Line(), 2);
  // Restoring the line the wrap created keeps both lines as the wrap left them.
  s.Keys("Shift+F10");
  EXPECT_EQ(s.Lines(), (Lines{Repeat('a', 35), "bbbbb"}));
}

TEST(WordWrap, TheLengthLimitationOffLetsTheLineGrow) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = Repeat('a', 35) + " bbb\n", .FileName = "x.40"});
    // Shift+Enter switches the length limitation off in both builds; SeparatorCell and the
    // attribute of screen row 2, column 1 change together.
    s.Keys("Shift+Enter");
    EXPECT_EQ(s.Ed().Screen.SeparatorCell, 0x0F91);
    EXPECT_EQ(s.Attr(2, 1), 0x0F) << "the separator row shows it";
    s.Keys("End");
    // With the limitation off, the line grows to 45 columns without wrapping. Esc-M switches it
    // back on, and Shift+Del switches it off again.
    s.Type("bbb cc");
    EXPECT_EQ(s.Lines(), (Lines{Repeat('a', 35) + " bbbbbb cc"}));
    s.Keys("Esc-M");
    EXPECT_EQ(s.Ed().Screen.SeparatorCell, 0x0791);
    EXPECT_EQ(s.Attr(2, 1), 0x07);
    s.Keys("Shift+Del");
    EXPECT_EQ(s.Ed().Screen.SeparatorCell, 0x0F91);
  }
}

TEST(BlankPastTheStandardLength, StartsTheNextLineInsteadOfTyping) {
  const std::string full = Repeat('a', 20) + " " + Repeat('b', 19);  // 40 characters
  Session s({.Text = full + "\n", .FileName = "x.40"});
  s.Keys("End");
  ASSERT_EQ(s.Column(), 41);
  s.Type(" ");
  EXPECT_EQ(s.Lines(), (Lines{full, ""}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 1);
  s.Type("next");
  EXPECT_EQ(s.Lines(), (Lines{full, "next"}));
}

TEST(BlankPastTheStandardLength, MovesOntoAContinuationLineThatHasRoom) {
  const std::string full = Repeat('a', 40);
  Session s({.Text = full + "\nword and more\n", .FileName = "x.40"});
  s.Keys("End");
  s.Type(" ");
  EXPECT_EQ(s.Lines(), (Lines{full, "word and more"}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 1);
}

TEST(RefusedCharacter, NoBlankToWrapAtChangesNothing) {
  const std::string full = Repeat('a', 40);
  Session s({.Text = full + "\n", .FileName = "x.40"});
  s.Keys("End");
  // 40 a's have no blank to wrap at, so the b is refused and the text stays unmodified.
  s.Type("b");
  EXPECT_EQ(s.Lines(), (Lines{full}));
  EXPECT_EQ(s.Column(), 41) << "the cursor stays";
  EXPECT_FALSE(s.Ed().Text.Modified);
}

TEST(RefusedCharacter, OverwriteKeepsTheCharacterUnderTheCursor) {
  // A format width below the standard length: a line of 35 characters
  // without a blank cannot take a character past column 30.
  const std::string line = Repeat('a', 4) + "X" + Repeat('a', 30);
  Session s({.Text = line + "\n", .FileName = "x.40"});
  // The format width of 30 is below the standard length of 40. In overwrite mode at column 5 the b
  // is refused, and the X under the cursor remains.
  s.Ed().Text.RightMargin = 30;
  s.Keys("Ins Right Right Right Right");
  s.Type("b");
  EXPECT_EQ(s.Lines(), (Lines{line}));
  EXPECT_EQ(s.Column(), 5);
}

TEST(LongLines, TypingIntoAFullLineMakesItLonger) {
  const std::string full = Repeat('a', 100) + " " + Repeat('b', 153) + "Z";  // 255 characters
  {
    Session s({.Text = full + "\n"});
    s.Keys("Home");
    s.Type("x");
    EXPECT_EQ(s.Lines(), (Lines{"x" + full}));
    EXPECT_EQ(s.Column(), 2);
  }
  {
    Session s({.Text = full + "\n"});
    s.Keys("End");
    ASSERT_EQ(s.Column(), 256);
    s.Type("xy");
    EXPECT_EQ(s.Lines(), (Lines{full + "xy"}));
    EXPECT_EQ(s.Column(), 258);
  }
  // Overwriting past its end adds to it too.
  Session s({.Text = full + "\n"});
  s.Keys("Ins End");
  s.Type("y");
  EXPECT_EQ(s.Lines(), (Lines{full + "y"}));
  EXPECT_EQ(s.Column(), 257);
}

// A vertical line refused at column 1 (a word filling the line up to the
// margin, no blank to wrap at) once stepped the cursor back to column 0, and
// the window chased that column for good: the editor hung without reading
// another key.
TEST(RefusedCharacter, AVerticalLineWithoutRoomLeavesTheCursor) {
  const std::string full = Repeat('a', 40);
  // From column 1 and from column 41, a refused drawing character must leave the text and the
  // cursor where they were.
  for (const char* start : {"Home", "End"}) {
    SCOPED_TRACE(start);
    Session s({.Text = full + "\nnext\n", .FileName = "x.40"});
    s.Ed().Typing.DrawingMode = true;
    s.Keys(start);
    const int column = s.Column();
    s.Type(".");
    EXPECT_EQ(s.Lines(), (Lines{full, "next"}));
    EXPECT_EQ(s.Line(), 1);
    EXPECT_EQ(s.Column(), column);
    // The editor still takes keys.
    s.Keys("Down");
    EXPECT_EQ(s.Line(), 2);
  }
  // Where it goes in, the vertical line still continues downwards.
  Session s({.Text = "ab\ncd\n"});
  s.Ed().Typing.DrawingMode = true;
  s.Type(".");
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(s.Lines()[0],
            "\x81"
            "ab");
}

TEST(RefusedCharacter, NoMemoryForTheWrapLineLeavesTheLineAsItWas) {
  const std::string line = Repeat('a', 35) + " bbbb";  // 40 characters
  test::TextEditor t({line}, 40);
  t.Ed.Text.RightMargin = 40;
  t.Ed.Text.TabStops[1] = 1;
  t.Ed.Text.TabStops[2] = 9;
  t.Ed.Cursor.CursorColumn = 41;
  // Lines are allocated at 40 bytes here and only 20 are left free, so the wrap the b at column 41
  // needs fails. The message is shown, and the line and cursor stay as they were.
  t.LeaveFree(20);
  InsertChar(t.Ed, 'b');
  EXPECT_TRUE(t.Con.Showed(msg::NotEnoughMemory));
  EXPECT_EQ(t.Lines(), (Lines{line}));
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 41);
}

TEST(LongWord, CharactersTypedPastTheMarginKeepTheirOrder) {
  // The only blank is at column 1, so XYZ typed past the margin is appended in order and the
  // cursor ends at 44.
  Session s({.Text = " " + Repeat('a', 39) + "\n", .FileName = "x.40"});
  s.Keys("End");
  s.Type("XYZ");
  EXPECT_EQ(s.Lines(), (Lines{" " + Repeat('a', 39) + "XYZ"}));
  EXPECT_EQ(s.Column(), 44);
}

TEST(BoxWithTheText, MovesRightWhenTypingInFrontOfIt) {
  Session s({.Text = "abcdefghij\n", .FileName = "x.40"});
  // Four Rights reach column 5, two Shift+Rights mark columns 5 to 7, and Home returns to 1; two
  // inserted characters then move the box to 7 to 9.
  s.Keys("Right Right Right Right Shift+Right Shift+Right Home");
  ASSERT_EQ(s.Ed().Blocks.BoxFirstColumn, 5);
  ASSERT_EQ(s.Ed().Blocks.BoxLastColumn, 7);
  s.Type("xy");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 7);
  EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 9);
  // In overwrite mode the text does not move, nor does the box.
  s.Keys("Ins");
  s.Type("z");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 7);
  // Pushed past the margin the box is unmarked.
  s.Keys("Ins");
  // With the box at 38 to 40, inserting w at the cursor would push its last column to 41, past
  // margin 40, so the box is unmarked (BoxFirstLine 0).
  s.Ed().Blocks.BoxFirstColumn = 38;
  s.Ed().Blocks.BoxLastColumn = 40;
  s.Type("w");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstLine, 0);
}

TEST(BoxWithTheText, ARefusedCharacterLeavesTheBox) {
  Session s({.Text = Repeat('a', 40) + "\n", .FileName = "x.40"});
  // Only the box columns 5 to 7 are checked; the refused b must not shift them.
  s.Ed().Blocks = {0, 0, 1, 1, 5, 7};
  s.Keys("Right");
  s.Type("b");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 5);
}

TEST(ListMarkerIndent, AddsTheMarkerWidthWhenTheLineBelowIsIndented) {
  struct Case {
    const char* Item;
    const char* Below;
    int Column;
  };
  // "3) " is 3 wide, so a line below indented 3 gives column 4, and "12. " gives 5. A different
  // indent, a line with no marker, or "- " keeps 1, while an empty line below still gives 4.
  const Case cases[] = {
      {"3) text", "   more", 4}, {"12. text", "    more", 5}, {"7 text", "  more", 3},
      {"* text", "  more", 3},   {"3) text", "  more", 1},    {"12) text", "   more", 1},
      {"text", "    more", 1},   {"- text", "  more", 1},     {"3) text", "", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Item) + " / " + c.Below);
    int col = 1;
    ListMarkerIndent(col, LineString(c.Item), LineString(c.Below));
    EXPECT_EQ(col, c.Column);
  }
}

TEST(InsertString, TypesEachCharacterAndPlacesTheCursor) {
  test::TextEditor t({"ab"});
  t.Ed.Cursor.CursorColumn = 2;
  EXPECT_EQ(InsertString(t.Ed, LineString("xyz")), Continuation::Reposition);
  EXPECT_EQ(t.Lines(), (Lines{"axyzb"}));
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 5);
  EXPECT_EQ(t.Con.CursorColumn(), 5);
  EXPECT_EQ(t.Con.CursorRow(), 3);
}

TEST(InsertChar, TouchesOneLineAndRedrawsOneRow) {
  test::TextEditor t({"one", "two", "three"});
  t.Ed.Cursor.CurrentLine = 2;
  const int flushes = t.Con.Flushes();
  EXPECT_EQ(InsertChar(t.Ed, 'x'), Continuation::Reposition);
  EXPECT_EQ(t.Lines(), (Lines{"one", "xtwo", "three"}));
  EXPECT_EQ(t.Con.Flushes(), flushes + 1);
  EXPECT_EQ(CellChar(t.Con.At(4, 1)), 'x');
}

}  // namespace
}  // namespace vesk
