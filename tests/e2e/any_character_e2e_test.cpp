// Characters beyond ASCII where the user meets them outside the text, with
// the real programs on a UTF-8 terminal: file names typed in the prompt and
// given on the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

// A name typed in Cyrillic is the file's name in UTF-8 under a UTF-8 locale,
// and the status line shows it as typed.
TEST(AnyCharacterE2E, ANameTypedInCyrillicIsTheFilesUtf8Name) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program});
    s.Start();
    ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
    s.Send("текст");
    ASSERT_TRUE(s.WaitForRow(3, "текст")) << s.Dump();
    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:")) << s.Dump();
    s.Send("Привет.txt\r");
    EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("Привет.txt") == "текст\n"; })) << s.Dump();
    s.SendKey("khome");  // the status line is drawn again after the next key
    EXPECT_TRUE(s.WaitForRow(1, "Привет.txt")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(s.Path("\xf0\xd2\xc9\xd7\xc5\xd4.txt")));
  }
}

TEST(AnyCharacterE2E, ANameFromTheCommandLineShowsItsCharacters) {
  PtySession s({.File = "Тест — 日本.txt"});
  s.WriteFile("Тест — 日本.txt", "x\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(1, "Тест — 日本.txt")) << s.Dump();
  EXPECT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
}

// A wide character typed in the search prompt takes two columns there, the
// cursor after it, and the search finds it in the text.
TEST(AnyCharacterE2E, AWideCharacterInTheSearchPrompt) {
  PtySession s({.File = "t.txt"});
  s.WriteFile("t.txt", "abc 日本語 x\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(3, "abc 日本語 x")) << s.Dump();
  s.SendKey("kf7");
  ASSERT_TRUE(s.WaitForRow(2, "Enter search string:")) << s.Dump();
  s.Send("日本");
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Row(2).find("日本") != std::string::npos && s.Screen().CursorCol() == 31;
  })) << s.Dump();
  s.Send("\r");
  EXPECT_TRUE(s.WaitForRow(1, "column=5 ")) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
}

}  // namespace
}  // namespace vesk::test
