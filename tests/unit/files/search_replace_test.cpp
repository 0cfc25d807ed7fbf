// Replacing a string by another: the results on small texts, the case
// question, the range, the confirmation answers, and the cursor afterwards.

#include "files/search_replace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "support/files_fixture.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::Session;
using test::SessionOptions;
using Lines = std::vector<std::string>;

// F6 with the two strings typed into the prompts; the questions that follow
// are answered by the caller.
void StartReplace(Session& s, std::string_view find, std::string_view with) {
  s.Keys("F6");
  s.Type(find);
  s.Keys("Enter");
  if (with.empty()) {
    s.Keys("Del Del Del Del Del Del Del Del");  // whatever the prompt offered goes
  } else {
    s.Type(with);
  }
  s.Keys("Enter");
}

TEST(Replace, ResultsWithoutConfirmation) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Find;
    const char* With;
    const char* Answers;  // "2": do not ask for each; then the case question where there is one
    Lines Want;
  };
  const Case cases[] = {
      {"every occurrence", "aaa\n", "a", "b", "2 1", {"bbb"}},
      {"deleting finds the next at the same column and stops", "aaaa\n", "aa", "", "2 2", {"aa"}},
      {"longer replacement, several lines",
       "the cat\nbathe the\n",
       "the",
       "thine",
       "2 2",
       {"thine cat", "bathine thine"}},
      {"ignoring case", "The THE the\n", "the", "x", "2 1", {"x x x"}},
      {"with case", "The THE the\n", "the", "x", "2 2", {"The THE x"}},
      {"digits and signs: no case question", "1+2 1+2\n", "1+2", "3", "2", {"3 3"}},
      {"a replacement holding the string", "ab\n", "a", "aa", "2 2", {"aab"}},
      {"the case question given up changes nothing", "abc\n", "b", "x", "2 3", {"abc"}},
      {"the confirmation question given up", "abc\n", "b", "x", "Esc", {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = c.Text});
    StartReplace(s, c.Find, c.With);
    s.Keys(c.Answers);
    EXPECT_EQ(s.Lines(), c.Want);
  }
}

