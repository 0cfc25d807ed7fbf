// Saves that fail, are refused, or are cut off by a kill: the file is always
// wholly old or wholly new (or the old content is kept in a copy), and the
// messages say what happened.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "files/load_save.h"
#include "files/name_prompt.h"
#include "platform/file_io.h"
#include "platform/shared_files.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::Exists;
using test::FilesEditor;
using test::ReadBytes;
using test::StatOf;
using test::TempDir;
using test::WriteBytes;

// Runs fn under a file-size limit, with SIGXFSZ ignored as the program does.
template <typename Fn>
void WithFileSizeLimit(rlim_t limit, Fn fn) {
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  fn();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
}

// A process id that belonged to a process which has ended.
long DeadPid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Mounts need a namespace of this test program's own, so that nothing is
// left mounted on the machine; false where that is not allowed.
bool PrivateMounts() {
  static const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

std::vector<std::string> NumberedLines(int count, char fill) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(std::to_string(i) + std::string(95, fill));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

enum class Path { Rename, InPlace };
enum class Fault { SizeLimit, FullDisk };

// Each save path meets each fault: the old file stays byte for byte, the
// text stays modified, the write error is shown, nothing is left behind.
TEST(SafeSave, FaultMatrixLeavesTheOldFileWhole) {
  struct Case {
    const char* Name;
    Path Via;
    Fault What;
  };
  const Case cases[] = {
      {"rename, size limit", Path::Rename, Fault::SizeLimit},
      {"in place, size limit", Path::InPlace, Fault::SizeLimit},
      {"rename, full disk", Path::Rename, Fault::FullDisk},
      {"in place, full disk", Path::InPlace, Fault::FullDisk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    std::string disk = dir.Path();
    if (c.What == Fault::FullDisk) {
      if (!PrivateMounts() ||
          ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        std::cout << "skipped: no tmpfs can be mounted here\n";
        continue;
      }
    }
    std::string path = disk + "/f.txt";
    std::string old = Joined(NumberedLines(1500, 'o'));  // about 150,000 bytes
    WriteBytes(path, old);
    if (c.Via == Path::InPlace) {
      ASSERT_EQ(::link(path.c_str(), (disk + "/link").c_str()), 0);
    }

    struct statvfs before {};
    ::statvfs(disk.c_str(), &before);
    FilesEditor t;
    t.SetText(NumberedLines(3000, 'n'));  // about 300,000 bytes: more than the disk holds
    t.Ed.Files.FileName = path;
    t.Ed.Text.Modified = true;
    t.Con.PushKey(test::kEscKey);  // the name prompt after the error
    if (c.What == Fault::SizeLimit) {
      WithFileSizeLimit(180000, [&] { SaveText(t.Ed); });
    } else {
      SaveText(t.Ed);
    }
    EXPECT_TRUE(ReadBytes(path) == old) << "the file changed";
    EXPECT_TRUE(t.Con.Showed(
        std::string(c.What == Fault::FullDisk ? msg::DiskFull : msg::FileTooLarge) + path));
    EXPECT_TRUE(t.Ed.Text.Modified);
    // The room reserved for the new text is given back.
    struct statvfs after {};
    ::statvfs(disk.c_str(), &after);
    if (c.What == Fault::FullDisk) {
      EXPECT_EQ(after.f_bfree, before.f_bfree);
    }
    std::vector<std::string> names = dir.Names();
    EXPECT_EQ(names, c.Via == Path::InPlace ? (std::vector<std::string>{"f.txt", "link"})
                                            : (std::vector<std::string>{"f.txt"}));
    if (c.What == Fault::FullDisk) ::umount2(disk.c_str(), MNT_DETACH);
  }
}

// A write that fails after the in-place rewrite began puts the old content back.
TEST(SafeSave, InPlaceFailureMidwayRestoresTheOldContent) {
  TempDir dir;
  std::string old = Joined(NumberedLines(3000, 'o'));
  WriteBytes(dir / "f.txt", old);
  ASSERT_EQ(::link((dir / "f.txt").c_str(), (dir / "g.txt").c_str()), 0);
  int runs = 0;
  auto body = [&](FileWriter& w) {
    // The first run counts the bytes; the real one fails half-way.
    ++runs;
    for (int i = 0; i < 2000; ++i) {
      if (runs == 2 && i == 1000) return false;
      if (!w.Write(std::string(200, 'n') + "\n")) return false;
    }
    return true;
  };
  ReplaceOptions options;
  EXPECT_EQ(ReplaceFile(dir / "f.txt", body, &options), ECANCELED);
  EXPECT_EQ(ReadBytes(dir / "g.txt"), old);
  EXPECT_EQ(options.KeptCopy, "");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"f.txt", "g.txt"}));
}

