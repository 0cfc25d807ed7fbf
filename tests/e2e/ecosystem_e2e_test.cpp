// The programs as other tools and today's terminals meet them: --help and
// --version, terminals without a description of their own, and git using
// the editor for its commit messages.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

TEST(CommandLine, HelpAndVersionPrintAndCreateNoFile) {
  for (const char* program : kPrograms) {
    for (const char* arg : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(program) + " " + arg);
      PtySession s({.Program = program, .Options = {}, .File = arg, .Isolated = false});
      s.Start();
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitCode(), 0);
      EXPECT_TRUE(s.Screen().Contains(std::string(arg) == "--help" ? "Usage:" : "vesktext "))
          << s.Dump();
      EXPECT_FALSE(std::filesystem::exists(s.Path(arg)));
    }
  }
}

TEST(CommandLine, RefusesAnUnknownDoubleDashNameButTakesItAfterDashDash) {
  PtySession bad({.Options = {}, .File = "--frobnicate", .Isolated = false});
  bad.Start();
  ASSERT_TRUE(bad.WaitForExit()) << bad.Dump();
  EXPECT_EQ(bad.ExitCode(), 2);
  EXPECT_TRUE(bad.Screen().Contains("unknown option --frobnicate")) << bad.Dump();
  EXPECT_FALSE(std::filesystem::exists(bad.Path("--frobnicate")));

  PtySession s({.Options = {"-W", "--"}, .File = "--frobnicate"});
  s.WriteFile("--frobnicate", "a strange name\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(3, "a strange name")) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_EQ(s.ExitCode(), 0);
}

TEST(Terminal, XtermLikeNamesWithoutADescriptionFallBackToXterm) {
  for (const char* term : {"xterm-vesktest-none", "vesktest-kitty"}) {
    SCOPED_TRACE(term);
    PtySession s({.File = "a.txt", .Term = term});
    s.WriteFile("a.txt", "still editing\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "still editing")) << s.Dump();
    s.Send("\x1b[3~");  // Del as xterm sends it
    ASSERT_TRUE(s.WaitForRow(3, "till editing")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForText("To save into file")) << s.Dump();
    s.Send("2");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_TRUE(s.Screen().Contains("using xterm")) << "the note stays on the terminal";
  }
}

// The terminal brackets a paste: its lines arrive as text, in both programs, also where
// the terminal's description lacks the capability (rxvt-unicode's and screen's here).
TEST(Paste, BracketedPasteInsertsTheLinesAsText) {
  for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "screen"}) {
    for (const char* program : kPrograms) {
      SCOPED_TRACE(std::string(program) + " on " + term);
      PtySession s({.Program = program, .File = "a.txt", .Term = term});
      s.WriteFile("a.txt", "head|tail\n");
      s.Start();
      ASSERT_TRUE(s.WaitForRow(3, "head|tail")) << s.Dump();
      // Five separate presses of Right, each taken before the next.
      const int col = s.Screen().CursorCol();
      for (int i = 1; i <= 5; ++i) {
        s.Send("\x1b[C");  // Right
        ASSERT_TRUE(s.WaitFor([&] { return s.Screen().CursorCol() == col + i; })) << s.Dump();
      }
      s.Send("\x1b[200~if (x)\r\tgo();\r\xd0\x96\x1b[201~");  // "Ж" in UTF-8
      ASSERT_TRUE(s.WaitForRow(5, "Жtail")) << s.Dump();
      s.SendKey("kf2");
      // An all-ASCII file is written as the locale (UTF-8) writes text.
      const std::string saved = "head|if (x)\n\tgo();\n\xd0\x96tail\n";
      EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("a.txt") == saved; })) << s.ReadFile("a.txt");
      s.Send("\x1b");
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_NE(s.Output().rfind("\x1b[?2004l"), std::string::npos) << "paste mode off again";
      EXPECT_GT(s.Output().rfind("\x1b[?2004l"), s.Output().rfind("\x1b[?2004h"));
    }
  }
}

// git throws the message away when its editor ends with anything but 0; with
// -E a text saved at the quit question ends with 0.
TEST(Git, CommitsTwiceThroughTheEditor) {
  std::string shared = (std::filesystem::temp_directory_path() / "vesktestgitXXXXXX").string();
  ASSERT_NE(mkdtemp(shared.data()), nullptr);
  const std::string editor =
      std::string(VESK_PROGRAM_A) + " -E -W -X" + shared + "/ -I" + shared + "/";
  const std::vector<std::pair<std::string, std::string>> env = {
      {"GIT_EDITOR", editor},      {"GIT_AUTHOR_NAME", "T"},       {"GIT_AUTHOR_EMAIL", "t@t"},
      {"GIT_COMMITTER_NAME", "T"}, {"GIT_COMMITTER_EMAIL", "t@t"}, {"GIT_CONFIG_NOSYSTEM", "1"}};
  // Sessions own their directories, so the repository is made in one that
  // both runs use: the first session's.
  PtySession first({.Program = "/usr/bin/git",
                    .Options = {"-C", "repo", "commit", "--allow-empty", "-q"},
                    .File = "",
                    .Isolated = false,
                    .Env = env});
  ASSERT_EQ(std::system(("git init -q " + first.Path("repo")).c_str()), 0);
  first.Start();
  ASSERT_TRUE(first.WaitForText("Please enter the commit message")) << first.Dump();
  first.Send("first message");
  first.Send("\x1b");  // quit: save it at the question
  ASSERT_TRUE(first.WaitForText("To save into file")) << first.Dump();
  first.Send("1");
  ASSERT_TRUE(first.WaitForExit(10000)) << first.Dump();
  EXPECT_EQ(first.ExitCode(), 0) << first.Dump();

  PtySession second({.Program = "/usr/bin/git",
                     .Options = {"-C", first.Path("repo"), "commit", "--allow-empty", "-q"},
                     .File = "",
                     .Isolated = false,
                     .Env = env});
  second.Start();
  ASSERT_TRUE(second.WaitForText("Please enter the commit message")) << second.Dump();
  second.Send("second message");
  second.SendKey("kf2");
  // Saved where git reads the message; then Esc quits without a question.
  const std::string message = "repo/.git/COMMIT_EDITMSG";
  ASSERT_TRUE(second.WaitFor([&] {
    return first.ReadFile(message).find("second message") != std::string::npos;
  })) << first.ReadFile(message);
  second.Send("\x1b");
  ASSERT_TRUE(second.WaitForExit(10000)) << second.Dump();
  EXPECT_EQ(second.ExitCode(), 0) << second.Dump();

  FILE* log = popen(("git -C " + first.Path("repo") + " log --format=%s").c_str(), "r");
  ASSERT_NE(log, nullptr);
  char buf[256];
  std::string out;
  while (fgets(buf, sizeof buf, log)) out += buf;
  pclose(log);
  EXPECT_EQ(out, "second message\nfirst message\n");
  std::filesystem::remove_all(shared);
}

}  // namespace
}  // namespace vesk::test
