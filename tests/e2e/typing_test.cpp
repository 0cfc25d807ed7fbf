// A paragraph typed into a real terminal wraps at the right margin and is
// saved as it is shown; a refused character leaves the editor taking keys.

#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "pty_session.h"

namespace vesk::test {
namespace {

// Words filled greedily into lines of at most width characters.
std::vector<std::string> Fill(const std::string& text, size_t width) {
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    if (!lines.back().empty() && lines.back().size() + 1 + w.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += w;
  }
  return lines;
}

TEST(Typing, AParagraphWrapsAtTheMarginAndIsSavedAsShown) {
  const std::string paragraph =
      "The editor keeps its text in lines, and a word that passes the right margin "
      "moves to the next line while the typist goes on without a pause.";
  const std::vector<std::string> want = Fill(paragraph, 40);
  ASSERT_GE(want.size(), 3u);
  for (const char* program : {VESK_PROGRAM_A, VESK_PROGRAM_B}) {
    SCOPED_TRACE(program);
    // The numeric extension sets the line length to 40.
    PtySession s({.Program = program, .File = "notes.40"});
    s.Start();
    ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
    // Typed as a person types: a few characters at a time.
    for (size_t i = 0; i < paragraph.size(); i += 7) s.Send(paragraph.substr(i, 7));
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_TRUE(s.WaitForRow(3 + static_cast<int>(i), want[i])) << "row " << i << s.Dump();

    s.SendKey("kf2");
    std::string file;
    for (const auto& line : want) file += line + "\n";
    EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("notes.40") == file; }))
        << "file holds:\n"
        << s.ReadFile("notes.40");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

// Drawing mode, a vertical line at column 1 of a line that one word fills up
// to the margin: the character is refused, and the editor once spun for good
// without reading a key or serving the signal that ends it.
TEST(Typing, AVerticalLineRefusedLeavesTheEditorTakingKeys) {
  const std::string full(40, 'a');
  PtySession s({.File = "full.40"});
  s.WriteFile("full.40", full + "\nnext\n");
  s.Start();
  ASSERT_TRUE(s.WaitForRow(4, "next")) << s.Dump();
  s.SendKey("kf10");
  ASSERT_TRUE(s.WaitForRow(1, "Main menu")) << s.Dump();
  s.Send("3");
  ASSERT_TRUE(s.WaitForRow(1, "Drawing")) << s.Dump();
  s.Send("6");  // drawing on
  ASSERT_TRUE(s.WaitFor([&] { return !s.Screen().Contains("Drawing"); })) << s.Dump();
  s.Send(".");
  s.SendKey("kcud1");
  ASSERT_TRUE(s.WaitForRow(1, "line=2")) << s.Dump();
  ASSERT_EQ(::kill(s.Pid(), SIGTERM), 0);
  ASSERT_TRUE(s.WaitForExit()) << s.Dump();
  EXPECT_EQ(s.ReadFile("full.40"), full + "\nnext\n");
}

}  // namespace
}  // namespace vesk::test
