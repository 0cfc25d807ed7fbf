/*
 * Exercises the Get file, Unget, Write block and Edit other commands in two ways. One way is a
 * Session that plays key names on a screen in build A or B. The other calls the command functions
 * directly on a FilesEditor whose console was fed keys and typed text beforehand. Each test then
 * checks the editor's lines, the bytes on disk, the prompt on screen row 2, and fields such as
 * FileName, TransferName, Modified and ErrorFlag. Where an editor would be started, RunProgram is
 * replaced by a lambda that records the argument vector and returns a status.
 */
#include "files/file_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/nested_editor.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "support/files_fixture.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::Session;
using test::SessionOptions;
using test::TempDir;
using test::WriteBytes;

using Lines = std::vector<std::string>;

// Tests that loop over kBuilds run the same keys in build A and build B.
constexpr Build kBuilds[] = {Build::A, Build::B};

// Session options that start the given build on a file holding the given text.
SessionOptions Text(Build build, std::string text) {
  SessionOptions o;
  o.Variant = build;
  o.Text = std::move(text);
  return o;
}

// Answers the name prompt: the offered name is replaced by typing at once.
void AnswerName(Session& s, const std::string& name) {
  s.Type(name);
  s.Keys("Enter");
}

TEST(GetFile, InsertsAfterTheCurrentLineAndUngetTakesThemBack) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s(Text(build, "one\ntwo\nthree\n"));
    const std::string other = s.Dir() + "/other.txt";
    // The inserted file mixes CR LF and LF line ends and has a 300-byte line. Each of these must
    // arrive as one whole line.
    WriteBytes(other, "a\r\nb\n" + std::string(300, 'c') + "\n");
    // Down puts the cursor on "two", so the file's lines go in between "two" and "three".
    s.Keys("Down Shift+F1");
    // Row 2 holds the prompt. Its first 25 bytes are the prompt text, and the offered name starts
    // at byte 27.
    EXPECT_EQ(s.RowBytes(2).substr(0, 25), msg::EnterFileName);
    EXPECT_EQ(s.RowBytes(2).substr(27, s.FilePath().size()), s.FilePath())
        << "the edited file is offered first";
    AnswerName(s, other);
    EXPECT_EQ(s.Lines(), (Lines{"one", "two", "a", "b", std::string(300, 'c'), "three"}));
    EXPECT_EQ(s.Line(), 2) << "the cursor stays on its line";
    EXPECT_TRUE(s.Ed().Text.Modified);
    // Ctrl+F1 right after the get removes exactly the lines it inserted.
    s.Keys("Ctrl+F1");
    EXPECT_EQ(s.Lines(), (Lines{"one", "two", "three"}));

    // Only directly after Get file; the name given is offered next time.
    s.Keys("Shift+F1");
    EXPECT_EQ(s.RowBytes(2).substr(27, other.size()), other);
    // Enter takes the offered name and inserts again. Up then comes between the get and Ctrl+F1,
    // so the inserted lines stay.
    s.Keys("Enter Up Ctrl+F1");
    EXPECT_EQ(s.Lines(), (Lines{"one", "two", "a", "b", std::string(300, 'c'), "three"}));
  }
}

TEST(GetFile, AMissingFileIsAskedForAgainUntilEsc) {
  Session s(Text(Build::A, "one\n"));
  s.Keys("Shift+F1");
  // The file does not exist, so nothing is inserted and the same prompt returns.
  AnswerName(s, s.Dir() + "/missing");
  EXPECT_EQ(s.RowBytes(2).substr(0, 25), msg::EnterFileName) << "asked again";
  // Esc at the repeated prompt gives up, and the text stays unchanged and unmodified.
  s.Keys("Esc");
  EXPECT_EQ(s.Lines(), (Lines{"one"}));
  EXPECT_FALSE(s.Ed().Text.Modified);
}

TEST(GetFile, WhenMemoryRunsOutTheLinesSoFarStayAndUngetKnowsThem) {
  TempDir dir;
  WriteBytes(dir / "other", "a\nb\nc\nd\n");
  FilesEditor t;
  t.SetText({"x", "y"});
  t.Ed.Files.TransferName = dir / "other";
  // Enter accepts the offered TransferName.
  t.Con.PushKey(test::kEnterKey);
  // The limit leaves room for two line entries of up to 255 bytes plus 10 spare bytes, so only "a"
  // and "b" of the four lines fit.
  t.Ed.Memory.SetLimit(t.Ed.Memory.Used() +
                       2 * (LineTable::kEntryCost + LineTable::BlockCost(255)) + 10);
  GetFileCommand(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"x", "a", "b", "y"}));
  EXPECT_TRUE(t.Con.Showed(msg::NotEnoughMemory));
  // UngetLast holds 3, the number of the last line inserted, and Unget below removes both inserted
  // lines.
  EXPECT_EQ(t.Ed.Files.UngetLast, 3);
  UngetCommand(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"x", "y"}));
}

