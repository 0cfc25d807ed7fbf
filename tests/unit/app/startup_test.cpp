/*
 * Tests option parsing and start-up. ProcessOptions runs after SetStartValues on a bare Editor
 * over a MemoryConsole, while test::Session runs a whole start-up to check tab stops, the unnamed
 * empty text, the credits screen and the exit on too little memory. The last test makes the
 * console throw once its keys run out and checks that RunEditor leaves the changed text in the
 * edited file's name with ".save" added.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;

// Field values expected after parsing one option string; the defaults are tab 8, comment colour 3,
// every switch on and no automatic saving.
struct OptionCase {
  const char* Name;
  std::string Options;
  int TabWidth;
  int CommentColour;
  bool ShowCredits;
  bool ColumnMarker;
  bool HalfScreenShift;
  int AutoSaveEvery;
  bool AskCodePage;
};

TEST(Options, EachLetterSetsItsField) {
  // Letters work in either case and several options may share one word. A malformed number after
  // -M leaves 0, and a digit option without its digit or an unknown letter changes nothing.
  const OptionCase cases[] = {
      {"none", "", 8, 3, true, true, true, 0, true},
      {"credits off and tab 4, lower case", "-w -t4 ", 4, 3, false, true, true, 0, true},
      {"comment colour", "-C5 ", 8, 5, true, true, true, 0, true},
      {"column marker off", "-+ ", 8, 3, true, false, true, 0, true},
      {"half-screen shift off", "-J ", 8, 3, true, true, false, 0, true},
      {"automatic saving", "-M25 ", 8, 3, true, true, true, 25, true},
      {"malformed automatic saving", "-M2x5 ", 8, 3, true, true, true, 0, true},
      {"no code-page question", "-p ", 8, 3, true, true, true, 0, false},
      {"several in one word", "-w-t2 ", 2, 3, false, true, true, 0, true},
      {"a digit option without a digit is ignored", "-Tx -C ", 8, 3, true, true, true, 0, true},
      {"unknown letters are ignored", "-Q -Z9 ", 8, 3, true, true, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryConsole con;
    Editor ed(con, Build::A);
    SetStartValues(ed);
    ProcessOptions(ed, c.Options);
    EXPECT_EQ(ed.Text.TabWidth, c.TabWidth);
    EXPECT_EQ(ed.Text.CommentColour, c.CommentColour);
    EXPECT_EQ(ed.Startup.ShowCredits, c.ShowCredits);
    EXPECT_EQ(ed.Cursor.ColumnMarker, c.ColumnMarker);
    EXPECT_EQ(ed.Cursor.HalfScreenShift, c.HalfScreenShift);
    EXPECT_EQ(ed.Keys.AutoSaveEvery, c.AutoSaveEvery);
    EXPECT_EQ(ed.Startup.AskCodePage, c.AskCodePage);
  }
}

TEST(Options, DirectoryPrefixesNameTheSharedFiles) {
  MemoryConsole con;
  Editor ed(con, Build::A);
  SetStartValues(ed);
  ed.Files.FileName = "docs/file.txt";
  // -x names the directory of the clip and history files and -i that of the settings file, which
  // takes only the last part of docs/file.txt.
  ProcessOptions(ed, "-x/home/u/ -i./ ");
  EXPECT_EQ(ed.Files.ClipFile, "/home/u/VeskClip");
  EXPECT_EQ(ed.Files.HistoryFile, "/home/u/VeskSS");
  EXPECT_EQ(ed.Files.SettingsFile, "./file.txt.VsIni");
}

TEST(Options, AHyphenInsideAnArgumentStartsAFurtherOption) {
  MemoryConsole con;
  Editor ed(con, Build::A);
  SetStartValues(ed);
  ed.Files.FileName = "f";
  ProcessOptions(ed, "-x/a-w/ ");
  // "-w" inside the argument switches the credits off; the prefix keeps the "-".
  EXPECT_FALSE(ed.Startup.ShowCredits);
  EXPECT_EQ(ed.Files.ClipFile, "/a-w/VeskClip");
}

TEST(StartUp, TabStopsFollowTabWidthAndMargin) {
  // With -T4 the stops are 1, 5 and 9; for a.pas they start at 3 and step by the default 8, and
  // the cursor starts in column 3.
  Session plain({.Options = {"-W", "-T4"}});
  EXPECT_EQ(plain.Ed().Text.TabStops[1], 1);
  EXPECT_EQ(plain.Ed().Text.TabStops[2], 5);
  EXPECT_EQ(plain.Ed().Text.TabStops[3], 9);

  Session source({.Text = "x := 1;\n", .FileName = "a.pas"});
  EXPECT_EQ(source.Ed().Text.TabStops[1], 3);
  EXPECT_EQ(source.Ed().Text.TabStops[2], 11);
  EXPECT_EQ(source.Ed().Text.TabStops[3], 19);
  EXPECT_EQ(source.Column(), 3);
}

TEST(StartUp, WithoutArgumentsTheTextIsOneEmptyUnnamedLine) {
  Session s({.NoFile = true});
  EXPECT_EQ(s.Ed().Files.FileName, "");
  EXPECT_EQ(s.Lines(), std::vector<std::string>{""});
  EXPECT_EQ(s.Ed().Text.Lines.Count(), 1);
  EXPECT_FALSE(s.Ed().Text.Modified);
  // With no file name, the settings file falls back to VeskINI.
  EXPECT_TRUE(s.Ed().Files.SettingsFile.ends_with("/VeskINI"));
}

TEST(StartUp, CreditsScreenWaitsForAKeyThatHasNoOtherEffect) {
  Session s({.Text = "hello\n", .Options = {}});
  // The credits screen is up, waiting for its key.
  EXPECT_EQ(s.RowBytes(6).substr(28, msg::CreditsMenu.size()), msg::CreditsMenu);
  EXPECT_EQ(s.Attr(6, 34), 0x0C);
  EXPECT_EQ(s.RowBytes(16).substr(31, msg::CreditsPressKey.size()), msg::CreditsPressKey);
  EXPECT_EQ(s.Attr(16, 32), 0x0D);
  s.Keys("Ctrl+K");
  // The key was consumed: the line is intact and the text window is drawn.
  EXPECT_EQ(s.Lines(), std::vector<std::string>{"hello"});
  EXPECT_EQ(s.RowBytes(3).substr(0, 5), "hello");
}

TEST(StartUp, CreditsMoveRightOnWideScreens) {
  // Width 100 moves the credits ten columns to the right of the default layout's 28.
  Session s({.Width = 100, .Text = "x\n", .Options = {}});
  EXPECT_EQ(s.RowBytes(6).substr(38, msg::CreditsMenu.size()), msg::CreditsMenu);
  EXPECT_EQ(s.Attr(12, 19), 0x1E);
}

TEST(StartUp, TooLittleMemoryForTheLineTableEndsWithCode2) {
  // One byte less than the line table's first entry needs makes start-up end with code 2.
  Session s({.Text = "x\n", .MemoryLimit = LineTable::kEntry0Bytes - 1});
  EXPECT_TRUE(s.Ended());
  EXPECT_EQ(s.ExitCode(), 2);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// Fails like an internal error would once its keys are used up.
class FailingConsole : public MemoryConsole {
 public:
  // Throws once no keys are pending, so the editor fails at its next read instead of waiting.
  uint32_t ReadRawKey() override {
    if (Pending() == 0) throw std::runtime_error("internal error");
    return MemoryConsole::ReadRawKey();
  }
};

TEST(StartUp, AnInternalErrorKeepsTheChangedTextBesideTheFile) {
  char templ[] = "/tmp/vesktest_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ;
  const std::string file = dir + "/a.txt";
  { std::ofstream(file) << "text\n"; }
  FailingConsole con;
  Editor ed(con, Build::A);
  ed.Platform.TimedMessageMs = 0;
  con.PushKey(0x00002D78);  // "x"
  // After "x" is typed, the next key read throws and the exception leaves RunEditor; the changed
  // text must already be in a.txt.save.
  EXPECT_THROW(RunEditor(ed, {"-W", "-X" + dir + "/", "-I" + dir + "/", file}), std::runtime_error);
  std::ifstream saved(file + ".save");
  std::stringstream content;
  content << saved.rdbuf();
  EXPECT_EQ(content.str(), "xtext\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesk
