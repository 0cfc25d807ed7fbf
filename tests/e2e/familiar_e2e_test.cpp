// Familiar mode, the options file and the command line on a real terminal:
// Enter splitting with the indent, TABs shown as indentation and written as
// TABs, the hint row, options read from the configuration file, and several
// files edited one after another.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

// Drives both programs through a pseudo-terminal to check familiar-mode editing and saving, the
// options file, and how the command line splits options from file names. Each test builds a
// PtySession from its options and file, writes any fixture files into the session's directory
// before Start, then alternates Send or SendKey with a wait on the screen, so each key is taken
// before the next check. Exit codes and file contents are read once the program has ended, and an
// empty TerminalLeftAsFound is expected after each run that checks it.
constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};
// Ctrl+S and Ctrl+Q as the raw control bytes a terminal sends for them; in familiar mode they save
// and quit.
constexpr const char* kCtrlS = "\x13";
constexpr const char* kCtrlQ = "\x11";

TEST(FamiliarE2E, EnterSplitsWithTheIndentAndTabsStayTabs) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .Options = {"-W", "-F"}, .File = "a.c", .Cols = 40});
    s.WriteFile("a.c", "\tif (x) {\n}\n");
    s.Start();
    // The leading TAB is shown as eight spaces of indentation.
    ASSERT_TRUE(s.WaitForRow(3, "        if (x) {")) << s.Dump();
    // The hint row names the main keys, as many as fit in 40 columns.
    EXPECT_EQ(s.Row(2).find("^S Save  ^Q Quit  F1 Help  F10 Menu"), 0u) << s.Dump();
    EXPECT_EQ(s.Row(2).find("^F Find"), std::string::npos) << s.Dump();

    s.SendKey("kend");
    s.Send("\r\tz");
    // Enter after End splits the line and copies its TAB indent, and the typed TAB adds one more:
    // 16 columns of indentation, z at index 16, so the cursor after it stands at 17.
    ASSERT_TRUE(s.WaitForRow(4, "                z")) << s.Dump();
    EXPECT_EQ(s.Screen().CursorCol(), 17) << "the cursor stands after the shown TABs";
    EXPECT_TRUE(s.WaitForRow(1, "*")) << "the changed text is marked: " << s.Dump();
    EXPECT_EQ(s.Row(5).find("}"), 0u);

    s.Send(kCtrlS);
    ASSERT_TRUE(s.WaitForText("Saved: 3 lines.")) << s.Dump();
    // The shown spaces go back to disk as the two TABs they stand for.
    EXPECT_EQ(s.ReadFile("a.c"), "\tif (x) {\n\t\tz\n}\n");
    // WaitForIdle lets the program take the Esc before Running is checked, so a late quit would
    // not be missed.
    s.Send("\x1b");  // Esc does not quit
    ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
    EXPECT_TRUE(s.Running());
    s.Send(kCtrlQ);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(OptionsFileE2E, ReadBeforeTheCommandLineWithItsFaultsReported) {
  {
    PtySession s({.Options = {}, .File = "a.txt"});
    std::filesystem::create_directories(s.Path(".config/vesktext"));
    s.WriteFile(".config/vesktext/options", "# every run\n-F -W\n-Q\n");
    s.WriteFile("a.txt", "text\n");
    s.Start();
    ASSERT_TRUE(s.WaitForText("Options file line 3: unknown option -Q")) << s.Dump();
    ASSERT_TRUE(s.WaitForRow(2, "^S Save")) << "familiar mode from the file: " << s.Dump();
    EXPECT_TRUE(s.WaitForRow(3, "text")) << "no credits screen: " << s.Dump();
    s.Send(kCtrlQ);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
  {
    // XDG_CONFIG_HOME names the directory (here one of another session,
    // which is never started); -F0 on the command line wins.
    PtySession holder({});
    const std::string config = holder.Path("cfg");
    std::filesystem::create_directories(config + "/vesktext");
    holder.WriteFile("cfg/vesktext/options", "-F -W\n");
    PtySession t({.Options = {"-F0"}, .File = "a.txt", .Env = {{"XDG_CONFIG_HOME", config}}});
    t.WriteFile("a.txt", "\tx\n");
    t.Start();
    // Row 1 showing line=1 means editing began at once, without the credits screen.
    ASSERT_TRUE(t.WaitForRow(1, "line=1")) << "no credits screen: " << t.Dump();
    EXPECT_EQ(t.Row(2).find("Save"), std::string::npos) << t.Dump();
    t.Send("\x1b");  // the editor's own Esc quits
    ASSERT_TRUE(t.WaitForExit()) << t.Dump();
    EXPECT_EQ(t.ExitCode(), 0);
  }
}

TEST(CommandLineE2E, AnOptionIsNeverAFileAndAnUnknownOneIsRefused) {
  // -Q comes after an option, yet it is still taken as an option: it is refused with exit code 2,
  // and no file of that name is made.
  PtySession bad({.Options = {"-W"}, .File = "-Q"});
  bad.Start();
  ASSERT_TRUE(bad.WaitForExit()) << bad.Dump();
  EXPECT_EQ(bad.ExitCode(), 2);
  EXPECT_TRUE(bad.Screen().Contains("unknown option -Q")) << bad.Dump();
  EXPECT_FALSE(std::filesystem::exists(bad.Path("-Q")));

  // -W as the only argument is the option, so the editor opens an unnamed text and no file of that
  // name is made.
  PtySession alone({.Options = {}, .File = "-W"});
  alone.Start();
  ASSERT_TRUE(alone.WaitForRow(1, "line=1")) << "-W is the option: " << alone.Dump();
  alone.Send("\x1b");
  ASSERT_TRUE(alone.WaitForExit()) << alone.Dump();
  EXPECT_FALSE(std::filesystem::exists(alone.Path("-W")));
}

TEST(CommandLineE2E, ThreeFilesAreEditedOneAfterAnother) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    // a.txt and b.txt in the options, then the File field, give three files edited in that order.
    PtySession s({.Program = program, .Options = {"-W", "a.txt", "b.txt"}, .File = "c.txt"});
    s.WriteFile("a.txt", "first\n");
    s.WriteFile("b.txt", "second\n");
    s.WriteFile("c.txt", "third\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "first")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(2, "file 1 of 3")) << s.Dump();
    // An unchanged file is left with Esc and no question, and the next file opens.
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(3, "second")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(2, "file 2 of 3")) << s.Dump();
    // A change to b.txt makes Esc ask; answer 1 saves it before c.txt opens.
    s.Send("x\x1b");
    ASSERT_TRUE(s.WaitForText("To save into file")) << s.Dump();
    s.Send("1");
    ASSERT_TRUE(s.WaitForRow(3, "third")) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(2, "file 3 of 3")) << s.Dump();
    EXPECT_EQ(s.ReadFile("b.txt"), "xsecond\n");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 1) << "changes were saved at the end of one of them";
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

}  // namespace
}  // namespace vesk::test
