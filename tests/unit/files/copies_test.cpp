/*
 * Tests three ways the text reaches files other than its own. CopyNames builds the candidate names
 * for a typed path, WriteToOther writes the text once to another place in the file's code page,
 * and SaveText writes copies beside a file whose name holds braces. The WriteToOther tests queue
 * the path and any answers as keys, and one of them checks that the editor's own name and modified
 * flag stay as they were. The brace tests save a line with control characters to see how each copy
 * renders them.
 */
#include "files/copies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "files/load_save.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::Exists;
using test::FilesEditor;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Names = std::vector<std::string>;

TEST(CopyNames, EveryDirectoryFormInOrder) {
  struct Case {
    const char* Path;
    Names Want;
  };
  const Case cases[] = {
      {"a", {"./a/t.txt", "../a/t.txt", "/a/t.txt", "a/t.txt", "a"}},
      {"a/", {"./a/t.txt", "../a/t.txt", "/a/t.txt", "a/t.txt", "a/"}},
      {"/mnt", {"./mnt/t.txt", "../mnt/t.txt", "/mnt/t.txt", "mnt/t.txt", "/mnt"}},
      {"/tmp/x.txt",
       {"./tmp/x.txt/t.txt", "../tmp/x.txt/t.txt", "/tmp/x.txt/t.txt", "tmp/x.txt/t.txt",
        "/tmp/x.txt"}},
  };
  // The typed path, with its slashes trimmed, is tried as a directory holding the file name under
  // ./, ../, / and as a relative path, and then as given; /tmp/x.txt is tried as a directory as
  // well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(CopyNames(c.Path, "t.txt"), c.Want);
  }
}

// Runs a test with the current directory set to dir.
class InDirectory {
 public:
  // Switches the process's current directory for the object's lifetime and restores it in the
  // destructor, so later tests see the starting directory.
  explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

struct Copier {
  TempDir Dir;
  FilesEditor T;
  // Starts with a two-line modified text named t.txt inside its own temporary directory; Answer
  // queues a typed path and Enter.
  explicit Copier(const std::vector<std::string>& lines = {"alpha", "beta"}) {
    T.SetText(lines);
    T.Ed.Files.FileName = Dir / "t.txt";
    T.Ed.Text.Modified = true;
  }
  void Answer(const std::string& path) {
    T.Con.Type(path);
    T.Con.PushKey(test::kEnterKey);
  }
};

TEST(WriteToOther, WritesIntoTheFirstDirectoryFormThatExists) {
  Copier c;
  std::filesystem::create_directory(c.Dir / "sub");
  c.T.Con.PushKey(test::kEnterKey);  // an empty answer asks again
  c.Answer("sub");
  {
    InDirectory here(c.Dir.Path());
    // The command runs from Dir, so ./sub is the first form that exists, and the copy lands in
    // sub/t.txt.
    WriteToOther(c.T.Ed);
  }
  EXPECT_EQ(ReadBytes(c.Dir / "sub/t.txt"), "alpha\nbeta\n");
  EXPECT_TRUE(c.T.Con.Showed(msg::NewPath));
  EXPECT_TRUE(c.T.Con.ShowedOnTop("./sub/t.txt           "));
  // The copy neither renames the text nor clears its modified flag, and t.txt itself is never
  // written.
  EXPECT_EQ(c.T.Ed.Files.FileName, c.Dir / "t.txt");
  EXPECT_TRUE(c.T.Ed.Text.Modified);
  EXPECT_FALSE(Exists(c.Dir / "t.txt"));
}

TEST(WriteToOther, AnAbsolutePathAndAFileName) {
  Copier c;
  TempDir other;
  c.Answer(other.Path());
  WriteToOther(c.T.Ed);
  EXPECT_EQ(ReadBytes(other / "t.txt"), "alpha\nbeta\n");

  Copier d;
  d.Answer(other / "x.txt");  // not a directory: the name as entered
  WriteToOther(d.T.Ed);
  EXPECT_EQ(ReadBytes(other / "x.txt"), "alpha\nbeta\n");
}

TEST(WriteToOther, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  for (const char* answer : {"2", "1"}) {
    SCOPED_TRACE(answer);
    Copier c;
    TempDir other;
    WriteBytes(other / "t.txt", "theirs\n");
    c.Answer(other.Path());
    c.T.Con.Type(answer);
    WriteToOther(c.T.Ed);
    EXPECT_TRUE(c.T.Con.ShowedOnTop(msg::FileExistsQuestion));
    // Answer 1 replaces the existing file, and 2 keeps its contents.
    EXPECT_EQ(ReadBytes(other / "t.txt"), *answer == '1' ? "alpha\nbeta\n" : "theirs\n");
  }
}

TEST(WriteToOther, NowhereToWriteSaysSo) {
  Copier c;
  c.Answer("/no/such/dir");
  {
    InDirectory here(c.Dir.Path());
    WriteToOther(c.T.Ed);
  }
  // When no form exists, the message names the path as typed, and nothing appears in Dir.
  EXPECT_TRUE(c.T.Con.Showed("Invalid drive letter or path: /no/such/dir !"));
  EXPECT_EQ(c.Dir.Names(), Names{});
}

TEST(WriteToOther, EscOrNoNameWritesNothing) {
  Copier c;
  c.T.Con.PushKey(test::kEscKey);
  // Esc at the name prompt returns KeepScreen without writing anything.
  EXPECT_EQ(WriteToOther(c.T.Ed), Continuation::KeepScreen);
  Copier unnamed;
  unnamed.T.Ed.Files.FileName.clear();
  EXPECT_EQ(WriteToOther(unnamed.T.Ed), Continuation::KeepScreen);  // asks nothing
  EXPECT_FALSE(unnamed.T.Con.Showed(msg::NewPath));
}

TEST(WriteToOther, CopiesInTheFilesCodePage) {
  Copier c({"\xED\xC9\xD2"});  // "Мир" in KOI8-R
  c.T.Ed.Files.FileCodePage = FileState::CodePage::ASCII;
  TempDir other;
  c.Answer(other.Path());
  WriteToOther(c.T.Ed);
  // The stored text is converted to DOS bytes on the way out because FileCodePage is ASCII.
  EXPECT_EQ(ReadBytes(other / "t.txt"), "\x8C\xA8\xE0\n");
}

TEST(BraceCopies, ControlCharactersAsBlanksOrNumbers) {
  // A TAB inside, a whole-line colour code at the end.
  const std::string line = "a\tb \x04\x0e\t";
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Copies;
  };
  const Case cases[] = {
      {"a{b.txt", {{"ab.txt", "a b    \n"}}},
      {"a}b.txt", {{"ab.txt", "a#9b #4#14#9\n"}}},
      {"notes{}.txt", {{"notes}.txt", "a b    \n"}, {"notes{.txt", "a#9b #4#14#9\n"}}},
  };
  // Dropping { from the name gives the copy with each control character as one blank; dropping }
  // gives the copy with each as # and its decimal code. With both braces in the name, each copy is
  // named by dropping one of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    FilesEditor t;
    t.SetText({line});
    t.Ed.Files.FileName = dir / c.Name;
    SaveText(t.Ed);  // not modified: only the copies are written
    EXPECT_FALSE(Exists(dir / c.Name));
    for (const auto& [name, bytes] : c.Copies) EXPECT_EQ(ReadBytes(dir / name), bytes) << name;
    t.Ed.Text.Modified = true;
    SaveText(t.Ed);
    // Once the text is modified, the file itself is written with the raw bytes under its braced
    // name, and the save clears Modified.
    EXPECT_EQ(ReadBytes(dir / c.Name), line + "\n");
    EXPECT_EQ(t.Ed.Files.FileName, dir / c.Name);
    EXPECT_FALSE(t.Ed.Text.Modified);
  }
}

