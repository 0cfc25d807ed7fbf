/*
 * Tests saving the editor's text to disk through SaveText, WriteLines, SaveCommand, AutoSave and
 * the hangup copy, each case with a FilesEditor and a fresh TempDir whose bytes are read back
 * afterwards. A case fills the text with SetText and ReplaceLine, points Files.FileName at the
 * target and sets Text.Modified, because a named, unmodified text is left unwritten. Keys pushed
 * on the fake console before the call answer the prompts a save raises after a failure or for a
 * missing name. Each case then checks the file bytes, the messages shown and the editor state left
 * behind.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "platform/shared_files.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::StatOf;
using test::TempDir;
using test::WriteBytes;

// One row of the table: the lines as the editor holds them and the exact bytes the file must hold
// after the save.
struct SaveCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::string Bytes;
};

TEST(SaveText, WritesEachChangedLineWithoutTrailingBlanksAndNulsThenLf) {
  std::string high;
  // Every byte from 128 to 255 in one line, so the case shows that no byte above 127 is dropped or
  // changed on the way out.
  for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
  const SaveCase cases[] = {
      {"blanks and a NUL after the text", {std::string("abc     \0", 9)}, "abc\n"},
      {"NULs and blanks mixed at the end", {std::string("x \0 \0\0  ", 8)}, "x\n"},
      {"an all-blank line becomes empty", {"      "}, "\n"},
      {"one empty line is a single LF", {""}, "\n"},
      {"inner NUL, TAB and escape kept",
       {std::string("a\0b\tc\x1b", 6)},
       std::string("a\0b\tc\x1b\n", 7)},
      {"KOI8-R bytes as they are", {high}, high + "\n"},
      {"leading blanks kept", {"  x", "y"}, "  x\ny\n"},
      {"a full 255-byte line", {std::string(255, 'f')}, std::string(255, 'f') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    FilesEditor t;
    // Empty lines as loaded, then given their text as by typing.
    t.SetText(std::vector<std::string>(c.Lines.size()));
    // ReplaceLine numbers lines from 1, hence n + 1 for the vector index n.
    for (size_t n = 0; n < c.Lines.size(); ++n)
      ReplaceLine(t.Ed, LineString(c.Lines[n]), static_cast<int>(n) + 1);
    t.Ed.Files.FileName = dir / "out.txt";
    // Without this the save would leave the file alone, as AnUnmodifiedTextIsNotWritten shows.
    t.Ed.Text.Modified = true;
    SaveText(t.Ed);
    // Example: the 9 bytes "abc", five blanks and a NUL lose the six trailing bytes and gain one
    // LF, giving "abc\n"; a NUL or TAB inside the text stays.
    EXPECT_EQ(ReadBytes(dir / "out.txt"), c.Bytes);
    EXPECT_FALSE(t.Ed.Text.Modified);
    // A save that succeeds clears Modified and shows the Saving message.
    EXPECT_TRUE(t.Con.Showed(msg::Saving));
  }
}

TEST(SaveText, ControlModesForCopies) {
  TempDir dir;
  FilesEditor t;
  t.SetText({std::string("a\tb\x01", 4), std::string("\x05\x0c\t  ", 5)});
  ASSERT_TRUE(WriteLines(t.Ed, 1, 2, dir / "blanks", kControlsAsBlanks));
  EXPECT_EQ(ReadBytes(dir / "blanks"), "a b \n   \n");
  ASSERT_TRUE(WriteLines(t.Ed, 1, 2, dir / "numbers", kControlsAsNumbers));
  // Each control byte is written as # and its decimal value, so TAB is #9 and byte 12 is #12.
  EXPECT_EQ(ReadBytes(dir / "numbers"), "a#9b#1\n#5#12#9\n");
  // A start line past the end line writes no line, yet succeeds and leaves an empty file.
  ASSERT_TRUE(WriteLines(t.Ed, 2, 1, dir / "none", kKeepControls));
  EXPECT_EQ(ReadBytes(dir / "none"), "");
  // With append the line goes after what the file holds, and kKeepControls writes its bytes
  // unchanged.
  ASSERT_TRUE(WriteLines(t.Ed, 1, 1, dir / "none", kKeepControls, /*append=*/true));
  EXPECT_EQ(ReadBytes(dir / "none"), "a\tb\x01\n");
}

