// Undo and redo through the whole editor: each kind of change is one step,
// brought back with the cursor and the marks, and done again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_names.h"
#include "core/editor.h"
#include "core/undo_history.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;
using Lines = std::vector<std::string>;

SessionOptions WithText(std::string text, Build build = Build::A) {
  SessionOptions o;
  o.Text = std::move(text);
  o.Variant = build;
  return o;
}

// The session's clock stands still unless the test moves it.
struct Clock {
  long long Now = 0;
  void Attach(Session& s) {
    s.Ed().Platform.NowMs = [this] { return Now; };
  }
};

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(Undo, EachKindOfChangeIsOneStepUndoneAndRedone) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Before;  // keys that change nothing: where the change happens
    const char* Change;  // keys of the one change
    Lines After;
  };
  const Case cases[] = {
      {"delete line", "one\ntwo\nthree\n", "Down", "Ctrl+Y", {"one", "three"}},
      {"join", "one\ntwo\n", "End", "Alt+J", {"onetwo"}},
      {"split", "one two\n", "Right Right Right", "Alt+S", {"one", " two"}},
      {"blank to the end", "one two\n", "Right Right Right", "Ctrl+K", {"one"}},
      {"add a line", "one\n", "", "F3", {"one", ""}},
      {"duplicate a line", "one\ntwo\n", "", "F8", {"one", "one", "two"}},
      {"block delete", "line 1\nline 2\nline 3\nline 4\n", "Down Alt+L Down Alt+L", "Alt+G",
       {"line 1", "line 4"}},
      {"block copy", "a\nb\nc\n", "Alt+L Alt+L Down Down", "Alt+C", {"a", "b", "c", "a"}},
      {"block move", "a\nb\nc\n", "Alt+L Alt+L Down Down", "Alt+M", {"b", "c", "a"}},
      {"upcase a block", "abc\nxyz\n", "Alt+L", "Shift+F5", {"ABC", "xyz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s(WithText(c.Text));
    const Lines original = s.Lines();
    s.Keys(c.Before);
    const int line = s.Line(), column = s.Column();
    s.Keys(c.Change);
    const Lines after = s.Lines();
    EXPECT_EQ(after, c.After);
    const int afterLine = s.Line(), afterColumn = s.Column();
    s.Keys("Alt+D");
    EXPECT_EQ(s.Lines(), original);
    EXPECT_EQ(s.Line(), line);
    EXPECT_EQ(s.Column(), column);
    EXPECT_FALSE(s.Ed().Text.Modified);
    s.Keys("Alt+P");
    EXPECT_EQ(s.Lines(), after);
    EXPECT_EQ(s.Line(), afterLine);
    EXPECT_EQ(s.Column(), afterColumn);
    EXPECT_TRUE(s.Ed().Text.Modified);
  }
}

// The fault that started it: a block of 20 lines deleted came back from the
// restore ring scrambled and in part.
TEST(Undo, ABlockOfTwentyLinesComesBackWholeWithItsMarks) {
  Session s(WithText(Numbered(30)));
  const Lines original = s.Lines();
  s.Keys("Down Down Alt+L");
  for (int i = 0; i < 19; ++i) s.Keys("Down");
  s.Keys("Alt+L Alt+G");
  ASSERT_EQ(s.Lines().size(), 10u);
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), original);
  EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 3);
  EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 22);
  EXPECT_EQ(s.Line(), 22);
  s.Keys("Alt+P");
  EXPECT_EQ(s.Lines().size(), 10u);
  EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 0);
}

TEST(Undo, TypingInOneLineIsOneStepUntilAMovePauseOrCommand) {
  Session s(WithText("one\ntwo\n"));
  Clock clock;
  clock.Attach(s);
  s.Type("a ");  // the blank has a command, and types as any character
  s.Type("cd");
  clock.Now += 5000;  // a pause ends the run
  s.Type("ef");
  s.Keys("Down Home");
  s.Type("gh");
  s.Keys("Up Down Home");  // a move away and back ends it too
  s.Type("ij");
  EXPECT_EQ(s.Lines(), (Lines{"a cdefone", "ijghtwo"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"a cdefone", "ghtwo"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"a cdefone", "two"}));
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 1);
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"a cdone", "two"}));
  EXPECT_EQ(s.Column(), 5);
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"one", "two"}));
  EXPECT_EQ(s.Column(), 1);
  EXPECT_FALSE(s.Ed().Text.Modified);
  s.Keys("Alt+D");  // nothing more
  EXPECT_EQ(s.Lines(), (Lines{"one", "two"}));
  s.Keys("Alt+P Alt+P Alt+P Alt+P");
  EXPECT_EQ(s.Lines(), (Lines{"a cdefone", "ijghtwo"}));
}

TEST(Undo, ANewChangeAfterUndoDropsTheRedo) {
  Session s(WithText("one\n"));
  s.Type("a");
  s.Keys("Alt+D");
  s.Keys("Ctrl+K");
  s.Keys("Alt+P");
  EXPECT_EQ(s.Lines(), Lines{""});
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), Lines{"one"});
}

TEST(Undo, SavingIsAPointInTheHistory) {
  Session s(WithText("one\n"));
  s.Type("a");
  s.Keys("F2");
  EXPECT_FALSE(s.Ed().Text.Modified);
  s.Keys("Ctrl+K");
  EXPECT_TRUE(s.Ed().Text.Modified);
  s.Keys("Alt+D");
  EXPECT_FALSE(s.Ed().Text.Modified);
  s.Keys("Alt+D");  // past the save
  EXPECT_EQ(s.Lines(), Lines{"one"});
  EXPECT_TRUE(s.Ed().Text.Modified);
  s.Keys("Alt+P");
  EXPECT_FALSE(s.Ed().Text.Modified);
  // Back at the saved text, quitting asks nothing.
  s.Keys("Alt+D Alt+P Esc");
  EXPECT_TRUE(s.Ended());
  EXPECT_EQ(s.ReadFile(s.FilePath()), "aone\n");
}

}  // namespace
}  // namespace vesk