TEST(BraceCopies, ACopyThatCannotBeCreatedSaysSo) {
  TempDir dir;
  FilesEditor t;
  t.SetText({"x"});
  std::filesystem::create_directory(dir / "d{");
  t.Ed.Files.FileName = dir / "d{/t.txt";  // the copy would go into the missing d/
  SaveText(t.Ed);
  // The brace is dropped from the directory part too, so the copy path is d/t.txt, which does not
  // exist.
  EXPECT_TRUE(t.Con.Showed("Invalid drive letter or path: " + (dir / "d/t.txt") + " !"));
}

TEST(BraceCopies, AFailedCopyLeavesTheOldCopyAsItWas) {
  TempDir dir;
  FilesEditor t;
  t.SetText(std::vector<std::string>(2000, std::string(40, 'x')));
  t.Ed.Files.FileName = dir / "b{.txt";
  WriteBytes(dir / "b.txt", "old copy\n");

  // The 2000 lines of 41 bytes make an 82000-byte copy, well over the 8192-byte limit.
  ASSERT_TRUE(test::WithFileSizeLimit(8192, [&] { SaveText(t.Ed); }));

  EXPECT_EQ(ReadBytes(dir / "b.txt"), "old copy\n");
  // Only b.txt remains, so the failed write leaves no other file behind, and b{.txt is not written
  // because the text is unmodified.
  EXPECT_EQ(dir.Names(), Names{"b.txt"});
  EXPECT_TRUE(t.Con.Showed(std::string(msg::FileTooLarge) + (dir / "b.txt")));
  EXPECT_FALSE(t.Ed.Text.Modified);
}

}  // namespace
}  // namespace vesk
