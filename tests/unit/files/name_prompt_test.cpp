#include "files/name_prompt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/key_event.h"
#include "base/messages.h"
#include "core/editor.h"
#include "platform/file_io.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::TempDir;
using test::WriteBytes;

constexpr uint32_t kEnd = 0x0200FF26;

// Types a whole answer over the offered name.
void Answer(FilesEditor& t, const std::string& name) {
  t.Con.Type(name);
  t.Con.PushKey(test::kEnterKey);
}

// Every save failure once said " Write error or the file to be saved is
// read-only!"; the common causes are named now, with the file.
TEST(WriteErrorMessage, NamesTheCauseAndTheFile) {
  struct Case {
    int Err;
    std::string Shown;
  };
  const Case cases[] = {
      {ENOSPC, " Disk full: /d/f.txt"},
      {EDQUOT, " Disk full: /d/f.txt"},
      {EFBIG, " File too large for this system: /d/f.txt"},
      {EROFS, " Read-only file system: /d/f.txt"},
      {EACCES, " Permission denied: /d/f.txt"},
      {EPERM, " Permission denied: /d/f.txt"},
      {kUntrustedLink, std::string(msg::UntrustedLink) + "/d/f.txt"},
      {EIO, std::string(msg::WriteError)},
      {ECANCELED, std::string(msg::WriteError)},
  };
  FilesEditor t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Err);
    EXPECT_EQ(WriteErrorMessage(t.Ed, c.Err, "/d/f.txt").Str(), c.Shown);
  }
}

// A name typed as characters is the name in the locale's encoding: UTF-8
// under a UTF-8 locale, KOI8-R bytes under another (as always); an offered
// name's bytes that are no UTF-8 are kept as they were.
TEST(OpenWithPrompt, ANameIsTheLocalesBytes) {
  const std::vector<uint32_t> privet = {0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4};  // Привет
  struct Case {
    bool Utf8;
    std::string Offered;
    std::vector<uint32_t> Keys;  // typed over the offered name, or after it
    std::string Name;
    std::string Shown;  // the name in a message, as the UTF-8 of its cells
  };
  const Case cases[] = {
      {true, "", privet, "Привет", "Привет"},
      {false, "", privet, "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
      {true, "", {CharEvent(U'é'), CharEvent(U'日')}, "é日", "é日"},
      {true, "Привет", {kEnd, 'x'}, "Приветx", "Приветx"},
      {true, "\xff\xf0-", {kEnd, 'x'}, "\xff\xf0-x", "\xff\xf0-x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FilesEditor t;
    t.Ed.Startup.LocaleUtf8 = c.Utf8;
    std::string name = c.Offered;
    for (uint32_t k : c.Keys) t.Con.PushKey(k);
    t.Con.PushKey(test::kEnterKey);
    EXPECT_TRUE(OpenWithPrompt(t.Ed, name, kOpenAskName));
    EXPECT_EQ(name, c.Name);
    const LineString shown = WithName(t.Ed, "", name);
    std::string utf8;
    AppendCellsAsUtf8(shown.Data() + 1, static_cast<size_t>(shown.Length()), utf8);
    EXPECT_EQ(utf8, c.Shown);
  }
}

TEST(OpenWithPrompt, ChecksTheNameForItsModeWithoutCreatingAnything) {
  TempDir dir;
  WriteBytes(dir / "there.txt", "x\n");
  {
    SCOPED_TRACE("mode 2: a missing file to read fails without asking");
    FilesEditor t;
    std::string name = dir / "missing.txt";
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, kOpenRead));
    EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
    EXPECT_TRUE(t.Con.Showed(std::string(msg::FileNotFound) + name));
    EXPECT_FALSE(t.Con.Showed(msg::EnterFileName));
  }
  {
    SCOPED_TRACE("mode 0: asks again until a readable name, and leaves it open");
    FilesEditor t;
    std::string name = "offered";
    Answer(t, dir / "missing.txt");
    Answer(t, dir / "there.txt");
    UniqueFd fd;
    EXPECT_TRUE(OpenWithPrompt(t.Ed, name, kOpenAskToRead, &fd));
    EXPECT_EQ(name, dir / "there.txt");
    EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
    char c = 0;
    EXPECT_EQ(::read(fd.Get(), &c, 1), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(t.Con.Pending(), 0u);
  }
  {
    SCOPED_TRACE("mode 0: Esc gives up");
    FilesEditor t;
    std::string name = dir / "there.txt";
    t.Con.PushKey(test::kEscKey);
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, kOpenAskToRead));
    EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
  }
  {
    SCOPED_TRACE("mode 3: a new file in an existing directory is fine, and not created");
    FilesEditor t;
    std::string name = dir / "new.txt";
    EXPECT_TRUE(OpenWithPrompt(t.Ed, name, kOpenWrite));
    name = dir / "no/dir/new.txt";
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, kOpenWrite));
    EXPECT_TRUE(t.Con.Showed(msg::WriteError));
  }
  {
    SCOPED_TRACE("mode 1: asks again after a name that cannot be written");
    FilesEditor t;
    std::string name;
    Answer(t, dir / "no/dir/new.txt");
    Answer(t, dir / "new.txt");
    EXPECT_TRUE(OpenWithPrompt(t.Ed, name, kOpenAskToWrite));
    EXPECT_EQ(name, dir / "new.txt");
    EXPECT_TRUE(t.Con.Showed(msg::WriteError));
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"there.txt"});
}

