// The line commands: deleting characters, words and lines, adding,
// duplicating, splitting, joining and moving a line's text.

#include "text/line_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatch.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/session.h"
#include "support/text_fixture.h"
#include "text/cursor_moves.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

// Builds a string of n copies of c, for long lines and for runs of blanks in the expected text.
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST(Backspace, DeletesLeftAndNeverJoins) {
  Session s({.Text = "abcdefgh\nxyz\n"});
  // Right Right puts the cursor at column 3, so BackSpace removes 'b'. The next BackSpace removes
  // 'a', and the one after does nothing at column 1.
  s.Keys("Right Right BackSpace");
  EXPECT_EQ(s.Lines(), (Lines{"acdefgh", "xyz"}));
  EXPECT_EQ(s.Column(), 2);
  s.Keys("BackSpace BackSpace");
  EXPECT_EQ(s.Lines(), (Lines{"cdefgh", "xyz"}));
  EXPECT_EQ(s.Column(), 1);
  s.Keys("Down BackSpace");
  EXPECT_EQ(s.Lines(), (Lines{"cdefgh", "xyz"}));
  EXPECT_EQ(s.Line(), 2);
}

TEST(Backspace, TheBoxFollowsTheTextOnItsLine) {
  Session s({.Text = "abcdefgh\n"});
  s.Keys("Right Right Right Right Shift+Right Shift+Right");  // box 5..7, cursor 7
  // Removing 'b' at column 2 shifts the rest of the line left by one, and the box 5..7 shifts with
  // it to 4..6.
  s.Keys("Home Right Right BackSpace");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 4);
  EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 6);
}

TEST(Del, DeletesUnderTheCursorOrJoinsPastTheText) {
  Session s({.Text = "abc\n   def\nghi\n"});
  s.Keys("Del");
  EXPECT_EQ(s.Lines(), (Lines{"bc", "   def", "ghi"}));
  // End on "bc" is column 3. Del there joins "   def" and keeps one of its three blanks.
  s.Keys("End Del");
  EXPECT_EQ(s.Lines(), (Lines{"bc def", "ghi"})) << "one blank of the indent stays";
  // Right from End (7) to 8, then Del: the joined "ghi" starts at column 8, after a blank.
  s.Keys("End Right Del");
  EXPECT_EQ(s.Lines(), (Lines{"bc def ghi"}));
  s.Keys("End Del");
  EXPECT_EQ(s.Lines(), (Lines{"bc def ghi"})) << "nothing to join on the last line";
  EXPECT_EQ(s.Column(), 11);
}

TEST(Del, AsksFirstWhenABlockIsMarked) {
  struct Case {
    const char* Answer;
    Lines Want;
    bool Marked;
  };
  const Case cases[] = {
      {"2", {"bc", "def"}, true},
      {"3", {"abc", "def"}, true},
      {"Esc", {"abc", "def"}, true},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(build == Build::A ? "build A " : "build B ") + c.Answer);
      Session s({.Variant = build, .Text = "abc\ndef\n"});
      s.Keys("Shift+Down Up Del");
      EXPECT_EQ(s.RowBytes(1).substr(0, msg::DeleteBlockQuestion.size()), msg::DeleteBlockQuestion);
      s.Keys(c.Answer);
      EXPECT_EQ(s.Lines(), c.Want);
      EXPECT_EQ(s.Ed().Blocks.LineBlockFirst > 0, c.Marked);
    }
  }
}

TEST(Del, AnswerOneDeletesTheBlockAsAltGDoes) {
  Session s({.Text = "abc\ndef\nghi\n"});
  s.Keys("Shift+Down Del 1");
  EXPECT_EQ(s.Lines(), (Lines{"ghi"}));
}

TEST(DeleteLineCommand, DeletesTheLineAndKeepsItForRestore) {
  Session s({.Text = "one\ntwo\nthree\n"});
  s.Keys("Down Ctrl+Y");
  EXPECT_EQ(s.Lines(), (Lines{"one", "three"}));
  EXPECT_EQ(s.Line(), 2);
  s.Keys("Alt+R");
  EXPECT_EQ(s.Lines(), (Lines{"one", "two", "three"})) << "the ring holds the deleted line";
}

