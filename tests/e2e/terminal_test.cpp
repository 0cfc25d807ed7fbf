// The terminal around the editor: signals from outside, stop and continue,
// resizing, and the terminal handed back as it was found on every way out.

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace vesk::test {
namespace {

// A session on a short text, started and showing its status line.
void StartOnText(PtySession& s) {
  s.WriteFile("t.txt", "some text\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
  ASSERT_TRUE(s.WaitForRow(3, "some text")) << s.Dump();
}

TEST(Terminal, EndSignalsEndTheEditorAndRestoreTheTerminal) {
  for (const char* program : {VESK_PROGRAM_A, VESK_PROGRAM_B}) {
    for (int sig : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(program) + " signal " + std::to_string(sig));
      PtySession s({.Program = program, .File = "t.txt"});
      ASSERT_NO_FATAL_FAILURE(StartOnText(s));
      kill(s.Pid(), sig);
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitSignal(), sig) << "ends by the signal's own default action";
      EXPECT_EQ(s.TerminalLeftAsFound(), "");
    }
  }
}

TEST(Terminal, FatalSignalsRestoreTheTerminalBeforeTheEnd) {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    PtySession s({.File = "t.txt"});
    ASSERT_NO_FATAL_FAILURE(StartOnText(s));
    kill(s.Pid(), sig);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitSignal(), sig);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(Terminal, InterruptAndQuitFromOutsideAreIgnored) {
  PtySession s({.File = "t.txt"});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  kill(s.Pid(), SIGINT);
  kill(s.Pid(), SIGQUIT);
  // Both taken, and the program waits for keys again.
  EXPECT_TRUE(s.WaitForIdle()) << s.Dump();
  EXPECT_TRUE(s.Running());
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_EQ(s.TerminalLeftAsFound(), "");
}

TEST(Terminal, ControlKeysReachTheEditorAsKeys) {
  PtySession s({.File = "t.txt"});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  // In a plain text Ctrl+S and Ctrl+\ each type one character.
  s.Send("\x13\x1c");
  EXPECT_TRUE(s.WaitForRow(1, "column=3")) << s.Dump();
  // Ctrl+C and Ctrl+Z are commands too: none may interrupt or stop the program.
  s.Send("\x03\x1a");
  EXPECT_TRUE(s.WaitForIdle()) << "both keys taken, the program waiting for more: " << s.Dump();
  ASSERT_TRUE(s.Running());
  EXPECT_FALSE(s.Stopped());
}

TEST(Terminal, StopFromOutsideHandsTheTerminalBackAndContinueRepaints) {
  PtySession s({.File = "t.txt", .AsJob = true});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  kill(s.Pid(), SIGTSTP);
  ASSERT_TRUE(s.WaitFor([&] { return s.Stopped(); })) << "the editor did not stop";
  EXPECT_EQ(s.TerminalLeftAsFound(), "") << "while stopped";

  // The shell showed something of its own meanwhile.
  s.Screen().Write("\x1b[2J\x1b[Hshell$ ");
  kill(s.Pid(), SIGCONT);
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Screen().AltScreen() && s.Row(3).find("some text") != std::string::npos &&
           s.Row(1).find("line=1") != std::string::npos;
  })) << s.Dump();
  // Raw mode is back: a typed character is a key, not a line of input.
  s.Send("Q");
  EXPECT_TRUE(s.WaitForRow(3, "Qsome text")) << s.Dump();
}

TEST(Terminal, ResizeRepaintsTheWholeScreen) {
  PtySession s({.File = "t.txt"});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  s.Resize(100, 30);  // the emulator loses nothing, but a real window may
  s.Screen().Write("\x1b[2J");
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Row(3).find("some text") != std::string::npos &&
           s.Row(1).find("line=1") != std::string::npos;
  })) << s.Dump();
}

// The ways out of a running editor: the quit key, the emergency exit (Ctrl+Alt+BackSpace as
// xterm sends it: Esc and BS, where BackSpace sends DEL), a termination request and a crash.
struct WayOut {
  const char* Name;
  std::function<void(PtySession&)> Take;
  int ExitSignal;
};