// An empty name: a reading prompt asks again, the other modes give up.
TEST(OpenWithPrompt, EmptyName) {
  for (int mode : {kOpenAskToRead, kOpenAskToWrite, kOpenAskName}) {
    SCOPED_TRACE(mode);
    FilesEditor t;
    std::string name = "offered";
    t.Con.PushKey(kEnd);
    for (int i = 0; i < 7; ++i) t.Con.PushKey(test::kBackSpaceKey);
    t.Con.PushKey(test::kEnterKey);
    if (mode == kOpenAskToRead) t.Con.PushKey(test::kEscKey);
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, mode));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(t.Con.Showed(msg::FileNotFound));
    EXPECT_EQ(t.Con.Pending(), 0u);
  }
  FilesEditor t;
  std::string name;
  EXPECT_FALSE(OpenWithPrompt(t.Ed, name, kOpenWrite)) << "modes 2 and 3 do not ask";
}

// A directory, FIFO or device is never opened for writing nor read.
TEST(OpenWithPrompt, RefusesWhatIsNotAPlainFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0700), 0);
  for (const std::string& name : {dir / "fifo", dir / "sub", std::string("/dev/null")}) {
    for (int mode : {kOpenRead, kOpenWrite}) {
      SCOPED_TRACE(name + " in mode " + std::to_string(mode));
      FilesEditor t;
      std::string n = name;
      UniqueFd fd;
      EXPECT_FALSE(OpenWithPrompt(t.Ed, n, mode, &fd));
      EXPECT_FALSE(fd.Valid());
      EXPECT_TRUE(t.Con.Showed(std::string(msg::NotAPlainFile) + name));
    }
  }
  // Asked for, it is asked again.
  FilesEditor t;
  std::string name;
  Answer(t, dir / "fifo");
  t.Con.PushKey(test::kEscKey);
  EXPECT_FALSE(OpenWithPrompt(t.Ed, name, kOpenAskToWrite));
  EXPECT_EQ(t.Con.Pending(), 0u);
}

TEST(OpenWithPrompt, ANameTooLongToKeepIsRefusedNotCut) {
  TempDir dir;
  // Longer than any one name the system takes.
  const std::string name = dir / std::string(300, 'n');
  FilesEditor t;
  std::string n = name;
  EXPECT_FALSE(OpenWithPrompt(t.Ed, n, kOpenWrite));
  EXPECT_EQ(n, name);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace vesk