TEST(WriteBlock, WritesTheLineBlockAndByItsKeyAddsToAnExistingFile) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s(Text(build, "one\ntwo  \nthree\nfour\n"));
    const std::string out = s.Dir() + "/block.txt";
    s.Keys("Down Shift+Down Shift+F2");
    AnswerName(s, out);
    // Lines go out as they were read, trailing blanks and all.
    EXPECT_EQ(ReadBytes(out), "two  \nthree\n");
    s.Keys("Shift+F2 Enter");  // the name given last is offered
    // Shift+F2 appends the block to the existing file instead of replacing it.
    EXPECT_EQ(ReadBytes(out), "two  \nthree\ntwo  \nthree\n");
    // Writing a part of the text neither renames the text nor saves the edited file.
    EXPECT_EQ(s.Ed().Files.FileName, s.FilePath());
    EXPECT_EQ(ReadBytes(s.FilePath()), "one\ntwo  \nthree\nfour\n");
  }
}

TEST(WriteBlock, FromTheMenuAnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  TempDir dir;
  WriteBytes(dir / "out", "old\n");
  ASSERT_EQ(::chmod((dir / "out").c_str(), 0640), 0);
  FilesEditor t;
  t.SetText({"one", "two", "three"});
  t.Ed.Files.FileName = dir / "text";
  t.Ed.Blocks.LineBlockFirst = 2;
  t.Ed.Blocks.LineBlockLast = 3;
  t.Ed.Files.TransferName = dir / "out";
  t.Ed.Keys.CurrentKey = 0x0200FF0A;  // F10, as the menu leaves it
  // No: the name is asked for again, and Esc leaves the file as it was.
  t.Con.PushKey(test::kEnterKey);
  // "2" answers no to the file-exists question. The name prompt then returns, and the pushed Esc
  // ends it.
  t.Con.Type("2");
  t.Con.PushKey(test::kEscKey);
  WriteBlockCommand(t.Ed);
  EXPECT_TRUE(t.Con.ShowedOnTop(msg::FileExistsQuestion));
  EXPECT_EQ(ReadBytes(dir / "out"), "old\n");
  // Yes: replaced, keeping its mode.
  t.Ed.Keys.CurrentKey = 0x0200FF0A;
  t.Con.PushKey(test::kEnterKey);
  t.Con.Type("1");
  WriteBlockCommand(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "out"), "two\nthree\n");
  // The replaced file keeps its 0640 permission bits.
  EXPECT_EQ(test::StatOf(dir / "out").st_mode & 07777, 0640u);
  EXPECT_EQ(t.Ed.Files.FileName, dir / "text");
  EXPECT_FALSE(t.Ed.Text.Modified);
}

