// Undo and redo in the real programs on a terminal: a block of lines
// deleted comes back with its marks and goes again, a replacement over the
// whole text is taken back, and a text undone back to its saved state quits
// without a question.

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(UndoE2e, ABlockDeleteUndoneAndRedone) {
  const std::string thirty = Numbered(30);
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", thirty);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "line 1")) << s.Dump();
    s.Send("\033l");  // Alt+L, Down 19 times, Alt+L, Alt+G
    for (int i = 0; i < 19; ++i) s.SendKey("kcud1");
    s.Send("\033l");
    s.Send("\033g");
    ASSERT_TRUE(s.WaitForRow(3, "line 21")) << s.Dump();
    s.Send("\033d");  // Alt+D: undo
    ASSERT_TRUE(s.WaitForRow(3, "line 1")) << s.Dump();
    ASSERT_TRUE(s.WaitForRow(22, "line 20")) << s.Dump();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    // The block is marked again: the message row gives its size.
    EXPECT_NE(s.Row(2).find("20"), std::string::npos) << s.Dump();
    s.Send("\033p");  // Alt+P: redo
    ASSERT_TRUE(s.WaitForRow(3, "line 21")) << s.Dump();
    s.Send("\033d");
    ASSERT_TRUE(s.WaitForRow(3, "line 1")) << s.Dump();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    // Back at the text as it was loaded: Esc unmarks, the next quits unasked.
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.ReadFile("a.txt"), thirty);
  }
}

TEST(UndoE2e, AReplacementOverTheWholeTextUndone) {
  const std::string text = "cat and cat\nthe cat\n";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", text);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "cat and cat")) << s.Dump();
    s.SendKey("kf6");
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    s.Send("cat\r");
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    s.Send("dog\r");
    ASSERT_TRUE(s.WaitForText("To ask OK for every case")) << s.Dump();
    s.Send("2");
    ASSERT_TRUE(s.WaitForText("To ignore case")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForRow(3, "dog and dog")) << s.Dump();
    ASSERT_TRUE(s.WaitForRow(4, "the dog")) << s.Dump();
    s.Send("\033d");
    ASSERT_TRUE(s.WaitForRow(3, "cat and cat")) << s.Dump();
    ASSERT_TRUE(s.WaitForRow(4, "the cat")) << s.Dump();
    s.SendKey("kf2");  // nothing to write: the file stays as it was
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ReadFile("a.txt"), text);
  }
}

}  // namespace
}  // namespace vesk::test
