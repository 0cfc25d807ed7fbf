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

}  // namespace
}  // namespace vesk::test
