// Undo and redo through the whole editor: each kind of change is one step,
// brought back with the cursor and the marks, and done again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_event.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/undo_history.h"
#include "input/key_macros.h"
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
      {"block delete",
       "line 1\nline 2\nline 3\nline 4\n",
       "Down Alt+L Down Alt+L",
       "Alt+G",
       {"line 1", "line 4"}},
      {"block copy", "a\nb\nc\n", "Alt+L Alt+L Down Down", "Alt+C", {"a", "b", "c", "a"}},
      {"block move", "a\nb\nc\n", "Alt+L Alt+L Down Down", "Alt+M", {"b", "c", "a"}},
      {"upcase a block", "abc\nxyz\n", "Alt+L", "Shift+F5", {"ABC", "xyz"}},
      {"join from the middle, which drops the rest",
       "one two\nthree\n",
       "Right Right Right",
       "Alt+J",
       {"onethree"}},
      {"replacement over the whole text",
       "a b a\nba\n",
       "",
       "F6 a Enter x Enter 2 1",
       {"x b x", "bx"}},
      {"paragraph formatting",
       "aaa bbb\nccc\n\nddd\n",
       "",
       "Ctrl+Shift+F",
       {"        aaa bbb ccc", "", "ddd"}},
      {"layout conversion", "ghbdtn\n", "", "Shift+F3", {"\xD0\xD2\xC9\xD7\xC5\xD4"}},
      {"ExpandTabs", "a\tb\n", "", "F10 2 7 4", {"a       b"}},
      {"Get file", "one\ntwo\n", "Down", "Shift+F1 Enter", {"one", "two", "one", "two"}},
      // The whole text re-coded takes the file's code page with it: nothing to save.
      {"code-page conversion", "\xE1\xE2\n", "", "F11 1", {"\xC2\xD7"}},
      {"keystroke-buffer playback", "one\n", "Shift+F9 x Down y Up Shift+F9", "F9", {"xyxyone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s(WithText(c.Text));
    s.Keys(c.Before);
    const Lines original = s.Lines();
    const int line = s.Line(), column = s.Column();
    const bool modified = s.Ed().Text.Modified;
    const auto page = s.Ed().Files.FileCodePage;
    s.Keys(c.Change);
    const Lines after = s.Lines();
    EXPECT_EQ(after, c.After);
    const int afterLine = s.Line(), afterColumn = s.Column();
    const bool modifiedAfter = s.Ed().Text.Modified;
    const auto pageAfter = s.Ed().Files.FileCodePage;
    s.Keys("Alt+D");
    EXPECT_EQ(s.Lines(), original);
    EXPECT_EQ(s.Line(), line);
    EXPECT_EQ(s.Column(), column);
    EXPECT_EQ(s.Ed().Text.Modified, modified);
    EXPECT_EQ(s.Ed().Files.FileCodePage, page);
    s.Keys("Alt+P");
    EXPECT_EQ(s.Lines(), after);
    EXPECT_EQ(s.Line(), afterLine);
    EXPECT_EQ(s.Column(), afterColumn);
    EXPECT_EQ(s.Ed().Text.Modified, modifiedAfter);
    EXPECT_EQ(s.Ed().Files.FileCodePage, pageAfter);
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

TEST(Undo, APasteAndAMacroAreOneStepEach) {
  Session s(WithText("one\n"));
  s.Con().QueuePaste("ab\ncd\nef");
  s.Press({key::Paste});
  ASSERT_EQ(s.Lines(), (Lines{"ab", "cd", "efone"}));
  BindMacro(s.Ed(), 0x2D, LineString("word and more"));  // the key of x
  s.Keys("Esc-x");
  ASSERT_EQ(s.Lines(), (Lines{"ab", "cd", "efword and moreone"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"ab", "cd", "efone"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), Lines{"one"});
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 1);
}

// A line changed by one step and grown past its allocation by the next: the
// image of the second once gave its block away before the line was copied
// from it.
TEST(Undo, ALineGrownPastItsAllocationComesBackAsItWas) {
  Session s(WithText("one\n"));
  s.Type("x");
  s.Keys("End");
  const std::string tail(300, 'y');
  s.Con().QueuePaste(tail);
  s.Press({key::Paste});
  ASSERT_EQ(s.Lines(), Lines{"xone" + tail});
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), Lines{"xone"});
  s.Keys("Alt+P");
  EXPECT_EQ(s.Lines(), Lines{"xone" + tail});
}

// The keys of undo and redo were macro keys of their own: a keydef.vsk that
// binds them keeps its macros on Esc, then the letter.
TEST(Undo, TheKeysInBothBuildsWithMacrosOnTheirLetters) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s(WithText("one\n", build));
    BindMacro(s.Ed(), 32, LineString("[d]"));
    BindMacro(s.Ed(), 25, LineString("[p]"));
    s.Keys("Esc-d Esc-p");
    ASSERT_EQ(s.Lines(), Lines{"[d][p]one"});
    s.Keys("Alt+D");
    EXPECT_EQ(s.Lines(), Lines{"[d]one"});
    s.Keys("Alt+P");
    EXPECT_EQ(s.Lines(), Lines{"[d][p]one"});
  }
}

