// The terminal window changes size again and again while the user types: the
// editor lays itself out anew each time and saves exactly what was typed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kShade = "\u2592";  // the message row's fill

// The terminal, cols x rows, shows the editor's layout: the message row on
// row 2 over the editor's width (at least 20, at most 132 columns), blank
// beyond it, and the status line with the cursor's line where it fits.
bool ShowsLayout(const PtySession& s, int cols, int rows, int line) {
  const int width = std::clamp(cols, 20, 132);
  if (rows < 2) return false;
  for (int c = 1; c <= cols; ++c)
    if (s.Cell(2, c).Text != (c <= width ? kShade : " ")) return false;
  if (cols >= 31 && s.Row(1).find("line=" + std::to_string(line)) == std::string::npos)
    return false;
  return true;
}

std::string NumberedLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(Resize, TypingWhileTheTerminalShrinksAndGrowsLosesNothing) {
  struct Size {
    int Cols, Rows;
  };
  // Below the least layout, above the widest row, and between.
  const Size sizes[] = {{50, 12}, {20, 4}, {150, 40}, {15, 3}, {100, 30}, {70, 20}};
  for (const char* program : {VESK_PROGRAM_A, VESK_PROGRAM_B}) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "t.txt"});
    s.WriteFile("t.txt", NumberedLines(1, 40));
    s.Start();
    ASSERT_TRUE(s.WaitForRow(1, "line=1")) << s.Dump();
    for (int i = 0; i < 30; ++i) s.SendKey("kcud1");
    s.SendKey("kend");
    ASSERT_TRUE(s.WaitForRow(1, "line=31")) << s.Dump();
    s.Send(" a0");

    int line = 31;
    for (size_t k = 0; k < std::size(sizes); ++k) {
      const Size size = sizes[k];
      SCOPED_TRACE("size " + std::to_string(size.Cols) + "x" + std::to_string(size.Rows));
      s.Resize(size.Cols, size.Rows);
      // Whatever the window kept is gone: only a full repaint brings it back.
      s.Screen().Write("\x1b[2J");
      ASSERT_TRUE(s.WaitFor([&] { return ShowsLayout(s, size.Cols, size.Rows, line); }))
          << s.Dump();
      if (k == 2) {
        // Enter goes on at the start of the next line.
        s.Send("\r");
        ++line;
        s.Send("s" + std::to_string(k + 1));
      } else {
        s.Send(" s" + std::to_string(k + 1));
      }
    }

    // After the last change: status line, message row, and the cursor on
    // its line inside the text rows.
    const int rows = sizes[std::size(sizes) - 1].Rows;
    const std::string last = "s3 s4 s5 s6";
    ASSERT_TRUE(s.WaitFor([&] {
      const int row = s.Screen().CursorRow() + 1;
      return s.Row(1).find("line=32") != std::string::npos && row >= 3 && row <= rows &&
             s.Row(row).rfind(last, 0) == 0 && s.Screen().CursorCol() == 11;
    })) << s.Dump();
    EXPECT_TRUE(ShowsLayout(s, 70, rows, line)) << s.Dump();
    EXPECT_EQ(s.Row(1).rfind("t.txt", 0), 0u) << s.Dump();
    const std::string want =
        NumberedLines(1, 30) + "line 31 a0 s1 s2\n" + last + "line 32\n" + NumberedLines(33, 40);
    // Every text row shows its line, in order around the cursor's, and
    // blank rows after the last one.
    std::vector<std::string> lines;
    for (size_t from = 0, end; (end = want.find('\n', from)) != std::string::npos; from = end + 1)
      lines.push_back(want.substr(from, end - from));
    const int cursorRow = s.Screen().CursorRow() + 1;
    for (int row = 3; row <= rows; ++row) {
      const int n = line + row - cursorRow;
      std::string shown = s.Row(row);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, n <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(n - 1)] : "")
          << "row " << row << s.Dump();
    }

    s.SendKey("kf2");
    EXPECT_TRUE(s.WaitFor([&] { return s.ReadFile("t.txt") == want; })) << "file holds:\n"
                                                                        << s.ReadFile("t.txt");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

// The help file runs in a nested editor on the same terminal: both follow
// the window, and the editor below takes the size the window has on return.
// A prompt keeps its row while it waits and the new size comes after it.
TEST(Resize, TheNestedEditorAndAPromptFollowTheWindow) {
  for (const char* program : {VESK_PROGRAM_A, VESK_PROGRAM_B}) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "a.txt"});
    s.WriteFile("a.txt", "my text\nsecond line\n");
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "my text")) << s.Dump();

    s.SendKey("kf1");
    ASSERT_TRUE(s.WaitForText("vesktext - help")) << s.Dump();
    s.Resize(60, 15);
    s.Screen().Write("\x1b[2J");
    ASSERT_TRUE(s.WaitFor([&] {
      return s.Screen().Contains("vesktext - help") && ShowsLayout(s, 60, 15, 1);
    })) << s.Dump();
    s.Resize(110, 20);
    s.Send("\x1b");  // leaves the nested editor
    ASSERT_TRUE(s.WaitFor([&] {
      return s.Row(3).rfind("my text", 0) == 0 && s.Row(1).rfind("a.txt", 0) == 0 &&
             ShowsLayout(s, 110, 20, 1);
    })) << s.Dump();

    s.SendKey("kf7");
    ASSERT_TRUE(s.WaitForRow(2, "Enter search string:")) << s.Dump();
    s.Send("sec");
    s.Resize(40, 8);
    s.Screen().Write("\x1b[2J");
    ASSERT_TRUE(s.WaitForRow(2, "Enter search string: sec")) << s.Dump();
    s.Send("ond\r");
    ASSERT_TRUE(s.WaitFor([&] {
      const int row = s.Screen().CursorRow() + 1;
      return ShowsLayout(s, 40, 8, 2) && s.Row(row).rfind("second", 0) == 0;
    })) << s.Dump();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

}  // namespace
}  // namespace vesk::test
