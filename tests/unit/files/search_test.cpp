// FindString and the search commands: where a search lands, the case rule
// and its question, the directions, the next empty line.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "files/find_string.h"
#include "files/search_replace.h"
#include "support/files_fixture.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::Session;

// Matches at different columns and in both cases, plus three kinds of empty line: truly empty,
// blanks only, and byte 3 with a TAB.
const std::vector<std::string> kText = {
    "abc xabc abc",  // 1
    "nothing here",  // 2
    "ABC",           // 3
    "",              // 4
    "   ",           // 5
    "\x03\t",        // 6: only a colour code
    "xx abc",        // 7
};

TEST(FindString, LandsOnTheLeftmostOccurrenceAfterOrBeforeTheCursor) {
  struct Case {
    const char* Name;
    const char* Pattern;
    // From and To are the first and last lines searched; Column is the column the search starts
    // from, and 0 lets a match at the line's first column count.
    int From, To, Mode, Column;
    bool Up;
    int Line, Col;  // 0: not found
  };
  const Case cases[] = {
      {"from column 0 the line's own start counts", "abc", 1, 7, kCaseSensitive, 0, false, 1, 1},
      {"never at the cursor", "abc", 1, 7, kCaseSensitive, 1, false, 1, 6},
      {"further right on the same line", "abc", 1, 7, kCaseSensitive, 6, false, 1, 10},
      {"then the following lines, with case", "abc", 1, 7, kCaseSensitive, 10, false, 7, 4},
      {"ignoring case", "abc", 1, 7, kIgnoreCase, 10, false, 3, 1},
      {"ignoring case, upper-case pattern", "XABC", 1, 7, kIgnoreCase, 0, false, 1, 5},
      {"a trailing blank matches after the text", "abc ", 7, 7, kCaseSensitive, 0, false, 7, 4},
      {"not past the end line", "abc", 2, 6, kCaseSensitive, 0, false, 0, 0},
      {"never around the end of the text", "here", 7, 7, kCaseSensitive, 0, false, 0, 0},
      {"upwards the leftmost left of the cursor", "abc", 1, 1, kCaseSensitive, 12, true, 1, 1},
      {"upwards on line 1 nothing right of it", "xabc", 1, 1, kCaseSensitive, 2, true, 0, 0},
      {"upwards not one reaching past the cursor", "abc", 7, 1, kCaseSensitive, 5, true, 1, 1},
      {"upwards from column 1 skips the line", "abc", 7, 3, kIgnoreCase, 1, true, 3, 1},
      {"empty: the next empty line", "", 3, 7, kCaseSensitive, 0, false, 4, 1},
      {"empty: blanks are empty", "", 4, 7, kCaseSensitive, 0, false, 5, 1},
      {"empty: a colour code alone is empty", "", 5, 7, kCaseSensitive, 0, false, 6, 1},
      {"empty: never the current line", "", 6, 7, kCaseSensitive, 0, false, 0, 0},
      {"empty: upwards", "", 7, 1, kCaseSensitive, 0, true, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FilesEditor t;
    t.SetText(kText);
    t.Ed.Cursor.CurrentLine = 2;
    t.Ed.Cursor.TopLine = 2;
    t.Ed.Cursor.CursorColumn = 9;
    int mode = c.Mode;
    FindResult r =
        FindString(t.Ed, LineString(c.Pattern), c.From, c.To, mode, false, c.Column, c.Up);
    if (c.Line == 0) {
      EXPECT_EQ(r, FindResult::NotFound);
      // ErrorFlag is 1 after a failed search and 0 after a successful one.
      EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
      EXPECT_EQ(t.Ed.Cursor.CurrentLine, 2);
      EXPECT_EQ(t.Ed.Cursor.CursorColumn, 9);
    } else {
      EXPECT_EQ(r, FindResult::Found);
      EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
      EXPECT_EQ(t.Ed.Cursor.CurrentLine, c.Line);
      // A found line also becomes the top line of the screen.
      EXPECT_EQ(t.Ed.Cursor.TopLine, c.Line);
      EXPECT_EQ(t.Ed.Cursor.CursorColumn, c.Col);
    }
    // mode goes by reference; a mode already chosen comes back unchanged.
    EXPECT_EQ(mode, c.Mode);
  }
}

TEST(FindString, CyrillicLettersFoldToo) {
  FilesEditor t;
  t.SetText({"one", "\xF0\xD2\xC9\xD7\xC5\xD4"});  // a word with a capital first letter
  int mode = kIgnoreCase;
  // The same pattern matches only under kIgnoreCase, so the case fold covers these bytes above
  // 127.
  EXPECT_EQ(FindString(t.Ed, LineString("\xD0\xD2\xC9"), 1, 2, mode, false, 0), FindResult::Found);
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 2);
  mode = kCaseSensitive;
  EXPECT_EQ(FindString(t.Ed, LineString("\xD0\xD2\xC9"), 1, 2, mode, false, 0),
            FindResult::NotFound);
}

