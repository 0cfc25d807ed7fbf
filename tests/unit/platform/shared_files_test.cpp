/*
 * Tests for the per-user private directory and the shared-file helpers. PrivateDirectoryPrefix
 * creates or reuses a mode-0700 directory named after the real uid under a parent and returns its
 * path with a trailing slash, or an empty string when whatever stands there is not such a
 * directory. WriteSharedFile puts a new mode-0600 file in place of the old one. The read and write
 * helpers both refuse symbolic links, FIFOs, files of other owners and missing paths.
 * ReadSharedLines stops at a line count, a line length or a byte reach. Every case uses its own
 * fresh TempDir.
 */
#include "platform/shared_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::ReadBytes;
using test::StatOf;
using test::TempDir;
using test::WriteBytes;

// Built from the real uid so it matches the name the helper uses for the running user; uid 1000
// gives "vesktext-1000".
std::string OwnDirName() { return "vesktext-" + std::to_string(::getuid()); }

TEST(PrivateDirectory, IsCreatedPrivateAndReused) {
  TempDir parent;
  std::string prefix = PrivateDirectoryPrefix(parent.Path());
  EXPECT_EQ(prefix, parent / OwnDirName() + "/");
  struct stat st = StatOf(parent / OwnDirName());
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second call on the directory already made must reuse it and return the same prefix.
  EXPECT_EQ(PrivateDirectoryPrefix(parent.Path()), prefix);
  // This one works on the real /tmp, not on the temporary parent.
  EXPECT_EQ(SharedFilesPrefix(), "/tmp/" + OwnDirName() + "/");
}

// Whatever someone else prepared under that name is refused, not repaired.
TEST(PrivateDirectory, RefusesWhatIsNotOursAlone) {
  struct Case {
    const char* Name;
    void (*Make)(const std::string& parent, const std::string& path);
  };
  const Case cases[] = {
      {"open to others",
       [](const std::string&, const std::string& p) {
         // mkdir's mode is cut by the umask; chmod makes it exactly 0755.
         ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
         ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
       }},
      {"a symbolic link to a private directory",
       [](const std::string& parent, const std::string& p) {
         ASSERT_EQ(::mkdir((parent + "/elsewhere").c_str(), 0700), 0);
         // The target is private, so the refusal must come from the link itself, not from its
         // permissions.
         ASSERT_EQ(::symlink((parent + "/elsewhere").c_str(), p.c_str()), 0);
       }},
      {"a plain file", [](const std::string&, const std::string& p) { WriteBytes(p, ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir parent;
    c.Make(parent.Path(), parent / OwnDirName());
    EXPECT_EQ(PrivateDirectoryPrefix(parent.Path()), "");
  }
  // Only root can give the directory to another uid; otherwise this case is skipped.
  if (::geteuid() == 0) {
    TempDir parent;
    ASSERT_EQ(::mkdir((parent / OwnDirName()).c_str(), 0700), 0);
    ASSERT_EQ(::chown((parent / OwnDirName()).c_str(), 4321, 4321), 0);
    EXPECT_EQ(PrivateDirectoryPrefix(parent.Path()), "") << "owned by another user";
  }
}

TEST(SharedFile, WritesPrivatelyAndReadsBack) {
  TempDir dir;
  std::string path = dir / "VeskSS";
  EXPECT_FALSE(ReadSharedFile(path).has_value());
  ASSERT_TRUE(WriteSharedFile(path, "one\ntwo\n"));
  // 07777 also takes in the setuid, setgid and sticky bits, so these must be clear too.
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
  EXPECT_EQ(ReadSharedFile(path), std::optional<std::string>("one\ntwo\n"));

  // Replaced by a new file, never rewritten where it stands.
  ino_t before = StatOf(path).st_ino;
  ASSERT_TRUE(WriteSharedFile(path, "three\n"));
  EXPECT_NE(StatOf(path).st_ino, before);
  EXPECT_EQ(ReadBytes(path), "three\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"VeskSS"});
}

TEST(SharedFile, APlantedSymbolicLinkIsNeitherFollowedNorReplaced) {
  TempDir dir;
  std::string victim = dir / "victim";
  WriteBytes(victim, "secret\n");
  std::string path = dir / "VeskClip";
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  EXPECT_FALSE(ReadSharedFile(path).has_value());
  EXPECT_FALSE(WriteSharedFile(path, "B\nowned\n"));
  EXPECT_EQ(ReadBytes(victim), "secret\n");
  EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"VeskClip", "victim"}));
}

TEST(SharedFile, AFifoDoesNotBlock) {
  TempDir dir;
  std::string path = dir / "VeskINI";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO to read would wait for a writer; getting an answer shows the helpers do not
  // open it that way.
  EXPECT_FALSE(ReadSharedFile(path).has_value());
  EXPECT_FALSE(WriteSharedFile(path, "1\n"));
  EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode));
}

TEST(SharedFile, AFileOfAnotherOwnerIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a file of another owner";
  TempDir dir;
  std::string path = dir / "VeskSS";
  WriteBytes(path, "theirs\n");
  ASSERT_EQ(::chown(path.c_str(), 4321, 4321), 0);
  EXPECT_FALSE(ReadSharedFile(path).has_value());
  EXPECT_FALSE(WriteSharedFile(path, "mine\n"));
  EXPECT_EQ(ReadBytes(path), "theirs\n");
  EXPECT_EQ(StatOf(path).st_uid, 4321u);
}

TEST(SharedFile, NoDirectoryMeansNoFile) {
  TempDir dir;
  EXPECT_FALSE(WriteSharedFile(dir / "missing/VeskSS", "x\n"));
  EXPECT_FALSE(WriteSharedFile("", "x\n"));
  EXPECT_FALSE(ReadSharedFile("").has_value());
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A shared file is read only as far as its format reaches: a huge or endless
// line costs neither the whole file's memory nor its reading time.
TEST(SharedLines, ReadOnlyAsFarAsTheFormatReaches) {
  TempDir dir;
  std::string path = dir / "VeskSS";
  WriteBytes(path, "one\r\ntwo\rthree\n" + std::string(300, 'L') + "\nfive\nsix\n");
  // At most 4 lines of at most 53 bytes each. CRLF, a lone CR and LF all end a line, and the
  // 300-byte line is cut to 53, so "five" and "six" are never read.
  auto lines = ReadSharedLines(path, 4, 53);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", std::string(53, 'L')}));

  // The reach cuts a file off like its end would.
  lines = ReadSharedLines(path, 17, 255, 10);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "t"}));
  EXPECT_EQ(ReadSharedFile(path, 5), std::optional<std::string>("one\r\n"));

  // 2 GiB (sparse: NUL bytes, no line end) after one line.
  std::string huge = dir / "huge";
  WriteBytes(huge, "first\n");
  // Extends the file to 2147483648 bytes without writing them; they read as NUL.
  ASSERT_EQ(::truncate(huge.c_str(), 2LL << 30), 0);
  // The NUL run has no line end, so within the 1 MiB reach it stops at 53 bytes.
  lines = ReadSharedLines(huge, 17, 53, 1 << 20);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0], "first");
  EXPECT_EQ((*lines)[1], std::string(53, '\0'));
  // Only the first 1 MiB of the 2 GiB file is read.
  EXPECT_EQ(ReadSharedFile(huge, 1 << 20)->size(), size_t{1} << 20);
  EXPECT_FALSE(ReadSharedLines(dir / "missing", 3).has_value());
}

}  // namespace
}  // namespace vesk
