#include "files/name_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "core/messages.h"
#include "files_fixture.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::TempDir;
using test::WriteBytes;

constexpr uint32_t kHome = 0x0200FF20;
constexpr uint32_t kLeft = 0x0200FF23;
constexpr uint32_t kRight = 0x0200FF25;
constexpr uint32_t kEnd = 0x0200FF26;
constexpr uint32_t kDel = 0x0200FF2A;
constexpr uint32_t kF1 = 0x0200FF01;

uint32_t Char(char c) { return static_cast<uint8_t>(c); }

struct InputCase {
  const char* Name;
  std::vector<uint32_t> Keys;
  bool Entered;
  std::string Answer;
};

// The proposal "abc" is replaced by typing at once and edited after a move.
TEST(FileNameInput, EditsTheProposal) {
  using test::kBackSpaceKey;
  using test::kEnterKey;
  using test::kEscKey;
  const InputCase cases[] = {
      {"Enter keeps the proposal", {kEnterKey}, true, "abc"},
      {"typing at once replaces it", {Char('x'), kEnterKey}, true, "x"},
      {"End then typing appends", {kEnd, Char('x'), kEnterKey}, true, "abcx"},
      {"Home then typing inserts in front", {kHome, Char('x'), kEnterKey}, true, "xabc"},
      {"Right moves one place", {kRight, Char('x'), kEnterKey}, true, "axbc"},
      {"BackSpace at the end", {kEnd, kBackSpaceKey, kEnterKey}, true, "ab"},
      {"BackSpace at the start changes nothing", {kBackSpaceKey, Char('x'), kEnterKey}, true, "x"},
      {"Del under the cursor", {kRight, kDel, kEnterKey}, true, "ac"},
      {"Del past the end changes nothing", {kEnd, kDel, kEnterKey}, true, "abc"},
      {"Left at the start marks the proposal as taken",
       {kLeft, Char('x'), kEnterKey},
       true,
       "xabc"},
      {"function keys type nothing", {kEnd, kF1, kEnterKey}, true, "abc"},
      {"Esc gives up", {Char('x'), kEscKey}, false, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FilesEditor t;
    for (uint32_t k : c.Keys) t.Con.PushKey(k);
    std::string answer = "abc";
    EXPECT_EQ(FileNameInput(t.Ed, answer), c.Entered);
    EXPECT_EQ(answer, c.Answer);
    EXPECT_TRUE(t.Con.Showed(msg::EnterFileName));
    EXPECT_EQ(t.Con.Pending(), 0u);
  }
}

TEST(FileNameInput, StopsAtTheLastColumn) {
  FilesEditor t;
  for (int i = 0; i < 60; ++i) t.Con.PushKey(Char('n'));
  t.Con.PushKey(test::kEnterKey);
  std::string answer;
  ASSERT_TRUE(FileNameInput(t.Ed, answer));
  EXPECT_EQ(answer, std::string(52, 'n')) << "the last column stays free";
}

TEST(OpenWithPrompt, ChecksTheNameForItsModeWithoutCreatingAnything) {
  TempDir dir;
  WriteBytes(dir / "there.txt", "x\n");
  {
    SCOPED_TRACE("mode 2: a missing file to read fails without asking");
    FilesEditor t;
    std::string name = dir / "missing.txt";
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, 2));
    EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
    EXPECT_TRUE(t.Con.Showed(msg::FileNotFound));
    EXPECT_FALSE(t.Con.Showed(msg::EnterFileName));
  }
  {
    SCOPED_TRACE("mode 0: asks again until a readable name or Esc");
    FilesEditor t;
    std::string name;
    t.Con.Type(dir / "missing.txt");
    t.Con.PushKey(test::kEnterKey);
    t.Con.Type(dir / "there.txt");
    t.Con.PushKey(test::kEnterKey);
    EXPECT_TRUE(OpenWithPrompt(t.Ed, name, 0));
    EXPECT_EQ(name, dir / "there.txt");
    EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
  }
  {
    SCOPED_TRACE("mode 3: a new file in an existing directory is fine, and not created");
    FilesEditor t;
    std::string name = dir / "new.txt";
    EXPECT_TRUE(OpenWithPrompt(t.Ed, name, 3));
    name = dir / "no/dir/new.txt";
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, 3));
    EXPECT_TRUE(t.Con.Showed(msg::WriteError));
  }
  {
    SCOPED_TRACE("mode 4: an empty name is given up");
    FilesEditor t;
    std::string name = "proposal";
    t.Con.PushKey(kEnd);
    for (int i = 0; i < 8; ++i) t.Con.PushKey(test::kBackSpaceKey);
    t.Con.PushKey(test::kEnterKey);
    EXPECT_FALSE(OpenWithPrompt(t.Ed, name, 4));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(t.Con.Showed(msg::FileNotFound));
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"there.txt"});
}

}  // namespace
}  // namespace vesk
