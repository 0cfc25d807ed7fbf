// The text window's colour markup and a question bar, seen through a real
// terminal emulator.

#include <gtest/gtest.h>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

// Terminal palette numbers of the PC colours used below.
constexpr int kBlack = 0, kRed = 1, kCyan = 6, kBlue = 4, kBrightBlue = 12, kBrightYellow = 11;
constexpr int kBrightMagenta = 13;

TEST(Display, ColourMarkupOfTheTextIsShownInItsColours) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "c.txt"});
    s.WriteFile("c.txt",
                "Title\x01\x0E\t\n"            // whole line: yellow on blue
                "one \x02\x04word and more\n"  // one word in red
                "text # a remark\n");          // a comment in the comment colour
    s.Start();
    ASSERT_TRUE(s.WaitForRow(5, "text # a remark")) << s.Dump();

    EXPECT_EQ(s.Cell(3, 1).Text, "T");
    EXPECT_EQ(s.Cell(3, 1).Fg, kBrightYellow);
    // The cursor's cell has the blink bit: a bright background where the terminal has
    // sixteen colours, never blinking text.
    EXPECT_EQ(s.Cell(3, 1).Bg, kBrightBlue);
    EXPECT_FALSE(s.Cell(3, 1).Blink);
    EXPECT_EQ(s.Cell(3, 2).Bg, kBlue);
    EXPECT_EQ(s.Cell(3, 60).Bg, kBlue) << "the colour covers the whole row";
    EXPECT_EQ(s.Row(3).find("Title "), 0u) << "the code bytes are not shown";

    // The code and its colour byte take two cells: blank in one program, their
    // own control glyphs in the console program.
    const bool consoleProgram = std::string(program) == VESK_PROGRAM_B;
    EXPECT_EQ(s.Row(4).find(consoleProgram ? "one ☻♦word and more" : "one   word and more"), 0u)
        << s.Dump();
    for (int col = 7; col <= 10; ++col) {
      EXPECT_EQ(s.Cell(4, col).Fg, kRed) << "column " << col;
      EXPECT_EQ(s.Cell(4, col).Bg, kBlack) << "column " << col;
    }
    EXPECT_NE(s.Cell(4, 12).Fg, kRed) << "the run ends at the blank after the word";

    EXPECT_NE(s.Cell(5, 1).Fg, kCyan) << "left of the # is plain";
    for (int col : {6, 8, 15}) EXPECT_EQ(s.Cell(5, col).Fg, kCyan) << "column " << col;
    // Past the text the colour runs on, but a blank shows only its background.
    EXPECT_EQ(s.Cell(5, 40).Bg, kBlack);
  }
}

TEST(ChoiceBar, TheQuitQuestionTakesAFunctionKeyOrArrowsWithEnter) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "q.txt"});
    s.WriteFile("q.txt", "kept\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "kept")) << s.Dump();
    s.Send("X");
    ASSERT_TRUE(s.WaitForRow(3, "Xkept")) << s.Dump();

    // F3 answers item 3: go on editing.
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
    s.SendKey("kf3");
    ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
    EXPECT_TRUE(s.WaitForIdle()) << "still editing: " << s.Dump();

    // Right moves the highlight to item 2, Enter takes it: quit without saving.
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
    size_t item2 = s.Row(1).find("2 - no");
    ASSERT_NE(item2, std::string::npos);
    int col = static_cast<int>(item2) + 1;
    s.SendKey("kcuf1");
    // The chosen item's blink bit shows as a bright background.
    ASSERT_TRUE(s.WaitFor([&] { return s.Cell(1, col).Bg == kBrightMagenta; })) << s.Dump();
    EXPECT_FALSE(s.Cell(1, col).Blink);
    s.Send("\r");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.ReadFile("q.txt"), "kept\n");
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

}  // namespace
}  // namespace vesk::test
