#include "files/data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
  EXPECT_EQ(FindDataFile(f.Ed, "shorts.vsk"), "shorts.vsk");
  // Longer names than 12 characters are looked for here only.
  EXPECT_EQ(FindDataFile(f.Ed, "a-long-data-name.vsk"), "");
  EXPECT_EQ(FindDataFile(f.Ed, "keydef.vsk"), "");
  EXPECT_EQ(FindDataFile(f.Ed, ""), "");
  // A directory of that name is no data file.
  std::filesystem::create_directory(here / "keydef.vsk");
  EXPECT_EQ(FindDataFile(f.Ed, "keydef.vsk"), "");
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