// Every way an in-place save can fail after the room for the new text was
// reserved gives that room back: it once stayed taken after the editor ended.
TEST(SafeSave, AFailedInPlaceSaveGivesBackTheReservedRoom) {
  struct Case {
    const char* Name;
    std::string File;  // in the test's directory
    bool FailWrite;    // the write fails half-way (else the old copy cannot be made)
  };
  const Case cases[] = {
      {"no room for the old copy's name", std::string(NAME_MAX, 'f'), false},
      {"the write fails half-way", "f.txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string path = dir / c.File;
    const std::string old = Joined(NumberedLines(100, 'o'));
    WriteBytes(path, old);
    ASSERT_EQ(::link(path.c_str(), (dir / "link").c_str()), 0);
    const blkcnt_t blocks = StatOf(path).st_blocks;
    int runs = 0;
    auto body = [&](FileWriter& w) {
      ++runs;
      for (int i = 0; i < 20000; ++i) {
        if (c.FailWrite && runs == 2 && i == 100) return false;
        if (!w.Write(std::string(99, 'n') + "\n")) return false;
      }
      return true;
    };
    EXPECT_NE(ReplaceFile(path, body), 0);
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_EQ(StatOf(path).st_blocks, blocks) << "2 MB stayed reserved past the end";
  }
}

// The old copy of an in-place save is named only once it is whole: a kill
// while it is written leaves a temporary file that no load recommends and
// the next save removes. A file whose name leaves no room for the copy's
// ending keeps it in the private directory, and the next load names it too.
TEST(SafeSave, OnlyWholeCopiesAreNamedWhateverTheirName) {
  TempDir dir;
  const std::string old = Joined(NumberedLines(50, 'o'));
  const long dead = DeadPid();
  const std::string partial = ".vesktext-" + std::to_string(dead) + "-1.tmp";
  WriteBytes(dir / "f.txt", old);
  ASSERT_EQ(::link((dir / "f.txt").c_str(), (dir / "g.txt").c_str()), 0);
  WriteBytes(dir / partial, old.substr(0, 100));
  EXPECT_TRUE(FindLeftCopies(dir / "f.txt", "").empty());
  const std::string whole = "f.txt.vesktext-" + std::to_string(dead) + ".old";
  WriteBytes(dir / whole, old);
  EXPECT_EQ(FindLeftCopies(dir / "f.txt", ""), std::vector<std::string>{dir / whole});
  ::unlink((dir / whole).c_str());
  ASSERT_EQ(ReplaceFile(dir / "f.txt", [](FileWriter& w) { return w.Write("new\n"); }), 0);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"f.txt", "g.txt"}));

  // Killed while writing the new text, after the copy was made, with a name
  // too long for the copy's ending.
  TempDir shared;
  const std::string privateDir = shared.Path() + "/";
  const std::string path = dir / std::string(240, 'l');
  WriteBytes(path, old);
  ASSERT_EQ(::link(path.c_str(), (dir / "l").c_str()), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int runs = 0;
    ReplaceOptions options;
    options.PrivateDir = privateDir;
    ReplaceFile(
        path,
        [&](FileWriter& w) {
          // The real write begins only after the copy is in place.
          if (++runs == 2) {
            [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
            ::pause();
          }
          return w.Write("new\n");
        },
        &options);
    ::_exit(0);
  }
  char x;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  const std::vector<std::string> left = FindLeftCopies(path, privateDir);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(privateDir, 0), 0u);
  EXPECT_TRUE(ReadBytes(left[0]) == old);
  EXPECT_TRUE(FindLeftCopies(dir / "g.txt", privateDir).empty());
}

