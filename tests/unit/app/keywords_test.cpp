// Keyword keys in program sources and in other texts, literal entry, the
// code of a key, drawing with the digit keys, help and the emergency exit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/help.h"
#include "app/startup.h"
#include "core/editor.h"
#include "support/fresh_editor.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

// Label for SCOPED_TRACE messages.
const char* Name(Build b) { return b == Build::A ? "A" : "B"; }

// In a .pas file each key types its keyword from column 3. A form with "()" leaves the cursor
// between the parentheses: after "  Writeln(", 10 characters, the cursor is at 11. Any other
// keyword leaves the cursor two columns past its last character, as with "  else" at 8.
TEST(Keywords, SourcesGetKeywordsWithTheCursorBetweenParentheses) {
  struct Case {
    const char* Key;
    const char* Line;
    int Column;
  };
  const Case cases[] = {
      {"Ctrl+W", "  Writeln();", 11}, {"Ctrl+E", "  else", 8},       {"Ctrl+R", "  Readln();", 10},
      {"Ctrl+T", "  then", 8},        {"Ctrl+U", "  Until", 9},      {"Ctrl+P", "  Repeat", 10},
      {"Ctrl+A", "  Absolute", 12},   {"Ctrl+S", "  Assign();", 10}, {"Ctrl+D", "  debug();", 9},
      {"Ctrl+F", "  Function", 12},   {"Ctrl+G", "  Goto", 8},       {"Ctrl+J", "  Procedure", 13},
      {"Ctrl+B", "  Begin", 9},       {"Ctrl+N", "  End;", 8},       {"Alt+T", "  String", 9},
      {"Alt+I", "  Integer", 10},     {"Alt+[", "  (*", 6},          {"Ctrl+]", "   *)", 7},
      {"Ctrl+Space", "   :=", 7},     {"Alt+Space", "   :=", 7},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Key) + " " + Name(build));
      // Program sources start typing at the left margin, column 3.
      Session s({.Variant = build, .Text = "\n", .FileName = "a.pas"});
      s.Keys(c.Key);
      EXPECT_EQ(s.Lines(), (Lines{c.Line}));
      EXPECT_EQ(s.Column(), c.Column);
    }
  }
  // Alt+H is the While keyword for one press in the first program; the
  // second one has its own event for it.
  Session a({.Variant = Build::A, .Text = "\n", .FileName = "a.pas"});
  a.Keys("Alt+H");
  EXPECT_EQ(a.Lines(), (Lines{"  While"}));
  Session b({.Variant = Build::B, .Text = "\n", .FileName = "a.pas"});
  b.Keys("Alt+Shift+H");
  EXPECT_EQ(b.Lines(), (Lines{"  While"}));
}

TEST(Keywords, OtherTextsGetCharactersAndWords) {
  struct Case {
    const char* Key;
    const char* Line;
  };
  const Case cases[] = {
      {"Ctrl+W", "\x17"}, {"Ctrl+E", "\x05"}, {"Ctrl+T", "the"},  {"Ctrl+U", "\x15"},
      {"Ctrl+P", "\x10"}, {"Ctrl+S", "\x13"}, {"Ctrl+D", "\x04"}, {"Ctrl+G", "\x07"},
      {"Ctrl+J", "\x0A"}, {"Ctrl+B", "\x02"}, {"Ctrl+N", "and"},  {"Alt+T", ""},
      {"Alt+I", "\x09"},  {"Alt+[", "\x1B"},  {"Ctrl+]", "\x1D"}, {"Ctrl+\\", "\\"},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Key) + " " + Name(build));
      Session s({.Variant = build, .Text = "\n"});
      s.Keys(c.Key);
      EXPECT_EQ(s.Lines(), (Lines{c.Line}));
    }
  }
  Session s({.Text = "\n"});
  s.Keys("Ctrl+Space");
  s.Type("x");
  s.Keys("Alt+Space");
  s.Type("y");
  // Ctrl+Space and Alt+Space each type a single blank here, not ":=" as in a source.
  EXPECT_EQ(s.Lines(), (Lines{" x y"}));
}