TEST(FindString, AsksAboutCaseOnlyForLettersAndOnlyOnce) {
  struct Case {
    const char* Pattern;
    std::vector<uint32_t> Answer;
    bool Asked;
    FindResult Result;
    int Mode;
  };
  using namespace test;
  // Answer 1 ignores case, 2 gives kCaseSensitiveAnswer, 3 or Esc stops the search; a pattern with
  // no letter asks nothing.
  const Case cases[] = {
      {"abc", {kDigit1}, true, FindResult::Found, kIgnoreCase},
      {"ABC", {kDigit2}, true, FindResult::Found, kCaseSensitiveAnswer},
      {"abc", {kDigit3}, true, FindResult::Stopped, kCaseNotChosen},
      {"abc", {kEscKey}, true, FindResult::Stopped, kCaseNotChosen},
      {"12+3", {}, false, FindResult::Found, kCaseNotChosen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pattern);
    FilesEditor t;
    t.SetText({"x", "abc ABC 12+3"});
    for (uint32_t k : c.Answer) t.Con.PushKey(k);
    // Starting from kCaseNotChosen is what lets FindString ask.
    int mode = kCaseNotChosen;
    EXPECT_EQ(FindString(t.Ed, LineString(c.Pattern), 1, 2, mode, false, 0), c.Result);
    EXPECT_EQ(t.Con.ShowedOnTop(msg::IgnoreCaseQuestion), c.Asked);
    EXPECT_EQ(mode, c.Mode);
    EXPECT_EQ(t.Ed.Cursor.CurrentLine, c.Result == FindResult::Found ? 2 : 1);
    // Every pushed key was read, so no question asked more than expected.
    EXPECT_EQ(t.Con.Pending(), 0u);
  }
}

TEST(FindString, InteractiveSearchesSaySoAndTheReplacementsSayNothing) {
  for (bool interactive : {true, false}) {
    FilesEditor t;
    t.SetText({"one", "two"});
    int mode = kCaseSensitive;
    FindString(t.Ed, LineString("two"), 1, 2, mode, interactive, 0);
    FindString(t.Ed, LineString("six"), 1, 2, mode, interactive, 0);
    // The messages appear only for an interactive search.
    EXPECT_EQ(t.Con.Showed(" Searching for the string  two"), interactive);
    EXPECT_EQ(t.Con.Showed(msg::StringNotFound), interactive);
  }
}

// The commands through their keys.

// Presses keys (the last of which asks for a string), types the string and Enter.
void Find(Session& s, std::string_view keys, std::string_view text) {
  s.Keys(keys);
  s.Type(text);
  s.Keys("Enter");
}

TEST(SearchCommands, F7FindsForwardsIgnoringCaseAndNextGoesOn) {
  Session s({.Text = "a\nFoo foo\nbar\nfoo\n"});
  Find(s, "F7", "foo");
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 2);
  EXPECT_EQ(s.Ed().Search.SearchMode, kIgnoreCase);
  // Ctrl+Enter repeats the search with the stored string and mode, going on from the match.
  s.Keys("Ctrl+Enter");
  EXPECT_EQ(s.Column(), 5);
  s.Keys("Ctrl+Enter");
  EXPECT_EQ(s.Line(), 4);
  s.Keys("Ctrl+Enter");
  EXPECT_EQ(s.Line(), 4) << "the search does not wrap around";
  EXPECT_EQ(s.Ed().Search.SearchString.Str(), "foo");
}

TEST(SearchCommands, ShiftF7IsCaseSensitive) {
  Session s({.Text = "a\nFoo\nfoo\n"});
  Find(s, "Shift+F7", "foo");
  EXPECT_EQ(s.Line(), 3);
  EXPECT_EQ(s.Ed().Search.SearchMode, kCaseSensitive);
}