TEST(SaveText, ACrLfFileKeepsItsLineEnds) {
  TempDir dir;
  WriteBytes(dir / "dos.txt", "one\r\ntwo\r\nthree");
  FilesEditor t;
  t.Ed.Files.FileName = dir / "dos.txt";
  // The loaded file's CR LF ending is kept for the save that follows.
  LoadFile(t.Ed);
  ReplaceLine(t.Ed, LineString("TWO"), 2);
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "dos.txt"), "one\r\nTWO\r\nthree");
  // A line added after the last takes the file's line end; the last had none.
  int n = 4;
  TryAddLine(t.Ed, 10, n);
  ReplaceLine(t.Ed, LineString("four"), 4);
  SaveText(t.Ed);
  // "three" now ends in CR LF because it is no longer last. Modified was cleared by the first
  // save, so the added and replaced line must have set it again for this second save to write.
  EXPECT_EQ(ReadBytes(dir / "dos.txt"), "one\r\nTWO\r\nthree\r\nfour\r\n");
}

TEST(SaveText, AnUnmodifiedTextIsNotWritten) {
  TempDir dir;
  WriteBytes(dir / "dos.txt", "one\r\n");
  FilesEditor t;
  t.Ed.Files.FileName = dir / "dos.txt";
  LoadFile(t.Ed);
  // A save that replaced the file would give it a new inode, so an equal inode afterwards shows
  // the file was not touched.
  ino_t inode = StatOf(dir / "dos.txt").st_ino;
  SaveText(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "dos.txt"), "one\r\n");
  EXPECT_EQ(StatOf(dir / "dos.txt").st_ino, inode);
  EXPECT_FALSE(t.Con.Showed(msg::Saving));
}

TEST(SaveText, ReplacesTheFileKeepingItsMode) {
  TempDir dir;
  WriteBytes(dir / "f.txt", "old\n");
  // Mode 0604 is unusual enough that a file created with default permissions would not match it by
  // chance.
  ASSERT_EQ(::chmod((dir / "f.txt").c_str(), 0604), 0);
  FilesEditor t;
  t.SetText({"new"});
  t.Ed.Files.FileName = dir / "f.txt";
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "f.txt"), "new\n");
  EXPECT_EQ(StatOf(dir / "f.txt").st_mode & 07777, 0604u);
  // Only f.txt is left in the directory, so the save leaves no other file beside it.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"f.txt"});
}

// A save onto a full disk (a file-size limit here) keeps everything: the old
// file byte for byte, the text in the editor, still marked modified.
TEST(SaveText, AFailedSaveKeepsTheOldFileAndTheChanges) {
  TempDir dir;
  std::string old = "original content\n";
  WriteBytes(dir / "f.txt", old);
  FilesEditor t;
  // 2000 lines of 100 bytes plus LFs make 202000 bytes, far past the 8192-byte limit, so the write
  // fails partway.
  std::vector<std::string> lines(2000, std::string(100, 'n'));
  t.SetText(lines);
  t.Ed.Files.FileName = dir / "f.txt";
  t.Ed.Text.Modified = true;
  // Set so the test can check that a failed save leaves it as it was.
  t.Ed.History.LineSaved = true;
  t.Con.PushKey(test::kEscKey);  // the name prompt that follows the error

  // The ASSERT requires the helper to report success before the file and editor state are checked.
  ASSERT_TRUE(test::WithFileSizeLimit(8192, [&] { SaveText(t.Ed); }));

  EXPECT_EQ(ReadBytes(dir / "f.txt"), old);
  // Neither the old file nor the directory shows any trace of the partial write.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"f.txt"});
  EXPECT_TRUE(t.Con.Showed(std::string(msg::FileTooLarge) + (dir / "f.txt")));
  EXPECT_TRUE(t.Con.Showed(msg::EnterFileName));
  EXPECT_TRUE(t.Ed.Text.Modified);
  EXPECT_TRUE(t.Ed.History.LineSaved);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 2000);
  // Esc at the name prompt keeps the text, its line count and its name.
  EXPECT_EQ(t.Ed.Files.FileName, dir / "f.txt");
}

TEST(SaveText, AfterAWriteErrorANewNameIsTried) {
  TempDir dir;
  FilesEditor t;
  t.SetText({"text"});
  // The directory does not exist, so the write fails.
  t.Ed.Files.FileName = dir / "missing/dir/f.txt";
  t.Ed.Text.Modified = true;
  // The typed name and Enter answer the name prompt after the error; the save is retried under
  // that name, which becomes the text's name.
  t.Con.Type(dir / "other.txt");
  t.Con.PushKey(test::kEnterKey);
  SaveText(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::WriteError));
  EXPECT_EQ(t.Ed.Files.FileName, dir / "other.txt");
  EXPECT_EQ(ReadBytes(dir / "other.txt"), "text\n");
  EXPECT_FALSE(t.Ed.Text.Modified);
}