TEST(Keywords, CtrlRRightAlignsTheLineAtTheLineLength) {
  // In each case the blanks added and the line's length, counting its own leading blanks, come to
  // 72: 69 before "abc" (3), and 68 before "  de" (4). A 73-character line has no room, so Ctrl+R
  // types its control character instead.
  Session s({.Text = "abc\n  de\n" + std::string(73, 'x') + "\n", .FileName = "x.72"});
  s.Keys("Ctrl+R");
  EXPECT_EQ(s.Lines()[0], std::string(69, ' ') + "abc");
  s.Keys("Down Ctrl+R");  // leading blanks count in the length
  EXPECT_EQ(s.Lines()[1], std::string(68, ' ') + "de");
  s.Keys("Down Ctrl+R");  // no room: the control character is typed
  EXPECT_EQ(s.Lines()[2], "\x12" + std::string(73, 'x'));
}

TEST(Keywords, CtrlAMarksTheWholeTextAndLeavesTheCursor) {
  Session s({.Text = "one\ntwo\nthree\n"});
  s.Keys("Down Ctrl+A");
  EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 1);
  EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 3);
  EXPECT_EQ(s.Line(), 2);
}

TEST(LiteralEntry, TheKeysAfterCtrlQ) {
  struct Case {
    const char* Name;
    const char* Keys;
    std::string Line;
    int Line2Column;  // where the cursor is
  };
  // The digits are taken modulo 256, so 257 types 1. A letter of either case types its place in
  // the alphabet, and Ctrl+O ends the mode without typing anything. A cursor command runs while
  // the mode stays, so the b after Right is still taken literally.
  const Case cases[] = {
      {"digits then Enter", "Ctrl+Q 2 0 7 Enter", "\xCF", 2},
      {"digits modulo 256", "Ctrl+Q 2 5 7 Enter", "\x01", 2},
      {"Enter alone types 0", "Ctrl+Q Enter", std::string(1, '\0'), 2},
      {"a function key types its number", "Ctrl+Q F10", "\x0A", 2},
      {"a small letter", "Ctrl+Q a", "\x01", 2},
      {"a capital letter", "Ctrl+Q A", "\x01", 2},
      {"a control character as it is", "Ctrl+Q Ctrl+H", "\x08", 2},
      {"the second menu key ends it, no menu opens", "Ctrl+Q Ctrl+O", "", 1},
      {"another character ends it", "Ctrl+Q # b", "b", 2},
      {"a command runs and the mode stays", "Ctrl+Q Right b", "x\x02", 3},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " " + Name(build));
      Session s({.Variant = build, .Text = "x\n"});
      s.Keys("Home");
      // The Enter cases: the character goes in front of the x.
      s.Keys(c.Keys);
      std::string want = c.Line;
      // Every case but the Right one types in front of the x, so the x is expected after the typed
      // character.
      if (std::string(c.Keys).find("Right") == std::string::npos) want += "x";
      EXPECT_EQ(s.Lines()[0], want);
      EXPECT_EQ(s.Column(), c.Line2Column);
      EXPECT_FALSE(s.Ed().Typing.LiteralPending);
    }
  }
}

// Alt+Ctrl+Tab types the next key's event as 8 hexadecimal digits and swallows the key, so Ctrl+Q
// neither runs nor opens literal entry.
TEST(TypeKeyCode, TypesTheEventOfTheNextKeyInHexadecimal) {
  const std::pair<Build, const char*> cases[] = {{Build::A, "00001011"}, {Build::B, "00041011"}};
  for (const auto& [build, want] : cases) {
    Session s({.Variant = build, .Text = "\n"});
    s.Keys("Alt+Ctrl+Tab Ctrl+Q");
    EXPECT_EQ(s.Lines(), (Lines{want}));
    EXPECT_FALSE(s.Ed().Typing.LiteralPending);  // Ctrl+Q itself did not run
    s.Keys("Alt+Ctrl+Tab F1");
    EXPECT_EQ(s.Lines(), (Lines{std::string(want) + "0200FF01"}));
  }
}