TEST(DeleteLineCommand, TheLastLineIsDeletedOnlyAfterAYes) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = "one\ntwo\nthree\n"});
    s.Keys("Down Down Ctrl+Y");
    EXPECT_EQ(s.RowBytes(1).substr(0, msg::DeleteLastLineQuestion.size()),
              msg::DeleteLastLineQuestion);
    // Each answer leaves the text as checked below: 2 and Esc keep all three lines, and only 1
    // deletes. The cursor then goes to the new last line, 2.
    s.Keys("2");
    EXPECT_EQ(s.Lines(), (Lines{"one", "two", "three"}));
    s.Keys("Ctrl+Y Esc");
    EXPECT_EQ(s.Ed().Text.Lines.Count(), 3);
    s.Keys("Ctrl+Y 1");
    EXPECT_EQ(s.Lines(), (Lines{"one", "two"}));
    EXPECT_EQ(s.Line(), 2);
    // The only line left is blanked, never removed.
    s.Keys("Ctrl+Y 1 Ctrl+Y 1");
    EXPECT_EQ(s.Lines(), (Lines{""}));
  }
}

TEST(AddAndDuplicate, F3AddsABlankLineAtTheMarginF8ACopyUnderTheCursor) {
  Session s({.Text = "one\ntwo\n"});
  s.Ed().Text.TabStops[1] = 5;
  s.Keys("Right Right F8");
  EXPECT_EQ(s.Lines(), (Lines{"one", "one", "two"}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 3);
  s.Keys("F3");
  EXPECT_EQ(s.Lines(), (Lines{"one", "one", "", "two"}));
  EXPECT_EQ(s.Line(), 3);
  EXPECT_EQ(s.Column(), 5);
}

TEST(AddAndDuplicate, ATextOfManyLinesStillTakesNewOnes) {
  constexpr int kLines = 30000;
  test::TextEditor t(std::vector<std::string>(kLines, "x"), 1);
  t.Ed.Text.TabStops[1] = 1;
  int count = kLines;
  for (void (*command)(Editor&) : {AddEmptyLine, DuplicateLine, SplitLine}) {
    t.Ed.Cursor.CurrentLine = 100;
    t.Ed.Cursor.CursorColumn = 1;
    command(t.Ed);
    EXPECT_EQ(t.Ed.Text.Lines.Count(), ++count);
  }
  EXPECT_EQ(t.Line(kLines + 3), "x");
}

TEST(SplitLine, TheRestGoesToANewLineAtTheMargin) {
  Session s({.Text = "first second\nafter\n"});
  s.Keys("Right Right Right Right Right Right Alt+S");
  EXPECT_EQ(s.Lines(), (Lines{"first", "second", "after"}));
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 7);
  s.Keys("Shift+F10");
  EXPECT_EQ(s.Lines()[0], "first second") << "the split line was saved for restore";

  Session m({.Text = "first\n"});
  m.Ed().Text.TabStops[1] = 4;
  // With the margin at 4 and the cursor at column 2, the rest "irst" starts at column 4 on the new
  // line.
  m.Keys("Right Alt+S");
  EXPECT_EQ(m.Lines(), (Lines{"f", "   irst"}));
}

TEST(SplitLine, TheNewLineTakesTheWholeIndentHoweverLongTheText) {
  const std::string line = Repeat('a', 250);
  Session s({.Text = line + "\n"});
  // From column 1 all 250 characters move to the new line behind 8 blanks of margin, giving 258
  // characters, and none are dropped.
  s.Ed().Text.TabStops[1] = 9;
  s.Keys("Alt+S");
  EXPECT_EQ(s.Lines(), (Lines{"", "        " + line}));
}

