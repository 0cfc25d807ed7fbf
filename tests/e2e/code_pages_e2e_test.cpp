// Code pages, paragraph formatting and colouring with the real programs: DOS,
// Windows and UTF-8 files shown in Cyrillic on a UTF-8 terminal and written
// back byte for byte, a UTF-8 file with characters KOI8-R lacks kept as it is
// unless the user agrees to mix KOI8-R into it, a paragraph reflowed and
// saved, a line coloured and reopened.

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // "Привет, мир" in DOS 866, 30 lines, a box-drawing line last; first a
  // line of the signs KOI8-R lacks (Є, є, №, ¤) beside box pieces.
  const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";
  const std::string signs = "\xF2\xF3 \xFC \xFD \xB0\xB1\xB2 \xC9\xCD\xBB";
  const std::string file = signs + "\n" + Repeat(dos, 30) + "\xC9\xCD\xBB \xF0\n";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "dos.txt"});
    s.WriteFile("dos.txt", file);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(1, ": recode FROM | 1 - ASCII | 2 - ANSI |")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForRow(4, "Привет, мир")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(3, "Єє № ¤ ░▒▓ ╔═╗")) << s.Dump();
    TouchAndWrite(s, 3, "Єє");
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
    // Each character as itself, those KOI8-R lacks too.
    EXPECT_NE(s.Row(3).find("«Привет» – “мир” — … №5 слово"), std::string::npos) << s.Dump();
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
  EXPECT_TRUE(s.WaitFor([&] {
    return s.Cell(3, 3).Bg == kBlue && s.Cell(3, 3).Fg == kBrightYellow;
  })) << s.Dump();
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

// Which file is there and when it was written: a save replaces the file.
std::string Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

TEST(Utf8FilesE2E, ShownInCyrillicATypedLetterIsSavedAsUtf8AndAnUnchangedTextComesBackAsItWas) {
  const std::string file = Repeat("Привет, мир", 30) + "┌─┐ Ёё\n";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "u.txt"});
    s.WriteFile("u.txt", file);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "Привет, мир")) << s.Dump();
    EXPECT_EQ(s.Row(1).find("recode FROM"), std::string::npos) << s.Dump();

    // Typed and taken back: written, and the same bytes as before.
    s.Send("X");
    ASSERT_TRUE(s.WaitForRow(3, "XПривет")) << s.Dump();
    s.SendKey("kbs");
    ASSERT_TRUE(s.WaitForRow(3, "Привет")) << s.Dump();
    const std::string before = Stamp(s.Path("u.txt"));
    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitFor([&] { return Stamp(s.Path("u.txt")) != before; })) << "not written";
    EXPECT_EQ(s.ReadFile("u.txt"), file);

    // A Cyrillic letter typed on the terminal goes to disk in UTF-8.
    s.Send("я");
    ASSERT_TRUE(s.WaitForRow(3, "яПривет, мир")) << s.Dump();
    s.SendKey("kf2");
    const std::string want = "яПривет, мир\n" + file.substr(file.find('\n') + 1);
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("u.txt") == want; })) << s.ReadFile("u.txt");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

// Characters KOI8-R lacks, typed on a UTF-8 terminal, are saved and come
// back; a wide character takes two columns with the cursor after them.
TEST(Utf8FilesE2E, TypedCharactersKoi8LacksAreSavedAndReloadedAndWideOnesTakeTwoColumns) {
  const std::string file = "5 € Привет\nabc\n";
  PtySession s({.File = "e.txt"});
  s.WriteFile("e.txt", file);
  s.Start();
  ASSERT_TRUE(s.WaitForRow(3, "5 € Привет")) << s.Dump();
  s.Send("« » — ");
  ASSERT_TRUE(s.WaitForRow(3, "« » — 5 € Привет")) << s.Dump();
  s.SendKey("kcud1");
  s.SendKey("khome");
  s.Send("日本");
  ASSERT_TRUE(s.WaitForRow(4, "日本abc")) << s.Dump();
  EXPECT_EQ(s.Cell(4, 1).Width, 2);
  EXPECT_EQ(s.Cell(4, 3).Text, "本");
  EXPECT_EQ(s.Cell(4, 5).Text, "a");
  EXPECT_EQ(s.Screen().CursorCol(), 4) << "after the two wide characters" << s.Dump();
  ASSERT_TRUE(s.WaitForRow(1, "column=5")) << "the status line counts screen columns" << s.Dump();
  s.SendKey("kf2");
  const std::string want = "« » — 5 € Привет\n日本abc\n";
  ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("e.txt") == want; })) << s.ReadFile("e.txt");
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();

  PtySession again({.File = "e.txt"});
  again.WriteFile("e.txt", want);
  again.Start();
  ASSERT_TRUE(again.WaitForRow(3, "« » — 5 € Привет")) << again.Dump();
  ASSERT_TRUE(again.WaitForRow(4, "日本abc")) << again.Dump();
}

}  // namespace
}  // namespace vesk::test