TEST(DrawingMode, DigitsDrawBoxCharactersInTheFirstProgram) {
  Session s({.Text = "\n\n"});
  s.Keys("Esc-=");
  s.Type("789");
  EXPECT_EQ(s.Lines()[0], "\x82\x88\x83");
  s.Type(".");  // a vertical line goes on downwards
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 4);
  s.Keys("Esc-=");
  s.Type("7");
  EXPECT_EQ(s.Lines()[1], "   7");
}

// Ctrl+Alt+BackSpace ends the editor with code 0 in both builds, and the typed change never
// reaches the file.
TEST(EmergencyExit, EndsAtOnceWithCodeZeroSavingNothing) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(Name(build));
    Session s({.Variant = build, .Text = "kept\n"});
    s.Type("changed");
    s.Keys("Ctrl+Alt+BackSpace");
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.ReadFile(s.FilePath()), "kept\n");
  }
}

// F1 runs the program again with the same arguments, except that the help file takes the place of
// the last one. A replaced RunProgram records the arguments instead of starting anything.
TEST(Help, OpensTheHelpFileInANestedEditorWithTheSameOptions) {
  Session s({.Text = "one\n", .Options = {"-W", "-J"}});
  std::ofstream(s.Dir() + "/vesktext.hlp") << "help\n";
  std::vector<std::string> args;
  s.Ed().Platform.RunProgram = [&](const std::vector<std::string>& a) {
    args = a;
    return 0;
  };
  s.Ed().Startup.ProgramPath = s.Dir() + "/vesktext";
  s.Keys("F1");
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.front(), s.Dir() + "/vesktext");
  EXPECT_EQ(args.back(), s.Dir() + "/vesktext.hlp");
  EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end() - 1),
            std::vector<std::string>(s.Ed().Startup.Args.begin(), s.Ed().Startup.Args.end() - 1));
  // The menu's item and Alt+H of each program open it as well.
  args.clear();
  // The menu's item 5 and Alt+Shift+H open help as well, and the text stays as it was.
  s.Keys("F10 5");
  EXPECT_FALSE(args.empty());
  args.clear();
  s.Keys("Alt+Shift+H");
  EXPECT_FALSE(args.empty());
  EXPECT_EQ(s.Lines(), (Lines{"one"}));
}

TEST(Help, WithoutAHelpFileSaysSoAndChangesNothing) {
  test::FreshEditor fresh(Build::A, test::FreshEditor::Start::StartValues);
  Editor& ed = fresh.Ed;
  const std::string dir = ::testing::TempDir() + "vesk-no-help";
  std::filesystem::create_directories(dir);
  ed.Startup.ProgramPath = dir + "/vesktext";
  bool ran = false;
  ed.Platform.RunProgram = [&](const std::vector<std::string>&) {
    ran = true;
    return 0;
  };
  // No help file sits in either place, so RunProgram is never called.
  Help(ed);
  EXPECT_FALSE(ran);
  // The message names where it looked, the program's own directory first.
  EXPECT_TRUE(fresh.Con.Showed(" File not found: vesktext.hlp. Looked in: ./, " + dir + "/"));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// In build B, Alt+F10 types a zero byte, and Alt+F4 runs a program whose last argument ends in
// shorts.vsk.
TEST(AltFunctionKeys, TheSecondProgramTypesZeroAndEditsTheAbbreviations) {
  test::Session s({.Variant = Build::B, .Text = "\n"});
  std::vector<std::string> args;
  s.Ed().Platform.RunProgram = [&](const std::vector<std::string>& a) {
    args = a;
    return 0;
  };
  s.Keys("Alt+F10");
  EXPECT_EQ(s.Lines(), (std::vector<std::string>{std::string(1, '\0')}));
  s.Keys("Alt+F4");
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.back().substr(args.back().size() - 10), "shorts.vsk");
}

}  // namespace
}  // namespace vesk