TEST(Undo, FamiliarModesCtrlZAndCtrlY) {
  SessionOptions o = WithText("one\n");
  o.Options.push_back("-F");
  Session s(o);
  s.Keys("End Enter");
  s.Type("two");
  ASSERT_EQ(s.Lines(), (Lines{"one", "two"}));
  s.Keys("Ctrl+Z");
  EXPECT_EQ(s.Lines(), (Lines{"one", ""}));
  s.Keys("Ctrl+Z");
  EXPECT_EQ(s.Lines(), Lines{"one"});
  EXPECT_FALSE(s.Ed().Text.Modified);
  s.Keys("Ctrl+Y Ctrl+Y");
  EXPECT_EQ(s.Lines(), (Lines{"one", "two"}));
}

// The restore commands keep what they do and are steps like any other.
TEST(Undo, TheRestoreCommandsAreStepsToo) {
  Session s(WithText("abc\nxyz\n"));
  s.Keys("Del Del Shift+F10");
  ASSERT_EQ(s.Lines(), (Lines{"abc", "xyz"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"c", "xyz"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"bc", "xyz"}));
  s.Keys("Alt+P Alt+P");
  EXPECT_EQ(s.Lines(), (Lines{"abc", "xyz"}));
  s.Keys("Ctrl+Y Alt+R");
  ASSERT_EQ(s.Lines(), (Lines{"abc", "xyz"}));
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), Lines{"xyz"});
}

TEST(Undo, TheHistoryKeepsTheLatestTenThousandStepsAndSaysSoOnce) {
  test::SessionOptions options = WithText("one\n");
  options.MemoryLimit = 64u << 20;  // ten thousand lines of 255 cells each
  Session s(options);
  s.Ed().Platform.TimedMessageMs = 0;
  std::string keys;
  for (size_t i = 0; i < UndoHistory::kMaxSteps + 5; ++i) keys += "F3 ";
  s.Keys(keys);
  EXPECT_EQ(s.Ed().Text.Undo.Steps(), UndoHistory::kMaxSteps);
  EXPECT_TRUE(s.Con().Showed(msg::UndoHistoryFull));
  std::string undos;
  for (size_t i = 0; i < UndoHistory::kMaxSteps + 5; ++i) undos += "Alt+D ";
  s.Keys(undos);
  // The five oldest steps are gone: their lines stay, and so the change.
  EXPECT_EQ(s.Lines().size(), 6u);
  EXPECT_TRUE(s.Ed().Text.Modified);
}

TEST(Undo, WithoutMemoryForTheLinesItBringsBackUndoChangesNothing) {
  Session s(WithText("line 1\nline 2\nline 3\nline 4\n"));
  s.Keys("Alt+L Down Down Alt+L Alt+G");
  ASSERT_EQ(s.Lines(), Lines{"line 4"});
  MemoryBudget& memory = s.Ed().Memory;
  const size_t limit = memory.Limit();
  memory.SetLimit(memory.Used());
  s.Keys("Alt+D");
  EXPECT_TRUE(s.Con().Showed(msg::NotEnoughMemory));
  EXPECT_EQ(s.Lines(), Lines{"line 4"});
  memory.SetLimit(limit);
  s.Keys("Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"line 1", "line 2", "line 3", "line 4"}));
}

// Write block over the edited file leaves the file unlike the text: no state
// of the history is the saved one any more.
TEST(Undo, AWriteOverTheEditedFileLeavesNoSavedPoint) {
  Session s(WithText("one\ntwo\n"));
  s.Keys("Alt+L F10 1 3 Enter 1");  // the menu's Write block replaces the file
  ASSERT_EQ(s.ReadFile(s.FilePath()), "one\n");
  s.Keys("Esc Ctrl+Y Alt+D");
  EXPECT_EQ(s.Lines(), (Lines{"one", "two"}));
  EXPECT_TRUE(s.Ed().Text.Modified);
}

// The menu keeps the Un-get offer of Get file open; after an undo from
// there, Un-get once took away lines Get file had not put in.
TEST(Undo, FromTheMenuAfterGetFileUngetHasNothingLeft) {
  Session s(WithText("one\ntwo\nthree\n"));
  s.Keys("Shift+F1 Enter");
  ASSERT_EQ(s.Lines().size(), 6u);
  s.Keys("F10 2 5 6");  // Text, Line, Undo
  ASSERT_EQ(s.Lines(), (Lines{"one", "two", "three"}));
  s.Keys("Ctrl+F1");
  EXPECT_EQ(s.Lines(), (Lines{"one", "two", "three"}));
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