TEST(SaveText, AReadOnlyFileIsRefused) {
  // A process with effective uid 0 is not held back by the permission bits, so no refusal could be
  // seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  WriteBytes(dir / "ro.txt", "old\n");
  ASSERT_EQ(::chmod((dir / "ro.txt").c_str(), 0444), 0);
  FilesEditor t;
  t.SetText({"new"});
  t.Ed.Files.FileName = dir / "ro.txt";
  t.Ed.Text.Modified = true;
  // Esc gives up the name prompt after the error, so the text stays modified.
  t.Con.PushKey(test::kEscKey);
  SaveText(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::WriteError));
  EXPECT_EQ(ReadBytes(dir / "ro.txt"), "old\n");
  EXPECT_TRUE(t.Ed.Text.Modified);
}

TEST(SaveText, AnUnnamedTextAsksForAName) {
  TempDir dir;
  {
    FilesEditor t;
    t.SetText({"first"});
    t.Ed.Text.Modified = true;
    t.Con.PushKey(test::kEscKey);
    SaveText(t.Ed);
    EXPECT_TRUE(t.Con.Showed(msg::EnterFileName));
    // Esc at the prompt leaves the name empty and the text modified.
    EXPECT_EQ(t.Ed.Files.FileName, "");
    EXPECT_TRUE(t.Ed.Text.Modified);
  }
  {
    FilesEditor t;
    t.SetText({""});  // the empty text of a start without a file
    t.Con.Type(dir / "named.txt");
    t.Con.PushKey(test::kEnterKey);
    // Once a name is given this text is written even though Modified was never set: its one empty
    // line becomes a single LF.
    SaveText(t.Ed);
    EXPECT_EQ(t.Ed.Files.FileName, dir / "named.txt");
    EXPECT_EQ(ReadBytes(dir / "named.txt"), "\n");
  }
}

// A name given for an unnamed text, or after a failed save, once replaced a
// file of that name unasked.
TEST(SaveText, AGivenNameOfAnExistingFileIsAskedAbout) {
  struct Case {
    const char* Name;
    bool FailFirst;  // the text has a name whose save fails: the name is asked after it
    const char* Answer;
    const char* Other;  // what the other file holds afterwards
  };
  // The answer "1" lets the existing file be replaced; "2" refuses, and the name prompt that
  // follows is closed by Esc.
  const Case cases[] = {
      {"unnamed, no, then Esc", false, "2", "other\n"},
      {"unnamed, yes", false, "1", "mine\n"},
      {"after a failed save, no, then Esc", true, "2", "other\n"},
      {"after a failed save, yes", true, "1", "mine\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteBytes(dir / "other.txt", "other\n");
    FilesEditor t;
    t.SetText({"mine"});
    t.Ed.Text.Modified = true;
    if (c.FailFirst) {
      // No such directory: the save fails, and the name typed replaces the one offered.
      t.Ed.Files.FileName = dir / "missing/f.txt";
    }
    // The name of a file that already exists, Enter, then the answer to the question about it.
    t.Con.Type(dir / "other.txt");
    t.Con.PushKey(test::kEnterKey);
    t.Con.Type(c.Answer);
    t.Con.PushKey(test::kEscKey);  // the name asked again after a no
    SaveText(t.Ed);
    EXPECT_TRUE(t.Con.ShowedOnTop(msg::FileExistsQuestion));
    EXPECT_EQ(ReadBytes(dir / "other.txt"), c.Other);
    // The text stays modified only when the answer was "2".
    EXPECT_EQ(t.Ed.Text.Modified, *c.Answer == '2');
  }
}

TEST(SaveCommand, SavesAndClearsTheExitCode) {
  TempDir dir;
  FilesEditor t;
  t.SetText({"x"});
  t.Ed.Files.FileName = dir / "f.txt";
  t.Ed.Text.Modified = true;
  t.Ed.Startup.ExitCode = 2;
  // The command returns KeepScreen and resets the nonzero exit code to 0 after a save that
  // succeeds.
  EXPECT_EQ(SaveCommand(t.Ed), Continuation::KeepScreen);
  EXPECT_EQ(t.Ed.Startup.ExitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "f.txt"), "x\n");
}

