/*
 * Tests the file layer. LineReader splits a descriptor's bytes into lines at LF, CR or CR LF; it
 * can cut long records, reports each line's end, and SplitLines must agree with it. ReplaceFile
 * writes new content through a FileWriter callback and puts it in place of the old file, keeping
 * mode, owner, symbolic links and hard links, and leaving the old file whole when writing fails.
 * AppendToFile adds to the end of a file. Cases that need another owner run only as root, and the
 * read-only case runs only as non-root.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::ReadBytes;
using test::StatOf;
using test::TempDir;
using test::WriteBytes;

// One input and the lines expected from it. Cut holds, for each line, whether LastLineCut should
// report it as shortened.
struct SplitCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
  std::vector<bool> Cut;
};

std::vector<SplitCase> SplitCases() {
  std::string all;  // every byte value that is not a line end
  for (int c = 0; c < 256; ++c)
    if (c != '\n' && c != '\r') all += static_cast<char>(c);
  // The letters cycle from a to z, so a cut at the wrong position changes the expected text and
  // not just its length.
  std::string cutFrom(300, 'a');
  for (size_t i = 0; i < cutFrom.size(); ++i) cutFrom[i] = static_cast<char>('a' + i % 26);
  // The cases cover each line end, LF followed by CR as two ends, CR CR LF as an empty line, a
  // missing final end that still gives a last line, and a line of exactly 255 bytes kept whole
  // against one of 300 bytes that is cut.
  return {
      {"LF", "one\ntwo\n", {"one", "two"}, {false, false}},
      {"CR", "one\rtwo\r", {"one", "two"}, {false, false}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}, {false, false}},
      {"mixed ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}, {false, false, false, false}},
      {"no final line end", "one\ntwo", {"one", "two"}, {false, false}},
      {"empty file", "", {}, {}},
      {"one empty line", "\n", {""}, {false}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, {false, false, false}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, {false, false, false}},
      {"blank lines kept", "\r\n\r\n", {"", ""}, {false, false}},
      {"every other byte value", all + "\n", {all}, {false}},
      {"300 bytes cut at 255, next line whole",
       cutFrom + "\r\nnext\n",
       {cutFrom.substr(0, 255), "next"},
       {true, false}},
      {"exactly 255 bytes is not cut",
       std::string(255, 'x') + "\n",
       {std::string(255, 'x')},
       {false}},
      {"trailing blanks and NULs read as they are",
       std::string("ab  \0\t\n", 7),
       {std::string("ab  \0\t", 6)},
       {false}},
  };
}

// Chunk sizes that put line ends, and the LF after a CR, on chunk borders.
TEST(LineReader, SplitsLinesOnEveryChunkBorder) {
  TempDir dir;
  for (const auto& c : SplitCases()) {
    // A chunk of 1 puts a border after every CR, so the reader must hold the CR until the next
    // chunk shows whether an LF follows. A chunk of 65536 reads each file in one piece.
    for (size_t chunk : {1u, 2u, 3u, 7u, 256u, 65536u}) {
      SCOPED_TRACE(std::string(c.Name) + ", chunk " + std::to_string(chunk));
      WriteBytes(dir / "f", c.Bytes);
      UniqueFd fd;
      ASSERT_EQ(OpenForReading(dir / "f", fd), 0);
      // Read as a data file: records longer than 255 bytes are cut.
      LineReader reader(fd.Get(), chunk, UINT64_MAX, 255);
      std::vector<std::string> lines;
      std::vector<bool> cut;
      LineString line;
      while (reader.Next(line)) {
        lines.push_back(line.Str());
        cut.push_back(reader.LastLineCut());
      }
      // Error stays 0 at a normal end of file, so Next returning false here means the end and not
      // a failure.
      EXPECT_EQ(reader.Error(), 0);
      EXPECT_EQ(lines, c.Lines);
      EXPECT_EQ(cut, c.Cut);
    }
  }
}

// Without a cut length, the reader keeps a 70000-byte line whole across every chunk size. LastEnd
// gives a code for each line: 2 for CR LF, 3 for CR, 1 for LF and 0 for a last line without an
// end.
TEST(LineReader, ReadsATextsLinesWholeWithTheirEnds) {
  TempDir dir;
  const std::string longLine(70000, 'q');
  const std::string bytes = longLine + "\r\na\rb\n\r\nlast";
  const std::vector<std::string> want = {longLine, "a", "b", "", "last"};
  const std::vector<int> ends = {2, 3, 1, 2, 0};  // CR LF, CR, LF, CR LF, none
  for (size_t chunk : {1u, 2u, 3u, 4096u, 65536u}) {
    SCOPED_TRACE(chunk);
    WriteBytes(dir / "f", bytes);
    UniqueFd fd;
    ASSERT_EQ(OpenForReading(dir / "f", fd), 0);
    LineReader reader(fd.Get(), chunk);
    std::vector<std::string> lines;
    std::vector<int> got;
    LineString line;
    while (reader.Next(line)) {
      lines.push_back(line.Str());
      got.push_back(reader.LastEnd());
      EXPECT_FALSE(reader.LastLineCut());
    }
    EXPECT_EQ(lines, want);
    EXPECT_EQ(got, ends);
  }
}

TEST(LineReader, SplitLinesAgreesWithTheReader) {
  for (const auto& c : SplitCases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SplitLines(c.Bytes), c.Lines);
  }
  // A limit of 3 cuts "abcdef" to "abc" and drops the rest, so the second line is "xy" and not
  // "def".
  EXPECT_EQ(SplitLines("abcdef\nxy", 3), (std::vector<std::string>{"abc", "xy"}));
}

// Opening a directory succeeds, so the failure comes on the first read: Next returns false and
// Error holds EISDIR.
TEST(LineReader, ReportsAReadError) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "d").c_str(), 0700), 0);
  UniqueFd fd;
  ASSERT_EQ(OpenForReading(dir / "d", fd), 0);
  LineReader reader(fd.Get());
  LineString line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_EQ(reader.Error(), EISDIR);
}

// Returns a body callback that writes the text and passes Write's result back to ReplaceFile or
// AppendToFile.
auto Body(std::string text) {
  return [text](FileWriter& w) { return w.Write(text); };
}

// The new inode shows that the text went to a new file moved into place. Mode 0640 is carried
// over, and only f.txt is left, so no temporary file remains.
TEST(ReplaceFile, KeepsModeAndReplacesTheInode) {
  TempDir dir;
  std::string path = dir / "f.txt";
  WriteBytes(path, "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ino_t before = StatOf(path).st_ino;
  ASSERT_EQ(ReplaceFile(path, Body("new\n")), 0);
  EXPECT_EQ(ReadBytes(path), "new\n");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  EXPECT_NE(StatOf(path).st_ino, before);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"f.txt"}));
}

TEST(ReplaceFile, CreatesAMissingFile) {
  TempDir dir;
  ASSERT_EQ(ReplaceFile(dir / "new.txt", Body("x\n")), 0);
  EXPECT_EQ(ReadBytes(dir / "new.txt"), "x\n");
  // A missing directory makes the creation fail with ENOENT.
  EXPECT_EQ(ReplaceFile(dir / "no/such/dir.txt", Body("x\n")), ENOENT);
}

// The link itself stays a link and only its target is rewritten; no file appears beside the link.
TEST(ReplaceFile, FollowsASymbolicLinkAndReplacesItsTarget) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "real").c_str(), 0700), 0);
  WriteBytes(dir / "real/target.txt", "old\n");
  ASSERT_EQ(::symlink("real/target.txt", (dir / "link.txt").c_str()), 0);
  ASSERT_EQ(ReplaceFile(dir / "link.txt", Body("new\n")), 0);
  EXPECT_TRUE(S_ISLNK(StatOf(dir / "link.txt").st_mode));
  EXPECT_EQ(ReadBytes(dir / "real/target.txt"), "new\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.txt", "real"}));
}

// A symbolic link in a sticky directory that everybody may write is
// followed only when it is the user's or the directory owner's, as the kernel
// opens it; another user's link there once redirected the editor's writes.
TEST(ReplaceFile, RefusesALinkAnotherUserPlantedInASharedDirectory) {
  // Root is needed to chown the link and the directory to another user. Refusal, seen as
  // kUntrustedLink, comes only when the directory is sticky and writable by all and the link's
  // owner is neither the running user (0) nor the directory owner. Otherwise ReplaceFile writes
  // "new\n" and AppendToFile adds a second one.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link away";
  constexpr uid_t kOther = 4321;
  struct Case {
    const char* Name;
    mode_t DirMode;
    uid_t DirOwner;
    uid_t LinkOwner;
    bool Refused;
  };
  const Case cases[] = {
      {"another user's link in a sticky shared directory", 01777, 0, kOther, true},
      {"the user's own link there", 01777, 0, 0, false},
      {"the directory owner's link", 01777, kOther, kOther, false},
      {"a directory without the sticky bit", 0777, 0, kOther, false},
      {"a sticky directory only its owner writes", 01755, 0, kOther, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string shared = dir / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.DirMode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.DirOwner, 0), 0);
    WriteBytes(dir / "target", "mine\n");
    const std::string link = shared + "/copy.txt";
    ASSERT_EQ(::symlink((dir / "target").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, 0), 0);
    auto body = [](FileWriter& w) { return w.Write("new\n"); };
    EXPECT_EQ(ReplaceFile(link, body) == kUntrustedLink, c.Refused);
    EXPECT_EQ(AppendToFile(link, body) == kUntrustedLink, c.Refused);
    EXPECT_EQ(ReadBytes(dir / "target"), c.Refused ? "mine\n" : "new\nnew\n");
  }
}

// Unlike a file with a single name, a file with a second hard link is rewritten in place, so both
// names keep one inode and both show the new text.
TEST(ReplaceFile, WritesAHardLinkedFileInPlace) {
  TempDir dir;
  WriteBytes(dir / "a.txt", "old\n");
  ASSERT_EQ(::link((dir / "a.txt").c_str(), (dir / "b.txt").c_str()), 0);
  ASSERT_EQ(ReplaceFile(dir / "a.txt", Body("new\n")), 0);
  EXPECT_EQ(ReadBytes(dir / "b.txt"), "new\n");
  EXPECT_EQ(StatOf(dir / "a.txt").st_ino, StatOf(dir / "b.txt").st_ino);
}

// The replacement keeps uid 4321 and gid 4322 from the file it replaces.
TEST(ReplaceFile, KeepsAnotherOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TempDir dir;
  std::string path = dir / "theirs.txt";
  WriteBytes(path, "old\n");
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(ReplaceFile(path, Body("new\n")), 0);
  EXPECT_EQ(StatOf(path).st_uid, 4321u);
  EXPECT_EQ(StatOf(path).st_gid, 4322u);
  EXPECT_EQ(ReadBytes(path), "new\n");
}

TEST(ReplaceFile, RefusesAReadOnlyFile) {
  // Root bypasses permission checks, so the refusal can only be seen when running as another user.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  std::string path = dir / "ro.txt";
  WriteBytes(path, "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ReplaceFile(path, Body("new\n")), EACCES);
  EXPECT_EQ(ReadBytes(path), "old\n");
}

// A full disk, imitated by a file-size limit: the old file must survive whole.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  std::string path = dir / "f.txt";
  std::string old = "the old content\n";
  WriteBytes(path, old);
  // SIGXFSZ is ignored, so going past the 4096-byte limit makes the write fail with EFBIG instead
  // of ending the process. The signal and the limit are both restored before the checks, so a
  // failed expectation cannot leave them in place.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int err = ReplaceFile(path, Body(std::string(200000, 'x')));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(err, EFBIG);
  // The old content and a directory holding only f.txt show that the temporary file was removed.
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"f.txt"}));
}

// A FIFO with no reader gives ENXIO at once instead of blocking, and it stays a FIFO rather than
// being replaced by a regular file.
TEST(ReplaceFile, AFifoWithoutReaderFailsAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReplaceFile(dir / "fifo", Body("x\n")), ENXIO);
  EXPECT_TRUE(S_ISFIFO(StatOf(dir / "fifo").st_mode));
}

// The existing bytes stay and the body's output follows them.
TEST(AppendToFile, AddsAtTheEnd) {
  TempDir dir;
  WriteBytes(dir / "f", "a\n");
  ASSERT_EQ(AppendToFile(dir / "f", Body("b\n")), 0);
  EXPECT_EQ(ReadBytes(dir / "f"), "a\nb\n");
}

}  // namespace
}  // namespace vesk
