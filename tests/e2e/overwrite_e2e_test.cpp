// Writes that would replace a file the user did not mean to lose, in the real
// programs: an existing file is replaced only after a question, a block over
// the edited file asks so and leaves the text changed, and a name longer than
// the prompt's row is used whole.

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

// Started without a file (and so without the options that keep the shared
// files in the session's directory, which would be taken for its name).
TEST(Overwrite, SavingAnUnnamedTextOverAnExistingFileAsksFirst) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .Options = {}, .File = "", .Isolated = false});
    s.WriteFile("notes.txt", "keep me\n");
    s.Start();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    s.Send("mine");
    ASSERT_TRUE(s.WaitForRow(3, "mine")) << s.Dump();
    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC")) << s.Dump();
    s.Send(s.Path("notes.txt") + "\r");
    ASSERT_TRUE(s.WaitForRow(1, "File exists. Overwrite?")) << s.Dump();
    s.Send("2");  // no: the name is asked for again
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor([&] { return !s.Screen().Contains("ENTER FILE NAME"); })) << s.Dump();
    EXPECT_EQ(s.ReadFile("notes.txt"), "keep me\n");

    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC")) << s.Dump();
    s.Send(s.Path("notes.txt") + "\r");
    ASSERT_TRUE(s.WaitForRow(1, "File exists. Overwrite?")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor([&] {
      return s.ReadFile("notes.txt").find("mine\n") != std::string::npos;
    })) << s.Dump();
    s.Send("\x1b");  // saved: Esc quits without a question
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

// File, 3 Write block offers the edited file's own name; Enter once replaced
// 10 lines with the 2 marked, and Esc then quit unasked.
TEST(Overwrite, WriteBlockOverTheEditedFileAsksAndTheTextStaysChanged) {
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += "line " + std::to_string(i) + "\n";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", ten);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(12, "line 10")) << s.Dump();
    s.SendKey("kDN");  // Shift+Down marks lines 1 and 2
    s.SendKey("kf10");
    ASSERT_TRUE(s.WaitForRow(1, "Main menu")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForRow(1, "Write block")) << s.Dump();
    s.Send("3");
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:   a.txt")) << s.Dump();
    s.Send("\r");
    ASSERT_TRUE(s.WaitForRow(1, "Block over the edited file?")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("a.txt") == "line 1\nline 2\n"; })) << s.Dump();
    ASSERT_TRUE(s.WaitFor([&] { return !s.Screen().Contains("ENTER FILE NAME"); })) << s.Dump();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    // The file no longer holds the text: quitting asks, and saving brings the 10 lines back.
    s.Send("\x1b");  // unmark
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ReadFile("a.txt"), ten);
  }
}

// On a 47-column terminal the name prompt has room for 19 characters; the
// rest was once dropped without a word and the cut name used.
TEST(Overwrite, ALongNameAtANarrowWidthIsUsedWhole) {
  const std::string name = "a-name-longer-than-the-row.txt.bak";
  PtySession s({.Options = {}, .File = "", .Isolated = false, .Cols = 47});
  s.WriteFile("a-name-longer-than", "keep\n");
  s.Start();
  ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
  s.Send("text");
  ASSERT_TRUE(s.WaitForRow(3, "text")) << s.Dump();
  s.SendKey("kf2");
  ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC")) << s.Dump();
  s.Send(name);
  // The row shows the name's end, scrolled sideways.
  ASSERT_TRUE(s.WaitForRow(2, "row.txt.bak")) << s.Dump();
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile(name).find("text\n") != std::string::npos; }))
      << s.Dump();
  EXPECT_EQ(s.ReadFile("a-name-longer-than"), "keep\n");
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
}

}  // namespace
}  // namespace vesk::test
