// The mouse on a real terminal: the program asks for reports in familiar mode, takes the
// SGR bytes a terminal sends for a click and the wheel, and leaves reporting off on the
// way out, whether it quits or is told to end.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};
constexpr const char* kCtrlQ = "\x11";

std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(MouseE2E, AClickPlacesTheCursorAndTheWheelScrolls) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .Options = {"-W", "-F"}, .File = "a.txt"});
    s.WriteFile("a.txt", Numbered(40));
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "line 1")) << s.Dump();
    // Presses, releases and moves with a button held.
    EXPECT_EQ(s.Screen().MouseReporting(), 2);

    // A click on row 5, column 4: line 3, its fourth character.
    s.Send("\x1b[<0;4;5M\x1b[<0;4;5m");
    s.Send("X");
    ASSERT_TRUE(s.WaitForRow(5, "linXe 3")) << s.Dump();
    // The wheel, down twice: six lines.
    s.Send("\x1b[<65;10;10M\x1b[<65;10;10M");
    ASSERT_TRUE(s.WaitForRow(3, "line 7")) << s.Dump();
    s.Send("\x1b[<64;10;10M");
    ASSERT_TRUE(s.WaitForRow(3, "line 4")) << s.Dump();

    s.Send(kCtrlQ);
    ASSERT_TRUE(s.WaitForText("To save into file")) << s.Dump();
    s.Send("2");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.ReadFile("a.txt"), Numbered(40)) << "nothing of the mouse reached the file";
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(MouseE2E, OffWithoutTheModeOrTheTerminalAndOffAfterASignal) {
  {
    // Neither familiar mode nor -R: the terminal is not asked.
    PtySession s({.File = "a.txt"});
    s.WriteFile("a.txt", "text\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "text")) << s.Dump();
    EXPECT_EQ(s.Screen().MouseReporting(), 0);
    EXPECT_EQ(s.Output().find("\x1b[?1000h"), std::string::npos);
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  }
  {
    // The Linux console's description: no reports, even in familiar mode.
    PtySession s(
        {.Program = VESK_PROGRAM_B, .Options = {"-W", "-F"}, .File = "a.txt", .Term = "linux"});
    s.WriteFile("a.txt", "text\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "text")) << s.Dump();
    EXPECT_EQ(s.Output().find("\x1b[?1000h"), std::string::npos);
    s.Send(kCtrlQ);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  }
  {
    // Told to end while reporting is on: the terminal is handed back without it.
    PtySession s({.Options = {"-W", "-R"}, .File = "a.txt"});
    s.WriteFile("a.txt", "text\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "text")) << s.Dump();
    ASSERT_EQ(s.Screen().MouseReporting(), 2);
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    kill(s.Pid(), SIGTERM);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

}  // namespace
}  // namespace vesk::test