// SIGKILL at any moment of a save: the file is wholly old or wholly new, or
// (in place) the old content is in a left copy that the next load names.
TEST(SafeSave, AKillDuringTheSaveNeverLeavesAHalfFile) {
  const std::string old = Joined(NumberedLines(3000, 'o'));
  const std::string fresh = Joined(NumberedLines(12000, 'n'));
  for (Path via : {Path::Rename, Path::InPlace}) {
    SCOPED_TRACE(via == Path::Rename ? "rename" : "in place");
    TempDir dir;
    std::string path = dir / "f.txt";
    auto save = [&] { return ReplaceFile(path, [&](FileWriter& w) { return w.Write(fresh); }); };
    WriteBytes(path, old);
    if (via == Path::InPlace) {
      ASSERT_EQ(::link(path.c_str(), (dir / "link").c_str()), 0);
    }
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(save(), 0);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    std::mt19937 rng(7);
    int cut = 0;
    for (int run = 0; run < 25; ++run) {
      for (const auto& f : FindLeftCopies(path, "")) ::unlink(f.c_str());
      WriteBytes(path, old);
      pid_t pid = ::fork();
      if (pid == 0) ::_exit(save() == 0 ? 0 : 1);
      ::usleep(static_cast<useconds_t>(rng() % (whole + 1)));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      std::string now = ReadBytes(path);
      if (now == old || now == fresh) continue;
      ++cut;
      ASSERT_EQ(via, Path::InPlace) << "a renamed save left a half file";
      std::vector<std::string> left = FindLeftCopies(path, "");
      ASSERT_EQ(left.size(), 1u);
      EXPECT_TRUE(ReadBytes(left[0]) == old) << "the kept copy is not the old file";
      FilesEditor t;
      t.Ed.Files.FileName = path;
      LoadFile(t.Ed);
      EXPECT_TRUE(t.Con.Showed(msg::LeftCopyFound));
      ::unlink(left[0].c_str());
    }
    std::cout << (via == Path::Rename ? "rename" : "in place") << ": " << cut
              << " of 25 kills cut the file itself\n";
    // The next save clears what the killed ones left.
    for (const auto& f : FindLeftCopies(path, "")) ::unlink(f.c_str());
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(dir.Names(), via == Path::InPlace ? (std::vector<std::string>{"f.txt", "link"})
                                                : (std::vector<std::string>{"f.txt"}));
  }
}

