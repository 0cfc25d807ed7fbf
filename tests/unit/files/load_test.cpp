/*
 * Tests LoadFile and SaveText on a FilesEditor. It covers splitting at LF, CR and CR LF with bytes
 * kept as read, and ApplyExtensionRule choosing line allocation, margins and source mode from the
 * file name. It also covers creating a missing file, re-prompting for a name that cannot be
 * opened, and leaving alone anything that exists but cannot be read. Lowering the limit through
 * Ed.Memory makes loading stop early and set LostAtLoad, and SaveText then asks before writing the
 * shortened text. A 30000-line file checks that a single edited line is the only one written anew.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "support/files_fixture.h"
#include "ui/program_exit.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::StatOf;
using test::TempDir;
using test::WriteBytes;

struct LoadCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;  // without trailing blanks
  // The expected LostAtLoad after loading.
  bool Lost;
};

TEST(LoadFile, ReadsLinesByteForByte) {
  std::string high;
  // Every byte from 128 to 255 must come through unchanged.
  for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
  // The length 5 is given explicitly so that the leading NUL and the bytes after it stay in the
  // string.
  std::string controls("\0\x01\t\x1b\x7f", 5);
  std::string longLine(300, 'q');
  const LoadCase cases[] = {
      {"LF", "alpha\nbeta\n", {"alpha", "beta"}, false},
      {"CR", "alpha\rbeta\r", {"alpha", "beta"}, false},
      {"CR LF", "alpha\r\nbeta\r\n", {"alpha", "beta"}, false},
      {"last line without a line end", "alpha\nbeta", {"alpha", "beta"}, false},
      {"empty file", "", {}, false},
      {"control bytes and KOI8-R kept", controls + "\n" + high + "\n", {controls, high}, false},
      {"a 300-byte line is whole", longLine + "\nnext\n", {longLine, "next"}, false},
      {"line ends of every kind, trailing blanks and NULs",
       std::string("a  \r\nb\0\rc \n\t\n", 13),
       {"a", std::string("b\0", 2), "c", "\t"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteBytes(dir / "text.txt", c.Bytes);
    FilesEditor t;
    t.Ed.Startup.AskCodePage = false;  // the bytes as read, without the code-page question
    t.Ed.Files.FileName = dir / "text.txt";
    LoadFile(t.Ed);
    EXPECT_EQ(t.Lines(), c.Lines);
    EXPECT_EQ(t.Ed.Files.LostAtLoad, c.Lost);
    EXPECT_FALSE(t.Ed.Text.Modified);
    EXPECT_EQ(ReadBytes(dir / "text.txt"), c.Bytes) << "loading must not touch the file";
    // Saved untouched, every line goes back as it was read.
    t.Ed.Text.Modified = true;
    SaveText(t.Ed);
    EXPECT_EQ(ReadBytes(dir / "text.txt"), c.Bytes.empty() ? "" : c.Bytes);
  }
}

struct ExtensionCase {
  const char* Name;
  int MinLineAllocation;
  int RightMargin;
  int SourceMode;
  int LeftMargin;
};

TEST(ApplyExtensionRule, NumbersAndSourceExtensionsOnTheFirstDot) {
  // Pascal-like extensions on the first dot give allocation 85, right margin 85, source mode 2 and
  // left margin 3. A number from 1 to 254 sets allocation and margin to itself. Everything else
  // falls back to 254, 254, 0, 1: for example notes.255, notes.0, "./prog.pas" (whose first dot is
  // the one in "./") and "dir.v2/a.pas".
  const ExtensionCase cases[] = {
      {"prog.pas", 85, 85, 2, 3},     {"PROG.INC", 85, 85, 2, 3},
      {"a.pp", 85, 85, 2, 3},         {"a.Dpr", 85, 85, 2, 3},
      {"prog.pas~", 85, 85, 2, 3},    {"prog.PASX", 85, 85, 2, 3},
      {"notes.72", 72, 72, 0, 1},     {"notes.072", 72, 72, 0, 1},
      {"notes.1", 1, 1, 0, 1},        {"notes.254", 254, 254, 0, 1},
      {"notes.255", 254, 254, 0, 1},  {"notes.300", 254, 254, 0, 1},
      {"notes.0", 254, 254, 0, 1},    {"notes.-5", 254, 254, 0, 1},
      {"./prog.pas", 254, 254, 0, 1}, {"dir.v2/a.pas", 254, 254, 0, 1},
      {"a.ppx", 254, 254, 0, 1},      {"noext", 254, 254, 0, 1},
      {"a.", 254, 254, 0, 1},         {"a.7x", 254, 254, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FilesEditor t;
    t.Ed.Files.FileName = c.Name;
    ApplyExtensionRule(t.Ed);
    EXPECT_EQ(t.Ed.Text.MinLineAllocation, c.MinLineAllocation);
    EXPECT_EQ(t.Ed.Text.RightMargin, c.RightMargin);
    EXPECT_EQ(static_cast<int>(t.Ed.Text.SourceMode), c.SourceMode);
    EXPECT_EQ(t.Ed.Text.LeftMargin(), c.LeftMargin);
  }
}

TEST(LoadFile, LinesGetTheExtensionsAllocation) {
  TempDir dir;
  WriteBytes(dir / "notes.20", "short\n" + std::string(40, 'w') + "\n");
  FilesEditor t;
  t.Ed.Files.FileName = dir / "notes.20";
  LoadFile(t.Ed);
  ASSERT_EQ(t.Ed.Text.Lines.Count(), 2);
  EXPECT_EQ(t.Ed.Text.Lines.Allocated(1), 20);
  EXPECT_EQ(t.Ed.Text.Lines.Allocated(2), 40);
  EXPECT_EQ(t.Ed.Text.BlankLine.Length(), 20);
}

TEST(LoadFile, AMissingFileIsCreatedEmpty) {
  TempDir dir;
  FilesEditor t;
  t.Ed.Files.FileName = dir / "new.txt";
  LoadFile(t.Ed);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 0);
  EXPECT_EQ(t.Ed.Files.FileName, dir / "new.txt");
  EXPECT_TRUE(t.Con.Showed(msg::NewFile));
  // The new name is created on disk as an empty file.
  EXPECT_EQ(ReadBytes(dir / "new.txt"), "");
}

TEST(LoadFile, AnImpossibleNameAsksAgainAndEscLeavesAnUnnamedText) {
  TempDir dir;
  FilesEditor t;
  // The directory does not exist, so the file cannot be made. Esc at the prompt leaves no name and
  // creates nothing.
  t.Ed.Files.FileName = dir / "no/such/dir.txt";
  t.Con.PushKey(test::kEscKey);
  LoadFile(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::InvalidFileName));
  EXPECT_TRUE(t.Con.Showed(msg::EnterFileName));
  EXPECT_EQ(t.Ed.Files.FileName, "");
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST(LoadFile, TheNamePromptLoadsTheNewName) {
  TempDir dir;
  WriteBytes(dir / "good.72", "found\n");
  FilesEditor t;
  t.Ed.Files.FileName = dir / "no/such/dir.txt";
  t.Con.Type(dir / "good.72");  // typing at once replaces the proposal
  t.Con.PushKey(test::kEnterKey);
  LoadFile(t.Ed);
  EXPECT_EQ(t.Ed.Files.FileName, dir / "good.72");
  EXPECT_EQ(t.Lines(), std::vector<std::string>{"found"});
  // The .72 extension of the typed name sets the allocation.
  EXPECT_EQ(t.Ed.Text.MinLineAllocation, 72);
}

// Something that exists but cannot be read is never replaced by a new empty file.
TEST(LoadFile, AnUnreadableFileIsLeftAlone) {
  struct Case {
    const char* Name;
    void (*Make)(const std::string& path);
  };
  // A directory, a FIFO and a link pointing to itself each exist but cannot be read as text.
  const Case cases[] = {
      {"a directory", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
      {"a FIFO (must not block)",
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a symbolic link loop",
       [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    std::string path = dir / "it";
    c.Make(path);
    // The kind is recorded first, so the check below shows the entry was not replaced by a file.
    mode_t kind = StatOf(path).st_mode & S_IFMT;
    FilesEditor t;
    t.Ed.Files.FileName = path;
    t.Con.PushKey(test::kEscKey);
    LoadFile(t.Ed);
    EXPECT_TRUE(t.Con.Showed(msg::CannotReadFile));
    EXPECT_EQ(t.Ed.Files.FileName, "");
    EXPECT_EQ(t.Ed.Text.Lines.Count(), 0);
    EXPECT_EQ(StatOf(path).st_mode & S_IFMT, kind);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"it"});
  }
}

TEST(LoadFile, AFileWithoutReadPermissionIsLeftAlone) {
  // Root can read the file despite mode 0200, so the test could not fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  WriteBytes(dir / "secret", "keep me\n");
  ASSERT_EQ(::chmod((dir / "secret").c_str(), 0200), 0);
  FilesEditor t;
  t.Ed.Files.FileName = dir / "secret";
  t.Con.PushKey(test::kEscKey);
  LoadFile(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::CannotReadFile));
  EXPECT_EQ(t.Ed.Files.FileName, "");
  ::chmod((dir / "secret").c_str(), 0600);
  EXPECT_EQ(ReadBytes(dir / "secret"), "keep me\n");
}

TEST(LoadFile, ShortMemoryKeepsWhatFitsAndAsksBeforeSaving) {
  TempDir dir;
  std::string bytes;
  for (int i = 1; i <= 100; ++i) bytes += std::to_string(i) + "\n";
  WriteBytes(dir / "big.txt", bytes);
  FilesEditor t;
  // Room for about 40 entries of kEntryCost plus 2 bytes each. Lines "1" to "100" take 2 to 4
  // bytes, so more than 30 but fewer than 100 fit.
  t.Ed.Memory.SetLimit(t.Ed.Memory.Used() + 40 * (LineTable::kEntryCost + 2));
  t.Ed.Files.FileName = dir / "big.txt";
  LoadFile(t.Ed);
  ASSERT_GT(t.Ed.Text.Lines.Count(), 30);
  ASSERT_LT(t.Ed.Text.Lines.Count(), 100);
  EXPECT_EQ(t.Line(30), "30");
  EXPECT_TRUE(t.Con.Showed(msg::NotEnoughMemory));
  EXPECT_TRUE(t.Ed.Files.LostAtLoad);
  // The limit is restored so that saving itself is not short of memory.
  t.Ed.Memory.SetLimit(MemoryBudget::kDefaultLimit);

  t.Ed.Text.Modified = true;
  // "2" answers no to the cut-lines question, so nothing is written and the text stays modified.
  t.Con.PushKey(test::kDigit2);
  SaveText(t.Ed);
  EXPECT_TRUE(t.Con.ShowedOnTop(" Lines were cut at loading."));
  EXPECT_EQ(ReadBytes(dir / "big.txt"), bytes) << "answering no writes nothing";
  EXPECT_TRUE(t.Ed.Text.Modified);

  // "1" writes only the lines that were kept and clears both Modified and LostAtLoad.
  t.Con.PushKey(test::kDigit1);
  SaveText(t.Ed);
  EXPECT_FALSE(t.Ed.Text.Modified);
  EXPECT_FALSE(t.Ed.Files.LostAtLoad);
  std::string kept;
  for (int i = 1; i <= t.Ed.Text.Lines.Count(); ++i) kept += std::to_string(i) + "\n";
  EXPECT_EQ(ReadBytes(dir / "big.txt"), kept);
}

TEST(LoadFile, ACutTextMakesSavingAskAndEscMeansNo) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += std::string(256, 'z') + "\n";
  WriteBytes(dir / "wide.txt", bytes);
  FilesEditor t;
  // 3000 bytes of room cannot hold 100 lines of 256 bytes, so the load is cut.
  t.Ed.Memory.SetLimit(t.Ed.Memory.Used() + 10 * 300);
  t.Ed.Files.FileName = dir / "wide.txt";
  LoadFile(t.Ed);
  ASSERT_TRUE(t.Ed.Files.LostAtLoad);
  t.Ed.Memory.SetLimit(MemoryBudget::kDefaultLimit);
  t.Ed.Text.Modified = true;
  // Esc at the question counts as no and sets ErrorFlag.
  t.Con.PushKey(test::kEscKey);
  SaveText(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "wide.txt"), bytes);
  EXPECT_GT(t.Ed.Text.ErrorFlag, 0);
}

TEST(LoadFile, TextsPastTheOldLineLimitLoadWholeAndSaveExactly) {
  TempDir dir;
  std::string bytes;
  // Every 7th line ends in two blanks and CR LF, and the rest end in LF. An unchanged save must
  // keep both forms.
  for (int i = 1; i <= 30000; ++i) bytes += std::to_string(i) + (i % 7 ? "\n" : "  \r\n");
  WriteBytes(dir / "big.txt", bytes);
  FilesEditor t;
  t.Ed.Files.FileName = dir / "big.txt";
  LoadFile(t.Ed);
  ASSERT_EQ(t.Ed.Text.Lines.Count(), 30000);
  EXPECT_EQ(t.Line(30000), "30000");
  EXPECT_FALSE(t.Ed.Files.LostAtLoad);
  // One changed line: only it is written anew, in the line-end style it had.
  LineString changed("changed   ");
  ReplaceLine(t.Ed, changed, 28000);
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  std::string want = bytes;
  const std::string old = "\n28000  \r\n";
  want.replace(want.find(old), old.size(), "\nchanged  \r\n");
  EXPECT_EQ(ReadBytes(dir / "big.txt"), want);
}

}  // namespace
}  // namespace vesk
