// The mouse in the editor: clicks, the wheel, drags that mark blocks, clicks on a choice
// bar's items, and mouse events that must never reach the text, a prompt or a recording.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/key_event.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "support/data_dir.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;

constexpr Build kBuilds[] = {Build::A, Build::B};

const char* Name(Build b) { return b == Build::A ? "build A" : "build B"; }

SessionOptions WithText(std::string text, std::vector<std::string> options = {"-W", "-F"},
                        Build build = Build::A) {
  SessionOptions o;
  o.Variant = build;
  o.Text = std::move(text);
  o.Options = std::move(options);
  return o;
}

void Mouse(Session& s, MouseAction action, int column, int row, bool alt = false,
           MouseButton button = MouseButton::Left) {
  MouseReport m;
  m.Action = action;
  m.Button = button;
  m.Column = column;
  m.Row = row;
  m.Alt = alt;
  s.Press({*MouseEvent(m)});
}

void Click(Session& s, int column, int row) {
  Mouse(s, MouseAction::Press, column, row);
  Mouse(s, MouseAction::Release, column, row);
}

std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

using Place = std::pair<int, int>;  // line, column

TEST(Mouse, AClickPutsTheCursorOnTheClickedCharacter) {
  // The window's text starts on row 3; in familiar mode a TAB fills the cells up to the
  // next tab stop, so a click in them is on the TAB itself.
  struct Case {
    const char* What;
    int Column, Row;
    Place Want;
  };
  const std::vector<Case> cases = {
      {"a character", 3, 3, {1, 3}},
      {"past the line's end: the free cursor", 30, 4, {2, 30}},
      {"inside a TAB's cells", 5, 5, {3, 1}},
      {"the character after a TAB", 9, 5, {3, 2}},
      {"below the text: its last line", 12, 20, {0, 5}},
      {"the status line: nothing", 5, 1, {1, 1}},
      {"the message row: nothing", 5, 2, {1, 1}},
  };
  for (Build build : kBuilds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(build)) + ", " + c.What);
      Session s(WithText("alpha\nbeta\n\tgamma\n", {"-W", "-F"}, build));
      Click(s, c.Column, c.Row);
      Place want = c.Want;
      if (want.first == 0) want.first = s.Ed().Text.Lines.Count();
      EXPECT_EQ(Place(s.Line(), s.Column()), want);
      EXPECT_EQ(s.Lines(), (std::vector<std::string>{"alpha", "beta", "\tgamma"}));
    }
  }
}

TEST(Mouse, AClickCountsTheWindowsHorizontalShift) {
  Session s(WithText(std::string(200, 'x') + "\nshort\n"));
  s.Keys("End");
  const int shift = s.Ed().Cursor.HorizontalShift;
  ASSERT_GT(shift, 0);
  Click(s, 10, 4);
  EXPECT_EQ(Place(s.Line(), s.Column()), Place(2, shift + 10));
}

TEST(Mouse, IsOnWithFamiliarModeOrTheOptionAndOtherwiseOff) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"-W"}, false},
      {{"-W", "-F"}, true},
      {{"-W", "-R"}, true},
      {{"-W", "-F", "-R0"}, false},
      {{"-W", "-R", "-R0"}, false},
  };
  for (const auto& [options, on] : cases) {
    SCOPED_TRACE(options.back());
    Session s(WithText("alpha\nbeta\n", options));
    EXPECT_EQ(s.Ed().Keys.MouseReports, on);
    EXPECT_EQ(s.Con().MouseReportsOn(), on);
    Click(s, 3, 4);
    EXPECT_EQ(Place(s.Line(), s.Column()), on ? Place(2, 3) : Place(1, 1));
  }
}

TEST(Mouse, TheWheelScrollsThreeLinesAndTheCursorStaysInTheWindow) {
  // 25 rows: the window shows 23 lines.
  Session s(WithText(Numbered(40)));
  Mouse(s, MouseAction::WheelDown, 5, 10);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 4);
  EXPECT_EQ(s.Line(), 4);  // line 1 left the window: the cursor goes to its first line
  Click(s, 1, 20);
  ASSERT_EQ(s.Line(), 21);
  Mouse(s, MouseAction::WheelDown, 5, 10);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 7);
  EXPECT_EQ(s.Line(), 21);  // still shown: it stays
  for (int i = 0; i < 10; ++i) Mouse(s, MouseAction::WheelDown, 5, 10);
  EXPECT_EQ(s.Ed().Cursor.TopLine, s.Ed().Text.Lines.Count() - 23 + 1)
      << "the last line stops at the bottom row";
  for (int i = 0; i < 10; ++i) Mouse(s, MouseAction::WheelUp, 5, 10);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 1);
  EXPECT_EQ(s.Line(), 21);
  EXPECT_NE(s.RowText(3).find("line 1"), std::string::npos);
  EXPECT_FALSE(s.Ed().Text.Modified);
}

