// Code pages, paragraph formatting and colouring with the real programs: DOS
// and Windows files shown in Cyrillic on a UTF-8 terminal and written back
// byte for byte, a paragraph reflowed and saved, a line coloured and reopened.

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

// Types a character and takes it back, so that F2 writes the text.
void TouchAndWrite(PtySession& s, int row, const std::string& shown) {
  s.Send("X");
  ASSERT_TRUE(s.WaitForRow(row, "X" + shown)) << s.Dump();
  s.SendKey("kbs");
  ASSERT_TRUE(s.WaitFor([&] { return s.Row(row).find("X") == std::string::npos; })) << s.Dump();
  s.SendKey("kf2");
}

TEST(CodePagesE2E, ADosFileIsShownInCyrillicAndWrittenBackAsItWas) {
  // "Привет, мир" in DOS 866, 30 lines, a box-drawing line last.
  const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";
  const std::string file = Repeat(dos, 30) + "\xC9\xCD\xBB \xF0\n";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "dos.txt"});
    s.WriteFile("dos.txt", file);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(1, ": recode FROM | 1 - ASCII | 2 - ANSI |")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForRow(3, "Привет, мир")) << s.Dump();
    TouchAndWrite(s, 3, "Привет");
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("dos.txt") == file; })) << s.ReadFile("dos.txt");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

TEST(CodePagesE2E, AWindowsFileIsRecodedAndWrittenBackWithItsDashesAndQuotes) {
  // «Привет» – “мир” — … №5 слово, in Windows 1251.
  const std::string line =
      "\xAB\xCF\xF0\xE8\xE2\xE5\xF2\xBB \x96 \x93\xEC\xE8\xF0\x94 \x97 \x85 \xB9"
      "5 \xF1\xEB\xEE\xE2\xEE";
  const std::string file = Repeat(line, 3);
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "win.txt"});
    s.WriteFile("win.txt", file);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(5, "5")) << s.Dump();
    EXPECT_EQ(s.Row(1).find("recode FROM"), std::string::npos) << "letters average 200 or more";
    s.SendKey("kf11");
    ASSERT_TRUE(s.WaitForRow(1, "Recode from: | 1 - ANSI | 2 - ASCII")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForRow(3, "Привет")) << s.Dump();
    EXPECT_NE(s.Row(3).find("мир"), std::string::npos) << s.Dump();
    TouchAndWrite(s, 3, "");
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("win.txt") == file; })) << s.ReadFile("win.txt");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  }
}

TEST(ParagraphE2E, CtrlFReflowsAParagraphThatIsThenSaved) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "p.72"});
    s.WriteFile("p.72", "one two\nthree   four\nfive\n\nnext\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(7, "next")) << s.Dump();
    s.Send("\x06");  // Ctrl+F
    ASSERT_TRUE(s.WaitForRow(3, "        one two three four five")) << s.Dump();
    s.SendKey("kf2");
    EXPECT_TRUE(s.WaitFor([&] {
      return s.ReadFile("p.72") == "        one two three four five\n\nnext\n";
    })) << s.ReadFile("p.72");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  }
}

TEST(ColouringE2E, AColouredLineLooksTheSameWhenOpenedAgain) {
  constexpr int kBlue = 4, kBrightYellow = 11;
  PtySession s({.File = "c.txt"});
  s.WriteFile("c.txt", "Title\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(3, "Title")) << s.Dump();
  s.SendKey("kf34");  // Ctrl+F10
  ASSERT_TRUE(s.WaitForRow(1, "Colours |")) << s.Dump();
  s.Send("3");  // the whole line
  ASSERT_TRUE(s.WaitForRow(1, "Foreground:")) << s.Dump();
  s.Send(">");  // 14, yellow
  ASSERT_TRUE(s.WaitForRow(1, "Background:")) << s.Dump();
  s.Send("1");
  ASSERT_TRUE(s.WaitForRow(1, "non-blinking")) << s.Dump();
  s.Send("1");
  // Column 3: the cursor's column is marked in its own colours.
  EXPECT_TRUE(s.WaitFor([&] { return s.Cell(3, 3).Bg == kBlue && s.Cell(3, 3).Fg == kBrightYellow; }))
      << s.Dump();
  s.SendKey("kf2");
  ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("c.txt") == "Title\x01\x0e\t\n"; }))
      << s.ReadFile("c.txt");
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();

  PtySession again({.File = "c.txt"});
  again.WriteFile("c.txt", s.ReadFile("c.txt"));
  again.Start();
  ASSERT_TRUE(again.WaitForRow(3, "Title")) << again.Dump();
  EXPECT_EQ(again.Cell(3, 3).Bg, kBlue);
  EXPECT_EQ(again.Cell(3, 3).Fg, kBrightYellow);
}

}  // namespace
}  // namespace vesk::test
