// Files with the real programs: a CR LF file edited and written back with F2,
// the save question at quitting and its exit codes, a hang-up that keeps the
// changes beside the file, and a name that cannot be read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

TEST(Files, ACrLfFileKeepsItsLineEndsThroughF2) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "dos.txt"});
    s.WriteFile("dos.txt", "one\r\ntwo\r\nthree");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(5, "three")) << s.Dump();
    s.Send("X");
    ASSERT_TRUE(s.WaitForRow(3, "Xone")) << s.Dump();
    s.SendKey("kf2");
    EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("dos.txt") == "Xone\r\ntwo\r\nthree"; }))
        << s.ReadFile("dos.txt");
    s.Send("\x1b");  // saved: Esc quits without a question
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.TerminalLeftAsFound(), "");
  }
}

TEST(Files, ALongLineIsEditedAtItsEndAndEveryOtherByteStays) {
  // A line past any screen, and one of megabytes (minified JSON, a log's
  // dump): typing at its end costs the part it touches, and the save writes
  // every other byte as it was.
  for (const size_t length : {size_t{1000}, size_t{3'000'000}}) {
    std::string longLine;
    for (size_t i = 0; longLine.size() < length; ++i)
      longLine += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) + "\"},";
    longLine.resize(length);
    for (const char* program : kPrograms) {
      SCOPED_TRACE(program);
      SCOPED_TRACE(length);
      PtySession s({.Program = program, .File = "long.txt"});
      s.WriteFile("long.txt", longLine + "\r\ntail  \n");
      s.Start();
      ASSERT_TRUE(s.WaitForRow(4, "tail")) << s.Dump();
      s.SendKey("kend");
      s.Send("Z");
      // The window has followed the cursor to the line's end.
      const std::string end = longLine.substr(length - 4) + "Z";
      ASSERT_TRUE(s.WaitFor([&] { return s.Row(3).find(end) != std::string::npos; })) << s.Dump();
      ASSERT_TRUE(s.WaitForRow(1, "column=" + std::to_string(length + 2))) << s.Dump();
      s.SendKey("kf2");
      EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("long.txt") == longLine + "Z\r\ntail  \n"; }))
          << s.ReadFile("long.txt").substr(length - 10);
      s.Send("\x1b");
      ASSERT_TRUE(s.WaitForExit()) << s.Dump();
      EXPECT_EQ(s.ExitCode(), 0);
    }
  }
}

TEST(Files, TheSaveQuestionAtQuittingGivesTheExitCode) {
  struct Case {
    const char* Answer;
    int Code;
    const char* File;
  };
  const Case cases[] = {{"1", 1, "Xkept\n"}, {"2", 3, "kept\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    PtySession s({.File = "a.txt"});
    s.WriteFile("a.txt", "kept\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "kept")) << s.Dump();
    s.Send("X");
    ASSERT_TRUE(s.WaitForRow(3, "Xkept")) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
    s.Send(c.Answer);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), c.Code);
    EXPECT_EQ(s.ReadFile("a.txt"), c.File);
  }
}

TEST(Files, AHangUpKeepsTheChangesBesideTheFile) {
  PtySession s({.File = "a.txt"});
  s.WriteFile("a.txt", "on disk\n");
  s.WriteFile("a.txt.save", "an older copy\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(3, "on disk")) << s.Dump();
  s.Send("typed ");
  ASSERT_TRUE(s.WaitForRow(3, "typed on disk")) << s.Dump();
  s.HangUp();
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_EQ(s.ReadFile("a.txt"), "on disk\n");
  EXPECT_EQ(s.ReadFile("a.txt.save"), "an older copy\n") << "an existing copy is never replaced";
  EXPECT_EQ(s.ReadFile("a.txt.save.1"), "typed on disk\n");
}

TEST(Files, ANameThatCannotBeReadIsAskedForAgainAndLeftAlone) {
  PtySession s({.File = "adir"});
  ASSERT_EQ(::mkdir(s.Path("adir").c_str(), 0700), 0);
  s.Start();
  ASSERT_TRUE(s.WaitForText("Cannot read this file")) << s.Dump();
  ASSERT_TRUE(s.WaitForRow(2, "ENTER FILE NAME OR ESC:")) << s.Dump();
  s.Send("\x1b");  // no name: an empty, unnamed text
  // Past the wait for a key that could follow that Esc: the next is a key of its own.
  ASSERT_TRUE(s.WaitForIdle()) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_EQ(s.ExitCode(), 0);
  struct stat st {};
  ASSERT_EQ(::stat(s.Path("adir").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

TEST(Files, ASaveThatDoesNotFitLeavesTheFileAsItWas) {
  // The file holds 3 KB; no file may grow past 4 KB, so the text, grown to
  // 5 KB, cannot be written anywhere.
  std::string text;
  for (int i = 0; i < 50; ++i) text += std::string(60, 'o') + "\n";
  PtySession s({.File = "big.txt", .FileSizeLimit = 4096});
  s.WriteFile("big.txt", text);
  s.Start();
  ASSERT_TRUE(s.WaitForRow(1, "size=50")) << s.Dump();
  for (int i = 0; i < 31; ++i) s.SendKey("kf8");  // duplicate the line 31 times
  ASSERT_TRUE(s.WaitForRow(1, "size=81")) << s.Dump();
  s.SendKey("kf2");
  ASSERT_TRUE(s.WaitForText("File too large for this system: big.txt")) << s.Dump();
  EXPECT_EQ(s.ReadFile("big.txt"), text) << "the file on disk is unchanged";
  // The name prompt follows; giving it up keeps the text in the editor,
  // still changed.
  ASSERT_TRUE(s.WaitForText("ENTER FILE NAME OR ESC")) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitFor([&] { return !s.Screen().Contains("ENTER FILE NAME"); })) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForRow(1, "To save into file ?")) << s.Dump();
  s.Send("2");
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_EQ(s.ExitCode(), 3);
  EXPECT_EQ(s.ReadFile("big.txt"), text);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(s.Dir(), ec))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "a temporary file was left: " << entry.path();
}

}  // namespace
}  // namespace vesk::test