TEST(JoinLine, JoinsWholeLinesOrTheWordsThatFit) {
  struct Case {
    const char* Name;
    Lines Text;
    const char* Keys;
    Lines Want;
  };
  const std::string a30 = Repeat('a', 30);
  const Case cases[] = {
      {"the next line fits", {"abc", "def", "x"}, "End Alt+J", {"abcdef", "x"}},
      {"the text from the cursor on goes",
       {"abc xyz", "def"},
       "Right Right Right Alt+J",
       {"abcdef"}},
      {"only the words that fit",
       {a30, "bbb ccc ddd eee fff"},
       "End Right Alt+J",
       {a30 + " bbb ccc", "ddd eee fff"}},
      {"a first word that does not fit changes nothing",
       {a30, Repeat('b', 20)},
       "End Right Alt+J",
       {a30, Repeat('b', 20)}},
      {"the last line has nothing to join", {"abc"}, "Alt+J", {"abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text;
    for (const auto& l : c.Text) text += l + "\n";
    Session s({.Text = text, .FileName = "x.40"});
    s.Keys(c.Keys);
    EXPECT_EQ(s.Lines(), c.Want);
    EXPECT_EQ(s.Line(), 1);
    // Modified must be set exactly when the text changed, so the two no-change cases also check
    // that the flag stays clear.
    EXPECT_EQ(s.Ed().Text.Modified, c.Want != c.Text);
  }
}

// One line, the cursor at a column, one key: the line and the column after it.
struct WordCase {
  const char* Name;
  const char* Line;
  int Column;
  const char* Want;
  int WantColumn;
};

// Runs every case in both builds, each on a fresh one-line session with the cursor set directly to
// the case's column.
void CheckWordCases(const char* key, std::initializer_list<WordCase> cases) {
  for (Build build : {Build::A, Build::B}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(build == Build::A ? "build A: " : "build B: ") + c.Name);
      Session s({.Variant = build, .Text = std::string(c.Line) + "\n"});
      s.Ed().Cursor.CursorColumn = c.Column;
      s.Keys(key);
      EXPECT_EQ(s.Lines()[0], c.Want);
      EXPECT_EQ(s.Column(), c.WantColumn);
    }
  }
}

TEST(DeleteWord, TheWordTheBlanksOrTheDelimitersAtTheCursor) {
  // Examples: at column 4 of "abc   def" the three blanks go. At column 2 of "foo.bar baz", "foo."
  // goes together with its delimiter.
  CheckWordCases("Alt+W", {
                              {"inside a word", "abc def ghi", 6, "abc ghi", 5},
                              {"at a word start", "abc def ghi", 5, "abc ghi", 5},
                              {"the last word", "abc def", 6, "abc", 5},
                              {"a word with a glued delimiter", "foo.bar baz", 2, "bar baz", 1},
                              {"blanks", "abc   def", 4, "abcdef", 4},
                              {"delimiters after a blank", "abc ,,, def", 5, "abc def", 5},
                              {"past the text", "abc", 6, "abc", 6},
                          });
}

TEST(DeleteWordLeft, TheWordBeforeTheCursor) {
  // From column 5 of "abc def ghi", "abc " is removed and the cursor ends on column 1.
  CheckWordCases("Ctrl+BackSpace", {
                                       {"after the last word", "abc def", 8, "abc", 5},
                                       {"at a word start", "abc def ghi", 5, "def ghi", 1},
                                       {"at column 1 nothing", "abc", 1, "abc", 1},
                                   });
}

TEST(Justify, MovesTheTextToTheCursorOrTheMargin) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = "    text\n"});
    // Alt+A at column 10 slides "text" so it starts at 10, behind 9 blanks. A second Alt+A at
    // column 2 slides it back to start at 2.
    s.Ed().Cursor.CursorColumn = 10;
    s.Keys("Alt+A");
    EXPECT_EQ(s.Lines()[0], Repeat(' ', 9) + "text");
    EXPECT_EQ(s.Column(), 10);
    s.Ed().Cursor.CursorColumn = 2;
    s.Keys("Alt+A");
    EXPECT_EQ(s.Lines()[0], " text");
    // Ctrl+L moves the text to the margin (column 1), and the cursor stays at column 2.
    s.Keys("Ctrl+L");
    EXPECT_EQ(s.Lines()[0], "text");
    EXPECT_EQ(s.Column(), 2);
  }
}

TEST(Justify, ALongLineMovesWholeToTheCursor) {
  // 250 characters moved to column 10 become 259 on one line; the line is not broken at its blank.
  const std::string line = Repeat('a', 120) + " " + Repeat('b', 129);  // 250 characters
  Session s({.Text = line + "\n"});
  s.Ed().Cursor.CursorColumn = 10;
  s.Keys("Alt+A");
  EXPECT_EQ(s.Lines()[0], "         " + line);
  EXPECT_TRUE(s.Ed().Text.Modified);
}

}  // namespace
}  // namespace vesk