TEST(Replace, ConfirmationAnswers) {
  struct Case {
    const char* Answers;
    const char* Want;
  };
  const Case cases[] = {
      {"2 3", "a b b b"},                          // all but the first
      {"1 2 1 1", "b a b b"}, {"1 4", "b a a a"},  // dismissed
      {"1 Esc", "b a a a"},   {"2 2 2 2", "a a a a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answers);
    Session s({.Text = "a a a a\n"});
    StartReplace(s, "a", "b");
    s.Keys("1 2");  // ask every time, case-sensitive
    s.Keys(c.Answers);
    EXPECT_EQ(s.Lines(), (Lines{c.Want}));
    EXPECT_EQ(s.RowBytes(1).find("To change ?"), std::string::npos) << "no question left open";
  }
}

TEST(Replace, TheQuestionShowsTheMatchUnderTheCursor) {
  Session s({.Text = "one\ntwo\nfind me\n"});
  StartReplace(s, "me", "you");
  s.Keys("1 2");
  EXPECT_EQ(s.RowBytes(1).substr(0, msg::ToChangeQuestion.size()), msg::ToChangeQuestion);
  EXPECT_EQ(s.Ed().Cursor.CurrentLine, 3);
  EXPECT_EQ(s.Con().CursorRow(), 3);
  EXPECT_EQ(s.Con().CursorColumn(), 6);
  EXPECT_EQ(s.RowBytes(3).substr(0, 7), "find me");
  s.Keys("1");
  EXPECT_EQ(s.Lines()[2], "find you");
}

TEST(Replace, ThroughTheWholeTextOrTheLineBlock) {
  struct Case {
    const char* Answer;
    Lines Want;
  };
  const Case cases[] = {
      {"1", {"y", "y", "y", "y"}},
      {"2", {"x", "y", "y", "x"}},
      {"3", {"x", "x", "x", "x"}},
      {"Esc", {"x", "x", "x", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    Session s({.Text = "x\nx\nx\nx\n"});
    s.Keys("Down Shift+Down");  // lines 2 and 3
    StartReplace(s, "x", "y");
    EXPECT_NE(s.RowBytes(1).find("Through all the file ?"), std::string::npos);
    s.Keys(c.Answer);
    if (s.RowBytes(1).find("To ask OK") != std::string::npos) s.Keys("2 2");
    EXPECT_EQ(s.Lines(), c.Want);
  }
}

TEST(Replace, TheCursorComesBackAndTheChangedLinesCanBeRestored) {
  Session s({.Text = "ab ab\nab\nxx ab\n"});
  s.Keys("Down Down Right Right Right");
  StartReplace(s, "ab", "long");
  s.Keys("2 2");
  EXPECT_EQ(s.Lines(), (Lines{"long long", "long", "xx long"}));
  EXPECT_EQ(s.Line(), 3);
  EXPECT_EQ(s.Column(), 4);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 1);
  EXPECT_TRUE(s.Ed().Typing.InsertMode);
  EXPECT_TRUE(s.Ed().Text.Modified);
  s.Keys("Shift+F10");  // the line as it was when the cursor came to it
  EXPECT_EQ(s.Lines()[2], "xx ab");

  // Started on a line that was not the last replaced, the line is not
  // given the text saved for another.
  Session t({.Text = "ab\nab\n"});
  StartReplace(t, "ab", "cd");
  t.Keys("2 2 Shift+F10");
  EXPECT_EQ(t.Lines(), (Lines{"cd", "cd"}));
  t.Keys("Down Shift+F10");
  EXPECT_EQ(t.Lines(), (Lines{"cd", "cd"}));
}

TEST(Replace, InsertModeIsGivenBackAsItWas) {
  Session s({.Text = "abc\n"});
  s.Keys("Ins");
  StartReplace(s, "b", "xyz");
  s.Keys("2 2");
  EXPECT_EQ(s.Lines(), (Lines{"axyzc"}));
  EXPECT_FALSE(s.Ed().Typing.InsertMode);
}

TEST(Replace, EscOrAnEmptyStringEndsTheCommand) {
  for (const char* keys : {"F6 Esc", "F6 BackSpace Enter", "F6 x Enter Esc"}) {
    SCOPED_TRACE(keys);
    Session s({.Text = "abc\n"});
    s.Keys(keys);
    EXPECT_EQ(s.RowBytes(1).find('|'), std::string::npos) << "nothing asked";
    EXPECT_EQ(s.Lines(), (Lines{"abc"}));
  }
}

TEST(Replace, SaysAllReplacementsDoneOnlyWhenNothingMoreWasFound) {
  using namespace test;
  struct Case {
    const char* Text;
    const char* Find;
    const char* With;
    uint32_t AskEach;
    std::vector<uint32_t> Answers;
    bool Said;
    const char* Want;
  };
  const Case cases[] = {
      {"abc", "b", "x", kDigit2, {}, true, "axc"},
      {"aaaa", "aa", "", kDigit2, {}, false, "aa"},  // came back to the same place
      {"abab", "b", "x", kDigit1, {kDigit1, 0x00000534}, false, "axab"},  // dismissed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    FilesEditor t;
    t.SetText({c.Text});
    t.Con.Type(c.Find);
    t.Con.PushKey(kEnterKey);
    for (int i = 0; i < 8; ++i) t.Con.PushKey(0x0200FF2A);  // Del: an empty default
    t.Con.Type(c.With);
    t.Con.PushKey(kEnterKey);
    t.Con.PushKey(c.AskEach);
    t.Con.PushKey(kDigit2);  // with case
    for (uint32_t k : c.Answers) t.Con.PushKey(k);
    ReplaceCommand(t.Ed);
    EXPECT_EQ(t.Con.Pending(), 0u);
    EXPECT_EQ(t.Line(1), c.Want);
    EXPECT_EQ(t.Con.Showed(msg::AllReplacementsDone), c.Said);
  }
}

// A replacement types its text as the user would: where typing wraps a word
// or refuses a character, so does the replacement. Each case is done twice,
// once by the replacement and once by deleting and typing at the same place.
TEST(Replace, TypesTheReplacementAsTypingWould) {
  struct Case {
    const char* Name;
    const char* Text;
    int Column;  // of the single occurrence of "x"
    const char* With;
  };
  const Case cases[] = {
      {"fits", "ab x cd\n", 4, "yyy"},
      {"ends exactly at the margin", "aaaaaaaaaaaaaaaa x\n", 18, "yyy"},
      {"pushes the line exactly to the margin", "aaaa x bbbbbbbbbbb\n", 6, "yyy"},
      {"passes the margin: the last word wraps", "aaaa bbbb cccc dd x\n", 19, "yyyy"},
      {"passes the margin in the middle", "aaaa bbbb x cccc ddd\n", 11, "yyyy"},
      {"no blank to wrap at", "aaaaaaaaaaaaaaaaaaax\n", 20, "yyyy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SessionOptions o{.Text = c.Text, .FileName = "notes.20"};
    Session replaced(o);
    StartReplace(replaced, "x", c.With);
    replaced.Keys("2 2");
    Session typed(o);
    for (int i = 1; i < c.Column; ++i) typed.Keys("Right");
    typed.Keys("Del");
    typed.Type(c.With);
    EXPECT_EQ(replaced.Lines(), typed.Lines());
  }
}

// A replacement visits each occurrence in the text once and ends, also when
// what it puts in holds what it looks for and lengthens lines past the
// margin. Fault: a blank was also found among the blanks that follow a line's
// text, so replacing a blank by a string holding one filled every line with
// copies up to the margin, wrapped them onto new lines and went on filling
// those until memory ran out. The memory budget is small here, so that such a
// run ends, and fails, soon.
TEST(Replace, FindsOnlyTheTextAndEnds) {
  struct Case {
    const char* Name;
    const char* File;  // its extension sets the right margin
    const char* With;
    Lines Want;
  };
  // Where a word wraps, the blank before it becomes the line's end and the
  // word is joined to the next line by a blank, which is then replaced too,
  // as typing the replacement at each blank in turn would do.
  const Case cases[] = {
      {"no margin in reach",
       "notes.txt",
       "a b",
       {"onea btwoa bthreea bfour", "fivea bsixa bseven", "", "eighta bninea bten"}},
      {"ending in a blank",
       "notes.txt",
       "a b ",
       {"onea b twoa b threea b four", "fivea b sixa b seven", "", "eighta b ninea b ten"}},
      {"words wrap at the margin",
       "notes.20",
       "a b",
       {"onea btwoa bthree", "foura bfivea bsix", "seven", "", "eighta bninea bten"}},
      {"wrapping, ending in a blank",
       "notes.20",
       "a b ",
       {"onea b twoa b three", "foura b fivea b six", "seven", "", "eighta b ninea b ten"}},
      {"wrapping, beginning with a blank",
       "notes.20",
       " b",
       {"one btwo bthree", "bfour bfive bsix", "seven", "", "eight bnine bten"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = "one two three four\nfive six seven\n\neight nine ten\n",
               .FileName = c.File,
               .MemoryLimit = 1 << 20});
    StartReplace(s, " ", c.With);
    s.Keys("2");
    EXPECT_EQ(s.Lines(), c.Want);
  }
}

TEST(Replace, BothBuildsAndTheHistoryOfAnswers) {
  for (Build build : {Build::A, Build::B}) {
    Session s({.Variant = build, .Text = "one two\n"});
    StartReplace(s, "two", "2");
    s.Keys("2 2");
    EXPECT_EQ(s.Lines(), (Lines{"one 2"}));
  }
}

}  // namespace
}  // namespace vesk
