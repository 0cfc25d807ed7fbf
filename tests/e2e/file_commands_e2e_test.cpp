// The file commands in the real programs, driven by their keys: Get file and
// Un-get, Write block, and Edit other running a nested editor on the same
// terminal, after which the screen is painted again.

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

// Quits, answering "no" when the text was changed.
void Quit(PtySession& s) {
  s.Send("\x1b");
  if (s.WaitForRow(1, "To save into file ?", 1500)) s.Send("2");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
}

TEST(FileCommands, GetFileUngetAndWriteBlockByTheirKeys) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", "one\ntwo\n");
    s.WriteFile("other.txt", "inserted x\ninserted y\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(4, "two")) << s.Dump();

    s.SendKey("kf13");  // Shift+F1
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:   a.txt")) << s.Dump();
    s.Send("other.txt\r");
    ASSERT_TRUE(s.WaitForRow(4, "inserted x")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(5, "inserted y")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(6, "two")) << s.Dump();

    s.SendKey("kf25");  // Ctrl+F1
    ASSERT_TRUE(s.WaitForRow(4, "two")) << s.Dump();
    EXPECT_FALSE(s.Screen().Contains("inserted")) << s.Dump();

    s.SendKey("kDN");   // Shift+Down marks lines 1 and 2
    s.SendKey("kf14");  // Shift+F2
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:   other.txt")) << s.Dump();
    s.Send("block.txt\r");
    EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("block.txt") == "one\ntwo\n"; }))
        << s.ReadFile("block.txt");
    s.Send("\x1b");  // unmark
    // Past the wait for a key that could follow that Esc: the next is a key of its own.
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    Quit(s);
    EXPECT_EQ(s.ReadFile("a.txt"), "one\ntwo\n");
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(FileCommands, EditOtherRunsANestedEditorOnTheSameTerminal) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", "outer text\n");
    s.WriteFile("notes.txt", "inner text\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "outer text")) << s.Dump();

    s.SendKey("kf28");  // Ctrl+F4
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:   keydef.vsk")) << s.Dump();
    s.Send("notes.txt\r");
    ASSERT_TRUE(s.WaitForRow(3, "inner text")) << s.Dump();
    ASSERT_TRUE(s.WaitForRow(1, "notes.txt")) << s.Dump();
    s.Send("Z");
    ASSERT_TRUE(s.WaitForRow(3, "Zinner text")) << s.Dump();
    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("notes.txt") == "Zinner text\n"; })) << s.Dump();
    s.Send("\x1b");  // the nested editor ends

    ASSERT_TRUE(s.WaitForRow(3, "outer text")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(1, "a.txt")) << s.Dump();
    EXPECT_FALSE(s.Screen().Contains("inner text")) << s.Dump();
    s.Send("Y");  // the outer editor has the keyboard again
    ASSERT_TRUE(s.WaitForRow(3, "Youter text")) << s.Dump();
    Quit(s);
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

}  // namespace
}  // namespace vesk::test