// The edited file's own name is offered; a block written over it once
// replaced 10 lines with 2, and the text, counted unchanged, quit unasked.
TEST(WriteBlock, OverTheEditedFileAsksSoAndTheTextCountsAsChanged) {
  struct Case {
    const char* Name;
    uint32_t Key;  // Shift+F2 adds to an existing file, the menu replaces it
    const char* Answer;
    std::string After;
  };
  // With the menu key, "2" leaves the file alone and "1" replaces it with the block "two".
  // Shift+F2 appends without asking, which is why its answer is empty.
  const Case cases[] = {
      {"menu, no", 0x0200FF0A, "2", "one\ntwo\nthree\n"},
      {"menu, yes", 0x0200FF0A, "1", "two\n"},
      {"Shift+F2 adds", 0x0008E2FF, "", "one\ntwo\nthree\ntwo\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteBytes(dir / "text", "one\ntwo\nthree\n");
    FilesEditor t;
    t.Ed.Files.FileName = dir / "text";
    // Loading the file makes it the edited file, so its name is the one offered.
    LoadFile(t.Ed);
    t.Ed.Blocks.LineBlockFirst = 2;
    t.Ed.Blocks.LineBlockLast = 2;
    t.Ed.Keys.CurrentKey = c.Key;
    t.Con.PushKey(test::kEnterKey);  // the offered name: the edited file's
    t.Con.Type(c.Answer);
    t.Con.PushKey(test::kEscKey);  // the name asked again after a no
    WriteBlockCommand(t.Ed);
    EXPECT_EQ(ReadBytes(dir / "text"), c.After);
    // The own-file question appears only on the menu path, where an answer is given.
    EXPECT_EQ(t.Con.ShowedOnTop(msg::OwnFileQuestion), *c.Answer != '\0');
    // The text counts as modified exactly when the file on disk no longer matches it.
    EXPECT_EQ(t.Ed.Text.Modified, c.After != "one\ntwo\nthree\n");
    EXPECT_EQ(t.Ed.Files.FileName, dir / "text");
  }
}

TEST(WriteBlock, WithoutALineBlockNothingIsWritten) {
  // Either nothing is marked or a block within one line is marked. Neither is a line block.
  for (const char* marking : {"", "Shift+Right Shift+Right"}) {
    SCOPED_TRACE(marking);
    Session s(Text(Build::A, "one\ntwo\n"));
    s.Keys(marking);
    s.Keys("Shift+F2");
    EXPECT_NE(s.RowBytes(2).substr(0, 25), msg::EnterFileName) << "no name is asked for";
    // ErrorFlag is set to 1 and no transfer name is recorded.
    EXPECT_EQ(s.Ed().Text.ErrorFlag, 1);
    EXPECT_EQ(s.Ed().Files.TransferName, "");
  }
}

// Written whole, the text takes the new name; a later Write goes there.
TEST(WriteBlock, TheWholeTextRenamesIt) {
  Session s(Text(Build::B, "one\ntwo\n"));
  const std::string renamed = s.Dir() + "/renamed.txt";
  s.Keys("Shift+Down Shift+F2");
  AnswerName(s, renamed);
  EXPECT_EQ(ReadBytes(renamed), "one\ntwo\n");
  EXPECT_EQ(s.Ed().Files.FileName, renamed);
  s.Keys("Esc End");
  s.Type("!");
  s.Keys("F2");
  EXPECT_EQ(ReadBytes(renamed), "one\ntwo!\n");
  EXPECT_EQ(ReadBytes(s.FilePath()), "one\ntwo\n");
}

// Adding to a file on a full disk (a file-size limit here) leaves it as it was.
TEST(WriteBlock, AFailedAdditionKeepsTheOldFile) {
  TempDir dir;
  const std::string old = "original content\n";
  WriteBytes(dir / "out", old);
  FilesEditor t;
  // 200 lines of 100 bytes come to about 20 KB, well past the 8192-byte limit set below.
  t.SetText(Lines(200, std::string(100, 'n')));
  t.Ed.Blocks.LineBlockFirst = 1;
  t.Ed.Blocks.LineBlockLast = 200;
  t.Ed.Files.FileName = dir / "text";
  t.Ed.Files.TransferName = dir / "out";
  // The Shift+F2 key, so the block is appended to "out".
  t.Ed.Keys.CurrentKey = 0x0008E2FF;
  t.Con.PushKey(test::kEnterKey);
  t.Con.PushKey(test::kEscKey);  // asked again after the error

  test::WithFileSizeLimit(8192, [&] { WriteBlockCommand(t.Ed); });

  EXPECT_EQ(ReadBytes(dir / "out"), old);
  // The failed append leaves no other file behind in the directory.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out"});
  EXPECT_TRUE(t.Con.Showed(std::string(msg::FileTooLarge) + (dir / "out")));
  EXPECT_EQ(t.Ed.Files.FileName, dir / "text") << "an unwritten text is not renamed";
}

TEST(EditOther, StartsTheEditorWithTheSameOptionsOnTheChosenFile) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s(Text(build, "one\n"));
    std::vector<std::vector<std::string>> runs;
    // Recording the arguments and returning 0 stands for a successful start, with no program run.
    s.Ed().Platform.RunProgram = [&](const std::vector<std::string>& args) {
      runs.push_back(args);
      return 0;
    };
    s.Keys("Ctrl+F4");
    // The first name offered for Ctrl+F4 is keydef.vsk.
    EXPECT_EQ(s.RowBytes(2).substr(27, 10), "keydef.vsk");
    const std::string other = s.Dir() + "/notes.txt";
    AnswerName(s, other);
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<std::string>& args = runs[0];
    // Five arguments: args[0], which is not checked here, then -X and -I with the session
    // directory, then -W, then the chosen file.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[1], "-X" + s.Dir() + "/");
    EXPECT_EQ(args[2], "-I" + s.Dir() + "/");
    EXPECT_EQ(args[3], "-W");
    EXPECT_EQ(args[4], other);
    EXPECT_EQ(s.Ed().Files.EditOtherName, other) << "offered next time";
    EXPECT_EQ(s.Lines(), (Lines{"one"}));

    s.Keys("Ctrl+F4 Esc");
    EXPECT_EQ(runs.size(), 1u) << "Esc gives up";
  }
}

TEST(EditOther, AFailedStartIsReported) {
  Session s(Text(Build::A, "one\n"));  // the session's editor cannot start programs
  s.Keys("Ctrl+F4");
  AnswerName(s, "x");
  EXPECT_EQ(s.Lines(), (Lines{"one"}));
  FilesEditor t;
  std::string seen;
  // Returning -1 makes EditInNestedEditor report CannotStartEditor followed by ProgramPath.
  t.Ed.Platform.RunProgram = [](const std::vector<std::string>&) { return -1; };
  t.Ed.Startup.ProgramPath = "/no/such/program";
  EditInNestedEditor(t.Ed, "x");
  EXPECT_TRUE(t.Con.Showed(std::string(msg::CannotStartEditor) + "/no/such/program"));
}

TEST(EditOther, BuildBAltF4EditsTheAbbreviationFile) {
  Session s(Text(Build::B, "one\n"));
  std::vector<std::string> last;
  s.Ed().Platform.RunProgram = [&](const std::vector<std::string>& args) {
    last = args;
    return 0;
  };
  s.Keys("Alt+F4");
  ASSERT_FALSE(last.empty());
  // In build B, Alt+F4 passes shorts.vsk as the last argument.
  EXPECT_EQ(last.back(), "shorts.vsk");
}

}  // namespace
}  // namespace vesk
