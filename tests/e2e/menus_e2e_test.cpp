// The menus and the help file with the real programs in a terminal: F10
// walks that run commands and climb back with Esc, and F1 opening the help
// file found beside the program in a nested editor, then coming back.

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

TEST(MenusE2e, F10WalksRunCommandsAndEscClimbsBack) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", "one\ntwo\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(4, "two")) << s.Dump();
    s.SendKey("kf10");
    ASSERT_TRUE(s.WaitForRow(1, "Main menu:")) << s.Dump();
    s.Send("2");
    ASSERT_TRUE(s.WaitForRow(1, "Text:")) << s.Dump();
    s.Send("5");
    ASSERT_TRUE(s.WaitForRow(1, "Line:")) << s.Dump();
    s.Send("2");  // Duplicate
    ASSERT_TRUE(s.WaitForRow(4, "one")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(5, "two")) << s.Dump();

    s.SendKey("kf10");
    ASSERT_TRUE(s.WaitForRow(1, "Main menu:")) << s.Dump();
    s.Send("26");
    ASSERT_TRUE(s.WaitForRow(1, "Delete:")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "Text:")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "Main menu:")) << s.Dump();
    s.Send("11");  // File: Write
    EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("a.txt") == "one\none\ntwo\n"; }))
        << s.ReadFile("a.txt");
    s.SendKey("kf10");
    ASSERT_TRUE(s.WaitForRow(1, "Main menu:")) << s.Dump();
    s.Send("7");  // Quit: saved, so no question
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(MenusE2e, F1OpensTheHelpFileBesideTheProgramAndReturns) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", "my text\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "my text")) << s.Dump();
    s.SendKey("kf1");
    ASSERT_TRUE(s.WaitForText("vesktext - help")) << s.Dump();
    s.Send("\x1b");  // leaves the nested editor
    ASSERT_TRUE(s.WaitForRow(3, "my text")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(1, "a.txt")) << s.Dump();
    s.Send("x");
    ASSERT_TRUE(s.WaitForRow(3, "xmy text")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
    s.Send("2");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

}  // namespace
}  // namespace vesk::test
