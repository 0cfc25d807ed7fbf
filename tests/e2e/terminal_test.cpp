// The terminal around the editor: signals from outside, stop and continue,
// resizing, and the terminal handed back as it was found on every way out.

#include <gtest/gtest.h>
#include <signal.h>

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

TEST(Terminal, HangUpEndsTheEditor) {
  PtySession s({.File = "t.txt"});
  ASSERT_NO_FATAL_FAILURE(StartOnText(s));
  s.HangUp();
  EXPECT_TRUE(s.WaitForExit()) << "the editor must end, not spin, when its terminal is gone";
}

}  // namespace
}  // namespace vesk::test
