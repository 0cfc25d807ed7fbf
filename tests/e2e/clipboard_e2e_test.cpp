// Two real editors, each on a terminal of its own, sharing the user's private
// directory: a box and a line block pass from one to the other through the
// clipboard file, and the receiving editor saves what it got.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pty_session.h"

namespace vesk::test {
namespace {

// One key press at a time, each taken before the next is sent: a burst
// would lose keys to the type-ahead drop.
void Keys(PtySession& s, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    if (k.size() > 2 && k[0] == 'k') {
      s.SendKey(k);
    } else {
      s.Send(k);
    }
    ASSERT_TRUE(s.WaitForIdle()) << "after " << k << s.Dump();
  }
}

TEST(Clipboard, TwoEditorsPassABoxAndALineBlock) {
  struct Pair {
    const char* From;
    const char* To;
  };
  const Pair pairs[] = {{VESK_PROGRAM_A, VESK_PROGRAM_B}, {VESK_PROGRAM_B, VESK_PROGRAM_A}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.From) + " to " + p.To);
    char shared[] = "/tmp/vesk-e2e-clip-XXXXXX";
    ASSERT_NE(::mkdtemp(shared), nullptr);
    const std::vector<std::pair<std::string, std::string>> env = {{"TMPDIR", shared}};
    PtySession from({.Program = p.From, .File = "from.txt", .Isolated = false, .Env = env});
    PtySession to({.Program = p.To, .File = "to.txt", .Isolated = false, .Env = env});
    from.WriteFile("from.txt", "0123456789\nabcdefghij\nline three\n");
    to.WriteFile("to.txt", "xyz\nend\n");
    from.Start();
    to.Start();
    ASSERT_TRUE(from.WaitForRow(5, "line three")) << from.Dump();
    ASSERT_TRUE(to.WaitForRow(4, "end")) << to.Dump();

    // A box of two rows, "123" and "bcd", copied with Ctrl+C.
    ASSERT_NO_FATAL_FAILURE(Keys(from, {"kcuf1",
                                        "\x1b"
                                        "b",
                                        "kcud1", "kcuf1", "kcuf1",
                                        "\x1b"
                                        "b",
                                        "\x03"}));
    ASSERT_NO_FATAL_FAILURE(Keys(to, {"kcuf1", "\x16"}));
    ASSERT_TRUE(to.WaitForRow(4, "ebcdnd")) << to.Dump();
    EXPECT_TRUE(to.WaitForRow(3, "x123yz")) << to.Dump();

    // The third line as a line block, pasted above the first line.
    ASSERT_NO_FATAL_FAILURE(Keys(from, {"kcud1",
                                        "\x1b"
                                        "l",
                                        "\x03"}));
    ASSERT_NO_FATAL_FAILURE(Keys(to, {"kcuu1", "khome", "\x16"}));
    ASSERT_TRUE(to.WaitForRow(3, "line three")) << to.Dump();

    to.SendKey("kf2");
    EXPECT_TRUE(to.WaitFor([&] { return to.ReadFile("to.txt") == "line three\nx123yz\nebcdnd\n"; }))
        << to.ReadFile("to.txt");
    EXPECT_EQ(from.ReadFile("from.txt"), "0123456789\nabcdefghij\nline three\n");

    const std::string clip =
        std::string(shared) + "/vesktext-" + std::to_string(::getuid()) + "/VeskClip";
    std::ifstream in(clip, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "L\nline three\n");

    from.Send("\x1b");
    to.Send("\x1b");
    EXPECT_TRUE(from.WaitForExit()) << from.Dump();
    EXPECT_TRUE(to.WaitForExit()) << to.Dump();
    std::filesystem::remove_all(shared);
  }
}

}  // namespace
}  // namespace vesk::test