TEST(SafeSave, ABindMountedFileIsRewrittenInPlace) {
  TempDir dir;
  WriteBytes(dir / "real.txt", "old\n");
  WriteBytes(dir / "mounted.txt", "");
  if (!PrivateMounts() || ::mount((dir / "real.txt").c_str(), (dir / "mounted.txt").c_str(),
                                  nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mount here";
  FilesEditor t;
  t.SetText({"new"});
  t.Ed.Files.FileName = dir / "mounted.txt";
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  EXPECT_FALSE(t.Con.Showed(msg::WriteError));
  EXPECT_EQ(ReadBytes(dir / "mounted.txt"), "new\n");
  ::umount2((dir / "mounted.txt").c_str(), MNT_DETACH);
  EXPECT_EQ(ReadBytes(dir / "real.txt"), "new\n");
}

TEST(SafeSave, ExtendedAttributesFollowTheNewFile) {
  TempDir dir;
  std::string path = dir / "f.txt";
  WriteBytes(path, "old\n");
  if (::setxattr(path.c_str(), "user.origin", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no user attributes on this file system";
  ino_t before = StatOf(path).st_ino;
  ASSERT_EQ(ReplaceFile(path, [](FileWriter& w) { return w.Write("new\n"); }), 0);
  EXPECT_NE(StatOf(path).st_ino, before) << "the file was replaced, not rewritten";
  char value[16] = {};
  ASSERT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
  EXPECT_EQ(std::string(value, 4), "kept");
}

TEST(SafeSave, TemporaryFilesOfDeadProcessesAreRemoved) {
  TempDir dir;
  WriteBytes(dir / "f.txt", "old\n");
  std::string dead = ".vesktext-" + std::to_string(DeadPid()) + "-3.tmp";
  std::string alive = ".vesktext-" + std::to_string(::getppid()) + "-9.tmp";
  WriteBytes(dir / dead, "crashed\n");
  WriteBytes(dir / alive, "busy\n");
  WriteBytes(dir / ".vesktext-x-1.tmp", "not ours\n");
  ASSERT_EQ(ReplaceFile(dir / "f.txt", [](FileWriter& w) { return w.Write("new\n"); }), 0);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{alive, ".vesktext-x-1.tmp", "f.txt"}));
}

// Another program changed, replaced or removed the file after it was loaded.
TEST(SafeSave, AChangeByAnotherProgramIsAskedAbout) {
  struct Case {
    const char* Name;
    std::function<void(const std::string&)> Meddle;
    uint32_t Answer;  // 0: no question expected
    std::string After;
  };
  const Case cases[] = {
      {"untouched", [](const std::string&) {}, 0, "mine\n"},
      {"rewritten, kept", [](const std::string& p) { WriteBytes(p, "theirs, longer\n"); },
       test::kDigit2, "theirs, longer\n"},
      {"rewritten, saved anyway", [](const std::string& p) { WriteBytes(p, "theirs, longer\n"); },
       test::kDigit1, "mine\n"},
      {"replaced by another file",
       [](const std::string& p) {
         WriteBytes(p + ".new", "loaded\n");
         ::chmod((p + ".new").c_str(), 0640);
         ::rename((p + ".new").c_str(), p.c_str());
       },
       test::kDigit2, "loaded\n"},
      {"removed: comes back", [](const std::string& p) { ::unlink(p.c_str()); }, 0, "mine\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    std::string path = dir / "f.txt";
    WriteBytes(path, "loaded\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    FilesEditor t;
    t.Ed.Files.FileName = path;
    LoadFile(t.Ed);
    ReplaceLine(t.Ed, LineString("mine"), 1);
    t.Ed.Text.Modified = true;
    c.Meddle(path);
    if (c.Answer) t.Con.PushKey(c.Answer);
    SaveText(t.Ed);
    EXPECT_EQ(t.Con.ShowedOnTop(msg::FileChangedQuestion) || t.Con.Showed(msg::FileChangedQuestion),
              c.Answer != 0);
    EXPECT_EQ(ReadBytes(path), c.After);
    EXPECT_EQ(t.Ed.Text.Modified, c.After != "mine\n");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    // Once saved, the editor's own save is no change by another program.
    if (!t.Ed.Text.Modified) {
      t.Ed.Text.Modified = true;
      SaveText(t.Ed);
      EXPECT_EQ(ReadBytes(path), "mine\n");
    }
  }
}

// Names are never cut: the file named is the file opened and written, and a
// name the system cannot take is refused with its own message.
TEST(LongNames, AreUsedWholeOrRefused) {
  TempDir dir;
  std::string longName = std::string(131, 'n') + ".txt";
  std::string cut = (dir / longName).substr(0, 127);
  WriteBytes(dir / longName, "right file\n");
  {
    FilesEditor t;
    t.Ed.Files.FileName = dir / longName;
    LoadFile(t.Ed);
    EXPECT_EQ(t.Lines(), (std::vector<std::string>{"right file"}));
    ReplaceLine(t.Ed, LineString("saved"), 1);
    t.Ed.Text.Modified = true;
    SaveText(t.Ed);
    EXPECT_EQ(ReadBytes(dir / longName), "saved\n");
    EXPECT_FALSE(Exists(cut));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{longName});
  }
  const std::string tooLong[] = {
      dir / std::string(NAME_MAX + 1, 'p'),
      dir / (std::string(200, 'd') + "/" + std::string(200, 'd') + "/").append(4000, 'q'),
  };
  for (const auto& name : tooLong) {
    FilesEditor t;
    t.Ed.Files.FileName = name;
    t.Con.PushKey(test::kEscKey);
    LoadFile(t.Ed);
    EXPECT_TRUE(t.Con.Showed(msg::NameTooLong));
    EXPECT_EQ(t.Ed.Files.FileName, "");
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{longName});
  FilesEditor t;
  t.SetText({"x"});
  EXPECT_FALSE(WriteLines(t.Ed, 1, 1, tooLong[0], kKeepControls));
  EXPECT_TRUE(t.Con.Showed(msg::NameTooLong));

  // The name check hands a long name back whole, and refuses one too long.
  std::string name = dir / longName;
  EXPECT_TRUE(OpenWithPrompt(t.Ed, name, 3));
  EXPECT_EQ(name, dir / longName);
  std::string bad = tooLong[0];
  EXPECT_FALSE(OpenWithPrompt(t.Ed, bad, 3));
  EXPECT_EQ(bad, tooLong[0]);
}

TEST(LongNames, HangupCopyOfALongNameGoesToThePrivateDirectory) {
  std::string prefix = SharedFilesPrefix();
  if (prefix.empty()) GTEST_SKIP() << "no private directory here";
  TempDir dir;
  FilesEditor t;
  t.SetText({"kept"});
  t.Ed.Files.FileName = dir / std::string(NAME_MAX - 2, 'h');  // no room for ".save"
  t.Ed.Text.Modified = true;
  std::string path = WriteHangupCopy(t.Ed);
  EXPECT_EQ(path, prefix + "vesktext-" + std::to_string(::getpid()) + ".save");
  EXPECT_EQ(ReadBytes(path), "kept\n");
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace vesk
