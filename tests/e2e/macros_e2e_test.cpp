// Key macros with the real programs: a macro defined on Esc and a key, written
// to keydef.vsk at quitting, read by the next run and played there.

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

// Esc, then the key soon after, as a person types them: sent on its own once
// the program has taken the Esc and waits for a key that may follow it, so
// that the two make the key with Alt.
void SendEscKey(PtySession& s, const std::string& key) {
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForEscWait()) << s.Dump();
  s.Send(key);
}

TEST(Macros, DefinedWrittenAtQuitReadByTheNextRunAndPlayed) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    std::string keydef;
    {
      PtySession s({.Program = program, .File = "a.txt"});
      s.WriteFile("a.txt", "text\n");
      s.Start();
      ASSERT_TRUE(s.WaitForRow(3, "text")) << s.Dump();
      ASSERT_NO_FATAL_FAILURE(SendEscKey(s, "b"));  // no macro yet: the editor asks for its text
      ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
      s.Send("hello");
      ASSERT_TRUE(s.WaitForRow(2, "hello")) << s.Dump();
      s.Send("\r");
      ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // defined: back to editing
      s.Send("\x1b");
      ASSERT_TRUE(s.WaitForRow(1, "To save macros into file ?")) << s.Dump();
      s.Send("1");
      ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:")) << s.Dump();
      ASSERT_TRUE(s.WaitForRow(2, "keydef.vsk")) << s.Dump();
      s.Send("\r");
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitCode(), 0);
      EXPECT_EQ(s.TerminalLeftAsFound(), "");
      keydef = s.ReadFile("keydef.vsk");
      EXPECT_EQ(keydef, "48 hello\n");
    }
    PtySession s({.Program = program, .File = "b.txt"});
    s.WriteFile("b.txt", "\n");
    s.WriteFile("keydef.vsk", keydef);
    s.Start();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // started, keydef.vsk read
    ASSERT_NO_FATAL_FAILURE(SendEscKey(s, "b"));
    ASSERT_TRUE(s.WaitForRow(3, "hello")) << s.Dump();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // the macro played to its end
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
    s.Send("2");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.ReadFile("b.txt"), "\n");
  }
}

// The same through the Macros menu: a macro bound to a key, keydef.vsk
// written from the menu, then read and played by a second run.
TEST(Macros, BoundAndWrittenThroughTheMacrosMenu) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    std::string keydef;
    {
      PtySession s({.Program = program, .File = "a.txt"});
      s.WriteFile("a.txt", "text\n");
      s.Start();
      ASSERT_TRUE(s.WaitForRow(3, "text")) << s.Dump();
      s.SendKey("kf10");
      ASSERT_TRUE(s.WaitForRow(1, "Main menu:")) << s.Dump();
      s.Send("3");
      ASSERT_TRUE(s.WaitForRow(1, "Service")) << s.Dump();
      s.Send("1");
      ASSERT_TRUE(s.WaitForRow(1, "Macros")) << s.Dump();
      s.Send("1");  // define: the key comes next
      ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
      ASSERT_NO_FATAL_FAILURE(SendEscKey(s, "b"));  // Alt+B
      ASSERT_TRUE(s.WaitForRow(2, "Word for macro")) << s.Dump();
      s.Send("menu word");
      ASSERT_TRUE(s.WaitForRow(2, "menu word")) << s.Dump();
      s.Send("\r");
      ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // bound: back to editing
      s.SendKey("kf10");
      ASSERT_TRUE(s.WaitForRow(1, "Main menu:")) << s.Dump();
      s.Send("316");  // Service, Macros, write keydef.vsk
      ASSERT_TRUE(s.WaitForRow(2, "keydef.vsk")) << s.Dump();
      s.Send("\r");
      ASSERT_TRUE(s.WaitFor([&] { return !s.ReadFile("keydef.vsk").empty(); })) << s.Dump();
      ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // written and closed, back to editing
      s.Send("\x1b");                            // nothing left to save: quits at once
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitCode(), 0);
      keydef = s.ReadFile("keydef.vsk");
      EXPECT_NE(keydef.find(" menu word\n"), std::string::npos) << keydef;
    }
    PtySession s({.Program = program, .File = "b.txt"});
    s.WriteFile("b.txt", "\n");
    s.WriteFile("keydef.vsk", keydef);
    s.Start();
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // started, keydef.vsk read
    ASSERT_NO_FATAL_FAILURE(SendEscKey(s, "b"));
    ASSERT_TRUE(s.WaitForRow(3, "menu word")) << s.Dump() << keydef;
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();  // the macro played to its end
    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("b.txt") == "menu word\n"; }))
        << s.ReadFile("b.txt");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ReadFile("b.txt"), "menu word\n");
  }
}

}  // namespace
}  // namespace vesk::test
