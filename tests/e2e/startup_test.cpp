// Start-up of the real programs on a terminal: the credits screen, the text,
// and a quit that leaves the terminal as it was found.

#include <gtest/gtest.h>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

TEST(Startup, CreditsScreenWaitsForAKeyThenShowsTheText) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    // Empty Options leave out -W, so the credits screen appears; Isolated still adds -X and -I.
    PtySession s({.Program = program, .Options = {}, .File = "a.txt"});
    s.WriteFile("a.txt", "hello there\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(16, " Press any key. ")) << s.Dump();
    // Find gives a 0-based column, so the menu hint begins in column 29 as shown.
    EXPECT_EQ(s.Row(6).find("Menu - F10 or Ctrl+O"), 28u) << s.Dump();
    EXPECT_EQ(s.Row(16).find(" Press any key. "), 31u);
    EXPECT_FALSE(s.Screen().Contains("hello there")) << "the text waits for the key";

    s.Send("x");  // consumed by the credits screen
    ASSERT_TRUE(s.WaitForRow(3, "hello there")) << s.Dump();
    EXPECT_FALSE(s.Screen().Contains("Menu - F10"));
    // Checks that the key that closed the credits screen did not also reach the text.
    EXPECT_EQ(s.Row(3).find("xhello"), std::string::npos) << "the key typed nothing";

    s.Send("\x1b");  // nothing changed: Esc quits
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(Startup, OptionWSkipsTheCredits) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .Options = {"-W"}, .File = "a.txt"});
    s.WriteFile("a.txt", "first line\nsecond line\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(4, "second line")) << s.Dump();
    EXPECT_NE(s.Row(3).find("first line"), std::string::npos);
    EXPECT_NE(s.Row(1).find("line=1"), std::string::npos) << s.Dump();
    EXPECT_FALSE(s.Screen().Contains("Menu - F10"));
    // The editor is still on the alternate screen while it runs; TerminalLeftAsFound later checks
    // that it left it.
    EXPECT_TRUE(s.Screen().AltScreen());
    // The cursor stands on the text's first character.
    EXPECT_EQ(s.Screen().CursorRow(), 2);
    EXPECT_EQ(s.Screen().CursorCol(), 0);

    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(Startup, RefusesATerminalTooSmallWithAMessage) {
  // A 3-row terminal is below the editor's least layout, so it exits with a non-zero code.
  PtySession s({.File = "a.txt", .Cols = 80, .Rows = 3});
  s.Start();
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_NE(s.ExitCode(), 0);
  EXPECT_TRUE(s.Screen().Contains("too small")) << s.Dump();
  EXPECT_EQ(s.TerminalLeftAsFound(), "");
}

TEST(Startup, RefusesAnUnknownTerminalType) {
  // This name has no terminfo entry; the error message must name the type it was given.
  PtySession s({.File = "a.txt", .Term = "no-such-terminal"});
  s.Start();
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_NE(s.ExitCode(), 0);
  EXPECT_TRUE(s.Screen().Contains("no-such-terminal")) << s.Dump();
  EXPECT_EQ(s.TerminalLeftAsFound(), "");
}

}  // namespace
}  // namespace vesk::test