TEST(AutoSave, SavesAndAfterAFailureWaitsLonger) {
  TempDir dir;
  FilesEditor t;
  t.SetText({"auto"});
  t.Ed.Keys.AutoSaveEvery = 5;
  t.Ed.Files.FileName = dir / "f.txt";
  t.Ed.Text.Modified = true;
  t.Ed.Keys.KeyCounter = 0;
  AutoSave(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "f.txt"), "auto\n");
  // A save that succeeds leaves the counter at 0.
  EXPECT_EQ(t.Ed.Keys.KeyCounter, 0);

  // A missing directory makes the next automatic save fail.
  t.Ed.Files.FileName = dir / "gone/f.txt";
  t.Ed.Text.Modified = true;
  t.Con.PushKey(test::kEscKey);
  AutoSave(t.Ed);
  EXPECT_TRUE(t.Ed.Text.Modified);
  // Counting up from -45, the counter reaches AutoSaveEvery of 5 only after 50 keys, ten times the
  // usual interval.
  EXPECT_EQ(t.Ed.Keys.KeyCounter, -45) << "the next try comes after 50 more keys, not 5";
}

// The .save file beside the text, never over anything that is there.
TEST(SaveOnHangup, WritesANewFileBesideTheText) {
  TempDir dir;
  WriteBytes(dir / "t.txt", "on disk\n");
  FilesEditor t;
  t.SetText({"typed", "lines"});
  t.Ed.Files.FileName = dir / "t.txt";
  EXPECT_EQ(WriteHangupCopy(t.Ed), "") << "nothing to keep while unmodified";

  t.Ed.Text.Modified = true;
  // The copy takes the text's own name with .save added.
  EXPECT_EQ(WriteHangupCopy(t.Ed), dir / "t.txt.save");
  EXPECT_EQ(ReadBytes(dir / "t.txt.save"), "typed\nlines\n");
  // The copy gets mode 0600 whatever the text's file has, and the file on disk is left alone.
  EXPECT_EQ(StatOf(dir / "t.txt.save").st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytes(dir / "t.txt"), "on disk\n");

  // A planted link at the next name is neither followed nor replaced.
  WriteBytes(dir / "victim", "victim\n");
  // t.txt.save exists from before and t.txt.save.1 is a link, so the next free name is
  // t.txt.save.2.
  ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "t.txt.save.1").c_str()), 0);
  SaveOnHangup(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "t.txt.save"), "typed\nlines\n");
  EXPECT_EQ(ReadBytes(dir / "victim"), "victim\n");
  EXPECT_TRUE(S_ISLNK(StatOf(dir / "t.txt.save.1").st_mode));
  EXPECT_EQ(ReadBytes(dir / "t.txt.save.2"), "typed\nlines\n");
  // Writing the copy does not clear Modified.
  EXPECT_TRUE(t.Ed.Text.Modified);
}

TEST(SaveOnHangup, AnUnnamedTextGoesToThePrivateDirectory) {
  std::string prefix = SharedFilesPrefix();
  // An empty prefix means there is no private directory to fall back to.
  if (prefix.empty()) GTEST_SKIP() << "no private directory here";
  // The name holds the process id; any file left at that name is removed first so the name is
  // free.
  std::string expected = prefix + "vesktext-" + std::to_string(::getpid()) + ".save";
  ::unlink(expected.c_str());
  FilesEditor t;
  t.SetText({"unnamed"});
  t.Ed.Text.Modified = true;
  std::string path = WriteHangupCopy(t.Ed);
  EXPECT_EQ(path, expected);
  EXPECT_EQ(ReadBytes(path), "unnamed\n");
  ::unlink(path.c_str());
}

TEST(SaveOnHangup, AFileInAMissingDirectoryFallsBackToThePrivateDirectory) {
  std::string prefix = SharedFilesPrefix();
  if (prefix.empty()) GTEST_SKIP() << "no private directory here";
  TempDir dir;
  std::string base = "gone-" + std::to_string(::getpid()) + ".txt";
  FilesEditor t;
  t.SetText({"kept"});
  t.Ed.Files.FileName = dir / ("gone/" + base);
  t.Ed.Text.Modified = true;
  std::string path = WriteHangupCopy(t.Ed);
  // Only the base name is kept: the missing directory part gives way to the private prefix.
  EXPECT_EQ(path, prefix + base + ".save");
  EXPECT_EQ(ReadBytes(path), "kept\n");
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace vesk