const std::vector<WayOut>& WaysOut() {
  static const std::vector<WayOut> ways = {
      {"Esc", [](PtySession& s) { s.Send("\x1b"); }, 0},
      {"Ctrl+Alt+BackSpace", [](PtySession& s) { s.Send("\x1b\x08"); }, 0},
      {"SIGTERM", [](PtySession& s) { kill(s.Pid(), SIGTERM); }, SIGTERM},
      {"SIGSEGV", [](PtySession& s) { kill(s.Pid(), SIGSEGV); }, SIGSEGV},
  };
  return ways;
}

// The program last asked the terminal for on (its last on comes after its last off).
bool LeftOn(const std::string& out, std::string_view on, std::string_view off) {
  const size_t o = out.rfind(on);
  const size_t f = out.rfind(off);
  return o != std::string::npos && (f == std::string::npos || f < o);
}

// On a terminal of the xterm dialect: Alt as Esc and the key (1036, 1034 off, the
// terminal's own settings saved and restored), the key reports (modifyOtherKeys, kitty's
// protocol) and bracketed paste are on while the editor runs, and off after every way out.
TEST(Terminal, KeyModesAreOnWhileRunningAndOffAfterEveryWayOut) {
  struct Mode {
    std::string_view On, Off;
  };
  const Mode modes[] = {{"\x1b[?1036h", "\x1b[?1034;1036r"},
                        {"\x1b[?1034l", "\x1b[?1034;1036r"},
                        {"\x1b[>4;1m", "\x1b[>4m"},
                        {"\x1b[>5u", "\x1b[<u"},
                        {"\x1b[?2004h", "\x1b[?2004l"}};
  for (const char* program : {VESK_PROGRAM_A, VESK_PROGRAM_B}) {
    for (const WayOut& way : WaysOut()) {
      SCOPED_TRACE(std::string(program) + ", " + way.Name);
      PtySession s({.Program = program, .File = "t.txt"});
      ASSERT_NO_FATAL_FAILURE(StartOnText(s));
      EXPECT_NE(s.Output().find("\x1b[?1034;1036s"), std::string::npos) << "saved first";
      for (const Mode& m : modes) EXPECT_TRUE(LeftOn(s.Output(), m.On, m.Off)) << m.On.substr(1);
      way.Take(s);
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitSignal(), way.ExitSignal);
      if (way.ExitSignal == 0) {
        EXPECT_EQ(s.ExitCode(), 0);
      }
      for (const Mode& m : modes) EXPECT_FALSE(LeftOn(s.Output(), m.On, m.Off)) << m.On.substr(1);
      EXPECT_EQ(s.TerminalLeftAsFound(), "");
    }
  }
}

// The Linux console speaks no xterm: none of those requests reach it.
TEST(Terminal, TheLinuxConsoleIsAskedForNoXtermModes) {
  PtySession s({.Program = VESK_PROGRAM_B, .File = "t.txt", .Term = "linux"});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  for (std::string_view request : {"\x1b[?1036", "\x1b[?1034", "\x1b[>", "\x1b[<u", "\x1b[?2004"})
    EXPECT_EQ(s.Output().find(request), std::string::npos) << request.substr(1);
}

// Without an alternate screen (the linux description has none) the editor's last picture
// does not stay behind the shell's prompt: the screen is cleared and the cursor is on the
// last row, after every way out.
TEST(Terminal, WithoutAnAlternateScreenTheEndLeavesAClearScreen) {
  for (const WayOut& way : WaysOut()) {
    SCOPED_TRACE(way.Name);
    PtySession s({.Program = VESK_PROGRAM_A, .File = "t.txt", .Term = "linux"});
    ASSERT_NO_FATAL_FAILURE(StartOnText(s));
    ASSERT_FALSE(s.Screen().AltScreen());
    way.Take(s);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitSignal(), way.ExitSignal);
    for (int row = 1; row <= s.Screen().Rows(); ++row)
      EXPECT_EQ(s.Row(row).find_first_not_of(' '), std::string::npos) << s.Dump();
    EXPECT_EQ(s.Screen().CursorRow(), s.Screen().Rows() - 1) << s.Dump();
    EXPECT_EQ(s.Screen().CursorCol(), 0);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(Terminal, HangUpEndsTheEditor) {
  PtySession s({.File = "t.txt"});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  s.HangUp();
  EXPECT_TRUE(s.WaitForExit()) << "the editor must end, not spin, when its terminal is gone";
}

}  // namespace
}  // namespace vesk::test