TEST(Mouse, ADragMarksALineBlockAndWithAltABox) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s(WithText(Numbered(10), {"-W", "-F"}, build));
    // A click alone marks nothing.
    Click(s, 3, 4);
    EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 0);
    // Down on line 4, moved up to line 2.
    Mouse(s, MouseAction::Press, 3, 6);
    Mouse(s, MouseAction::Drag, 4, 5);
    Mouse(s, MouseAction::Drag, 2, 4);
    Mouse(s, MouseAction::Release, 2, 4);
    EXPECT_EQ(s.Ed().Blocks.LineBlockFirst, 2);
    EXPECT_EQ(s.Ed().Blocks.LineBlockLast, 4);
    EXPECT_EQ(Place(s.Line(), s.Column()), Place(2, 2));
    // With Alt: a box from the press to the release, replacing the line block.
    Mouse(s, MouseAction::Press, 6, 5);
    Mouse(s, MouseAction::Drag, 2, 8, true);
    Mouse(s, MouseAction::Release, 2, 8, true);
    const BlockState& b = s.Ed().Blocks;
    EXPECT_EQ(b.LineBlockFirst, 0);
    EXPECT_EQ((std::vector<int>{b.BoxFirstLine, b.BoxLastLine, b.BoxFirstColumn, b.BoxLastColumn}),
              (std::vector<int>{3, 6, 2, 6}));
    // A move without the press the editor saw (it went down outside the window) marks nothing.
    Mouse(s, MouseAction::Press, 3, 1);
    Mouse(s, MouseAction::Drag, 3, 9);
    EXPECT_EQ(b.BoxFirstLine, 3);
    EXPECT_EQ(s.Line(), 6);
    EXPECT_FALSE(s.Ed().Text.Modified);
  }
}

TEST(Mouse, AClickOnAChoiceBarsItemChoosesIt) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(Name(build));
    Session s(WithText("one\n", {"-W", "-F"}, build));
    s.Type("x");
    s.Keys("Ctrl+Q");
    const std::string bar = s.RowBytes(1);
    ASSERT_NE(bar.find("To save into file"), std::string::npos) << bar;
    // The wheel and a click outside the items leave the question standing.
    Mouse(s, MouseAction::WheelDown, 5, 1);
    Click(s, 5, 10);
    EXPECT_FALSE(s.Ended());
    // Item 2 lies after the second "|": no saving.
    const size_t first = bar.find('|');
    const size_t second = bar.find('|', first + 1);
    ASSERT_NE(second, std::string::npos);
    Mouse(s, MouseAction::Press, static_cast<int>(second) + 2, 1);
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.ReadFile(s.FilePath()), "one\n");
  }
}

TEST(Mouse, NeverReachesAPromptTheTextOrARecording) {
  // Column 126 is "~": a mouse event taken for a key would type it.
  SessionOptions o = WithText("alpha\n");
  o.Width = 132;
  Session s(o);
  s.Keys("Ctrl+F");
  Mouse(s, MouseAction::Press, 126, 10);
  s.Type("ph");
  EXPECT_EQ(s.RowBytes(2).find('~'), std::string::npos) << s.RowBytes(2);
  s.Keys("Enter");
  EXPECT_EQ(s.Column(), 3);  // found "ph"
  // A recording keeps the keys around a click, not the click.
  s.Keys("Shift+F9");
  s.Type("a");
  Click(s, 1, 3);
  s.Type("b");
  s.Keys("Shift+F9");
  const auto& slots = s.Ed().Macros.KeystrokeSlots;
  EXPECT_EQ(slots[1] & 0xFF, uint32_t{'a'});
  EXPECT_EQ(slots[2] & 0xFF, uint32_t{'b'});
  ASSERT_FALSE(s.Lines().empty());
  EXPECT_EQ(s.Lines()[0].substr(0, 1), "b");
  EXPECT_EQ(s.Lines()[0].find('~'), std::string::npos);
}

// Get file's Unget takes out the lines after the cursor: after a click moved the cursor it
// would take the wrong ones, so the mouse ends the offer as a key does.
TEST(Mouse, EndsTheOfferToTakeGottenLinesBack) {
  SessionOptions o = WithText("one\ntwo\nthree\n", {"-W", "-R"});
  Session s(o);
  test::WriteBytes(s.Dir() + "/other.txt", "a\nb\n");
  s.Keys("Shift+F1");
  s.Type(s.Dir() + "/other.txt");
  s.Keys("Enter");
  ASSERT_EQ(s.Lines(), (std::vector<std::string>{"one", "a", "b", "two", "three"}));
  Click(s, 1, 3);
  s.Keys("Ctrl+F1");
  EXPECT_EQ(s.Lines(), (std::vector<std::string>{"one", "a", "b", "two", "three"}));
}

}  // namespace
}  // namespace vesk
