#include "files/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/messages.h"
#include "support/files_fixture.h"

namespace vesk::test {
namespace {

// Runs the body with the current directory changed, and changes it back.
struct InDirectory {
  std::string old;
  explicit InDirectory(const std::string& dir) {
    old = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old); }
};

TEST(DataFiles, CurrentDirectoryThenProgramDirectory) {
  TempDir here, prog;
  FilesEditor f;
  f.Ed.Startup.ProgramPath = prog.Path() + "/vesktext";
  WriteBytes(prog / "shorts.vsk", "x\n");
  WriteBytes(prog / "a-long-data-name.vsk", "x\n");
  InDirectory cd(here.Path());
  EXPECT_EQ(FindDataFile(f.Ed, "shorts.vsk"), prog.Path() + "/shorts.vsk");
  WriteBytes(here / "shorts.vsk", "y\n");
  ASSERT_EQ(::chmod((here / "shorts.vsk").c_str(), 0644), 0);
  EXPECT_EQ(FindDataFile(f.Ed, "shorts.vsk"), "shorts.vsk");
  // Longer names than 12 characters are looked for here only.
  EXPECT_EQ(FindDataFile(f.Ed, "a-long-data-name.vsk"), "");
  EXPECT_EQ(FindDataFile(f.Ed, "keydef.vsk"), "");
  EXPECT_EQ(FindDataFile(f.Ed, ""), "");
  // A directory of that name is no data file.
  std::filesystem::create_directory(here / "keydef.vsk");
  EXPECT_EQ(FindDataFile(f.Ed, "keydef.vsk"), "");
}

// A data file in the current directory types text and plays keys for the
// user: one that another user could have planted or changed is passed over
// for the next place, and the user is told once.
TEST(DataFiles, APlantedFileInTheCurrentDirectoryIsPassedOver) {
  constexpr uid_t kOther = 4321;
  enum class Kind { File, LinkToFile, Directory, Fifo };
  struct Case {
    const char* Name;
    Kind What;
    uid_t Owner;  // of the file (of the link's target)
    mode_t Mode;
    bool Used;  // else the program directory's file is
    bool Told;
  };
  const Case cases[] = {
      {"the user's, 0644", Kind::File, 0, 0644, true, false},
      {"the user's, 0600", Kind::File, 0, 0600, true, false},
      {"the user's, group may write", Kind::File, 0, 0664, false, true},
      {"the user's, others may write", Kind::File, 0, 0646, false, true},
      {"another user's, 0644", Kind::File, kOther, 0644, false, true},
      {"a link to the user's file", Kind::LinkToFile, 0, 0644, true, false},
      {"a link to another user's file", Kind::LinkToFile, kOther, 0644, false, true},
      {"a directory", Kind::Directory, 0, 0755, false, false},
      {"a FIFO", Kind::Fifo, 0, 0644, false, false},
  };
  const bool root = ::geteuid() == 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Owner != 0 && !root) continue;  // only root can give a file away
    TempDir here, prog, elsewhere;
    FilesEditor f;
    f.Ed.Startup.ProgramPath = prog.Path() + "/vesktext";
    WriteBytes(prog / "shorts.vsk", "x\n");
    const std::string planted = here / "shorts.vsk";
    const std::string file = c.What == Kind::LinkToFile ? elsewhere / "real" : planted;
    if (c.What == Kind::Directory) {
      ASSERT_EQ(::mkdir(planted.c_str(), c.Mode), 0);
    } else if (c.What == Kind::Fifo) {
      ASSERT_EQ(::mkfifo(planted.c_str(), c.Mode), 0);
    } else {
      WriteBytes(file, "y\n");
      ASSERT_EQ(::chmod(file.c_str(), c.Mode), 0);
      if (root) {
        ASSERT_EQ(::chown(file.c_str(), c.Owner, 0), 0);
      }
      if (c.What == Kind::LinkToFile) {
        ASSERT_EQ(::symlink(file.c_str(), planted.c_str()), 0);
      }
    }
    InDirectory cd(here.Path());
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(FindDataFile(f.Ed, "shorts.vsk"), c.Used ? "shorts.vsk" : prog / "shorts.vsk");
    const std::string told = std::string(msg::UnsafeDataFile) + "shorts.vsk";
    EXPECT_EQ(std::count_if(f.Con.MessageRows.begin(), f.Con.MessageRows.end(),
                            [&](const std::string& row) { return row.find(told) == 0; }),
              c.Told ? 1 : 0)
        << "told once";
  }
}

// Started through a symbolic link, the link's own directory comes first,
// then the program's real one; started through PATH, the PATH entry that
// holds it.
TEST(DataFiles, TheStartingDirectoryThenTheRealOne) {
  TempDir links;
  FilesEditor f;
  f.Ed.Startup.ProgramPath = links / "vt";
  std::vector<std::string> dirs = DataDirectories(f.Ed);
  ASSERT_GE(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], links.Path() + "/");
  EXPECT_EQ(dirs[1], links.Path() + "/../share/vesktext/");
  char self[PATH_MAX];
  ASSERT_NE(::realpath("/proc/self/exe", self), nullptr);
  const std::string real = std::string(self).substr(0, std::string(self).rfind('/') + 1);
  EXPECT_EQ(dirs[2], real);

  WriteBytes(links / "vt", "");
  ASSERT_EQ(::chmod((links / "vt").c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath != nullptr ? oldPath : "";
  ::setenv("PATH", ("/nonexistent:" + links.Path()).c_str(), 1);
  f.Ed.Startup.ProgramPath = "vt";
  dirs = DataDirectories(f.Ed);
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs[0], links.Path() + "/");
}

TEST(DataFiles, ProgramStartedThroughPathUsesItsRealDirectory) {
  FilesEditor f;
  f.Ed.Startup.ProgramPath = "vesktext";
  std::string dir = ProgramDirectory(f.Ed);
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
}

}  // namespace
}  // namespace vesk::test
