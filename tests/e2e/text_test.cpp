// The text through the terminal: KOI8-R shown as Unicode on a UTF-8
// terminal, typed UTF-8 stored as KOI8-R, colours, and keys of both builds
// decoded from the terminal's own sequences.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

// "Привет, мир" and three box-drawing characters in KOI8-R.
constexpr char kKoi8Line[] = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2 \x80\x81\x82";

TEST(Display, Koi8TextIsShownAsUnicodeOnAUtf8Terminal) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .Options = {"-W", "-P"}, .File = "ru.txt"});
    s.WriteFile("ru.txt", std::string(kKoi8Line) + "\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "Привет, мир ─│┌")) << s.Dump();
    // One cell per character: the text after it starts where it should.
    EXPECT_EQ(s.Cell(3, 1).Text, "П");
    EXPECT_EQ(s.Cell(3, 15).Text, "┌");
  }
}

// A new file is written as the locale (UTF-8 here) writes text, unless -U0
// asks for KOI8-R.
TEST(Typing, Utf8CyrillicIsOneCharacterAndANewFileTakesTheLocalesEncoding) {
  const struct {
    const char* Option;
    std::string Saved;
  } cases[] = {{nullptr, "\xD0\x96\xD1\x83\xD0\xBA\n"}, {"-U0", "\xF6\xD5\xCB\n"}};
  for (const auto& k : cases) {
    for (const char* program : kPrograms) {
      SCOPED_TRACE(std::string(program) + " " + (k.Option ? k.Option : "(no option)"));
      std::vector<std::string> options = {"-W"};
      if (k.Option) options.push_back(k.Option);
      PtySession s({.Program = program, .Options = options, .File = "new.txt"});
      s.Start();
      ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
      s.Send("Жук");
      ASSERT_TRUE(s.WaitForRow(3, "Жук")) << s.Dump();
      EXPECT_TRUE(s.WaitForRow(1, "column=4")) << "three characters, not six bytes: " << s.Dump();

      s.SendKey("kf2");  // save
      ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("new.txt") == k.Saved; }))
          << "file holds: " << s.ReadFile("new.txt");
      s.Send("\x1b");
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitCode(), 0);
      EXPECT_EQ(s.TerminalLeftAsFound(), "");
    }
  }
}

TEST(Typing, StatusLineShowsTheKoi8CodeOfTheCharacterUnderTheCursor) {
  PtySession s({.File = "new.txt"});
  s.Start();
  ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
  s.Send("Ж");
  s.SendKey("kcub1");
  EXPECT_TRUE(s.WaitForRow(1, "'Ж'=F6")) << s.Dump();
}

TEST(Display, ColouredLineKeepsItsColours) {
  PtySession s({.File = "c.txt"});
  // Second line: the trailing colour code blue background (1), red text (4).
  s.WriteFile("c.txt", "plain\nred on blue\x01\x04\t   \n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(4, "red on blue")) << s.Dump();
  VtCell r = s.Cell(4, 1);
  EXPECT_EQ(r.Text, "r");
  EXPECT_EQ(r.Fg, 1) << "red";
  EXPECT_EQ(r.Bg, 4) << "blue";
  EXPECT_EQ(s.Cell(4, 40).Bg, 4) << "the whole row";
  EXPECT_EQ(s.Row(4).find("red on blue   "), 0u) << "the code bytes are not shown";
  VtCell p = s.Cell(1, 2);  // status line, grey on black
  EXPECT_EQ(p.Fg, 7);
  EXPECT_EQ(p.Bg, 0);
}

struct KeyCase {
  const char* Program;
  const char* Term;
};

TEST(Keys, BothBuildsDecodeTheTerminalsKeys) {
  const KeyCase cases[] = {{VESK_PROGRAM_A, "xterm-256color"},
                           {VESK_PROGRAM_B, "xterm-256color"},
                           {VESK_PROGRAM_A, "tmux-256color"},
                           {VESK_PROGRAM_B, "tmux-256color"}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " on " + c.Term);
    PtySession s({.Program = c.Program, .File = "k.txt", .Term = c.Term});
    s.WriteFile("k.txt", "hello world\nsecond\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "hello world")) << s.Dump();

    s.Send("\x0b");  // Ctrl+K blanks the line from the cursor on
    ASSERT_TRUE(s.WaitFor([&] { return s.Row(3).find("hello") == std::string::npos; })) << s.Dump();
    s.SendKey("kf22");  // Shift+F10 gives the line back as it was
    ASSERT_TRUE(s.WaitForRow(3, "hello world")) << s.Dump();

    s.Send("abc");
    ASSERT_TRUE(s.WaitForRow(3, "abchello world")) << s.Dump();
    s.Send("\x1b" + s.Key("kbs"));  // Alt+BackSpace cancels the last change
    ASSERT_TRUE(s.WaitForRow(3, "abhello world")) << s.Dump();

    s.SendKey("kcud1");
    EXPECT_TRUE(s.WaitForRow(1, "line=2")) << s.Dump();
    s.SendKey("kcuf1");
    EXPECT_TRUE(s.WaitForRow(1, "column=4")) << s.Dump();
  }
}

}  // namespace
}  // namespace vesk::test