TEST(SearchCommands, UpwardsSearchesAndWhatFollowsThem) {
  // Ctrl+F7 searches up; Next and Shift+F7 keep going up until a choice bar
  // is answered, after which they go down again.
  Session s({.Text = "x\nab\nab\nab\nab\nab\n"});
  Find(s, "Down Down Down Down Down Ctrl+F7", "ab");
  EXPECT_EQ(s.Line(), 5);
  s.Keys("Ctrl+Enter");
  EXPECT_EQ(s.Line(), 4);
  s.Keys("Shift+F7 Enter");
  EXPECT_EQ(s.Line(), 3);
  s.Keys("Del Esc 3");  // a change, then the quit question answered "go on"
  // After the quit question's choice bar was answered, Next goes down again, from 3 to 4.
  s.Keys("Ctrl+Enter");
  EXPECT_EQ(s.Line(), 4);
  s.Keys("Shift+F7 Enter");
  EXPECT_EQ(s.Line(), 5);
}

TEST(SearchCommands, UpwardsIgnoresWhatReachesPastTheCursor) {
  Session s({.Text = "abc\nzz abc\n"});
  Find(s, "Down Right Right Right Right Ctrl+F7", "abc");  // from the "b"
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 1);
}

TEST(SearchCommands, NotFoundLeavesTheCursorWhereItWas) {
  Session s({.Text = "word\nother\nlast line\n"});
  Find(s, "Down Down Right Right F7", "word");
  EXPECT_EQ(s.Line(), 3);
  EXPECT_EQ(s.Column(), 3);
}

TEST(SearchCommands, EscInThePromptSearchesNothingAndKeepsTheLastString) {
  Session s({.Text = "a\nb\n"});
  // A string from an earlier search that the prompt must not lose.
  s.Ed().Search.SearchString = LineString("b");
  s.Keys("F7");
  s.Type("zz");
  s.Keys("Esc");
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Ed().Search.SearchString.Str(), "b");
}

TEST(SearchCommands, NextAsksAboutCaseWhenNoSearchWasMade) {
  Session s({.Text = "a\nABC\nabc\n"});
  // A string but no search made, so the case is still unchosen and Next asks.
  s.Ed().Search.SearchString = LineString("abc");
  s.Keys("Ctrl+Enter");
  EXPECT_NE(s.RowBytes(1).find("To ignore case ?"), std::string::npos);
  s.Keys("1");
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Ed().Search.SearchMode, kIgnoreCase);
  s.Keys("Ctrl+Enter");
  EXPECT_EQ(s.Line(), 3) << "asked once";
}

TEST(SearchCommands, TheSearchesLeaveAPlaceToGetBackTo) {
  Session s({.Text = "a\nb\nc\nfind\n"});
  Find(s, "Down F7", "find");
  EXPECT_EQ(s.Line(), 4);
  s.Keys("Ctrl+F3");
  EXPECT_EQ(s.Line(), 2);
}

TEST(SearchCommands, CtrlZGoesToTheNextEmptyLineAtTheLeftMargin) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = "text\nmore\n   \nend\n\x03\t\n"});
    s.Keys("Right Right Ctrl+Z");
    EXPECT_EQ(s.Line(), 3);
    EXPECT_EQ(s.Column(), 1);
    EXPECT_TRUE(s.Ed().Search.SearchString.Empty());
    s.Keys("Ctrl+Z");
    EXPECT_EQ(s.Line(), 5);
    s.Keys("Ctrl+Z");
    EXPECT_EQ(s.Line(), 5);
  }
}

TEST(SearchCommands, TheKeysOfBothBuilds) {
  struct Case {
    Build Variant;
    const char* Keys;
    int Line;
  };
  const Case cases[] = {
      {Build::A, "F7", 4},
      {Build::B, "F7", 4},
      {Build::A, "Shift+F7", 5},
      {Build::B, "Shift+F7", 5},
      {Build::A, "Ctrl+F7", 2},
      {Build::B, "Ctrl+F7", 2},
      {Build::A, "Ctrl+Shift+F7", 1},
      {Build::B, "Ctrl+Shift+F7", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Variant == Build::A ? "A " : "B ") + c.Keys);
    Session s({.Variant = c.Variant, .Text = "Mid\nmid\nx\nMID\nMid\n"});
    s.Keys("Down Down");
    Find(s, c.Keys, "Mid");
    EXPECT_EQ(s.Line(), c.Line);
  }
}

}  // namespace
}  // namespace vesk
