// Names of the edited file and of the shared files are used whole: a long
// TMPDIR or file name moves nothing outside the private directory, and a
// name the system cannot take switches those files off with a message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/startup.h"
#include "base/messages.h"
#include "core/editor.h"
#include "platform/memory_console.h"
#include "support/session.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for its lifetime. On destruction it restores the earlier value, or unsets the
// variable if there was none; the optional tells an unset variable from an empty one.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpDir() {
    if (old_)
      ::setenv("TMPDIR", old_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> old_;
};

TEST(SharedNames, ALongTmpDirAndFileNameAreKeptWhole) {
  char templ[] = "/tmp/vesktest_names_XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  // A 70-character directory inside a fresh temporary directory, together with a 131-character
  // file name, makes long full paths.
  std::string tmp = std::string(templ) + "/" + std::string(70, 't');
  ASSERT_TRUE(fs::create_directory(tmp));
  std::string privateDir = tmp + "/vesktext-" + std::to_string(::getuid()) + "/";
  std::string name(131, 'n');
  {
    ScopedTmpDir scoped(tmp);
    // Isolated false lets the session take its private directory, tmp/vesktext-<uid>/, from
    // TMPDIR.
    test::Session s({.Text = "abc\n", .FileName = name, .Isolated = false});
    EXPECT_EQ(s.Ed().Files.FileName, s.FilePath());
    EXPECT_EQ(s.Lines(), std::vector<std::string>{"abc"});
    EXPECT_EQ(s.Ed().Files.HistoryFile, privateDir + "VeskSS");
    EXPECT_EQ(s.Ed().Files.ClipFile, privateDir + "VeskClip");
    EXPECT_EQ(s.Ed().Files.SettingsFile, privateDir + name + ".VsIni");
    s.Keys("Esc");
    EXPECT_TRUE(s.Ended());
  }
  EXPECT_TRUE(fs::is_regular_file(privateDir + "VeskSS"));
  EXPECT_TRUE(fs::is_regular_file(privateDir + name + ".VsIni"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(tmp)) names.push_back(e.path().filename());
  // Only the private directory appears in tmp, so nothing from the long names spilled outside it.
  EXPECT_EQ(names, std::vector<std::string>{"vesktext-" + std::to_string(::getuid())});
  fs::remove_all(templ);
}

TEST(SharedNames, ANameTooLongSwitchesTheFileOff) {
  struct Case {
    const char* Name;
    std::string FileName, Options;
    bool Clip, Settings;
  };
  // The 4100-character -X prefix switches off the clip and history files but keeps the settings
  // file; a 252-character name plus ".VsIni" switches off only the settings file.
  const Case cases[] = {
      {"short names", "f.txt", "-X/tmp/x/ -I/tmp/y/", true, true},
      {"a directory prefix past the path limit", "f.txt", "-X/" + std::string(4100, 'x') + "/",
       false, true},
      {"a settings name past the name limit", std::string(252, 'b'), "-I/tmp/", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryConsole con;
    Editor ed(con, Build::A);
    SetStartValues(ed);
    // The names are non-empty beforehand, so an empty name afterwards shows the file was switched
    // off.
    ed.Files.ClipFile = "/tmp/VeskClip";
    ed.Files.HistoryFile = "/tmp/VeskSS";
    ed.Files.SettingsFile = "/tmp/VeskINI";
    ed.Files.FileName = c.FileName;
    ProcessOptions(ed, c.Options + " ");
    EXPECT_EQ(!ed.Files.ClipFile.empty(), c.Clip);
    // History takes the same -X prefix as the clip file, so it is expected to match Clip.
    EXPECT_EQ(!ed.Files.HistoryFile.empty(), c.Clip);
    EXPECT_EQ(!ed.Files.SettingsFile.empty(), c.Settings);
    EXPECT_EQ(ed.Files.SharedNamesTooLong, !(c.Clip && c.Settings));
  }
}

}  // namespace
}  // namespace vesk
