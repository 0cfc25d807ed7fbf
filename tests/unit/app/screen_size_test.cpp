// The terminal changes size while the editor runs: the layout follows within
// its limits, the cursor line stays in the window, and nothing typed is lost,
// also when the change comes while a prompt, a question or a menu waits.

#include "app/screen_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/session.h"
#include "ui/text_window.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Row 2 as the editor draws it with no message standing there.
std::string PlainMessageRow(int width) { return std::string(static_cast<size_t>(width), '\x91'); }

// The layout every picture must have: the status line, the message row and
// the cursor's line on the row the cursor is on, all as wide as the screen.
void ExpectLayout(Session& s, int width, int height) {
  const Editor& ed = s.Ed();
  EXPECT_EQ(s.Con().Width(), width);
  EXPECT_EQ(s.Con().Height(), height);
  EXPECT_EQ(ed.Screen.ScreenWidth, width);
  EXPECT_EQ(ed.Screen.ScreenHeight, height);
  EXPECT_EQ(ed.Cursor.PageLines, height - 3);
  const int line = ed.Cursor.CurrentLine;
  EXPECT_LE(ed.Cursor.TopLine, line);
  EXPECT_LE(line, ed.Cursor.TopLine + ed.Cursor.PageLines);
  const int row = line - ed.Cursor.TopLine + 3;
  EXPECT_EQ(s.Con().CursorRow(), row);
  // The status line's line number ends in column 31.
  if (width >= 31) {
    EXPECT_NE(s.RowText(1).find("line=" + std::to_string(line)), std::string::npos) << s.RowText(1);
  }
}

TEST(ScreenSize, ShrinkingAndGrowingKeepTheCursorLineOnScreen) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s({.Variant = build, .Text = NumberedLines(100)});
    s.Keys("PgDn PgDn");
    for (int i = 0; i < 10; ++i) s.Keys("Down");
    ASSERT_EQ(s.Line(), 55);
    ASSERT_EQ(s.Ed().Cursor.TopLine, 45);

    // Eight rows hold five lines below the two top rows: the window moves
    // just enough to keep line 55 on its last row.
    s.Resize(40, 8);
    ExpectLayout(s, 40, 8);
    EXPECT_EQ(s.Ed().Cursor.TopLine, 50);
    EXPECT_EQ(s.RowBytes(2), PlainMessageRow(40));
    EXPECT_EQ(s.RowBytes(8).substr(0, 7), "line 55");

    // Growing keeps the window where it is.
    s.Resize(100, 30);
    ExpectLayout(s, 100, 30);
    EXPECT_EQ(s.Ed().Cursor.TopLine, 50);
    EXPECT_EQ(s.RowBytes(2), PlainMessageRow(100));
    EXPECT_EQ(s.RowBytes(30).substr(0, 7), "line 77");

    // Paging goes by the new page length.
    s.Keys("PgDn");
    EXPECT_EQ(s.Ed().Cursor.TopLine, 77);
    EXPECT_EQ(s.Line(), 82);
  }
}

TEST(ScreenSize, TheLayoutStaysWithinItsLimits) {
  struct Case {
    const char* Name;
    int TermWidth, TermHeight;
    int Width, Height;
  };
  const Case cases[] = {
      {"smaller than the least layout in both ways", 10, 2, 20, 4},
      {"too narrow, tall enough", 12, 30, 20, 30},
      {"the least layout itself", 20, 4, 20, 4},
      {"wider than the widest row", 200, 50, 132, 50},
      {"the widest row itself", 132, 25, 132, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = NumberedLines(30)});
    s.Keys("Down Down Down Down Down");
    s.Resize(c.TermWidth, c.TermHeight);
    ExpectLayout(s, c.Width, c.Height);
    EXPECT_EQ(s.RowBytes(2), PlainMessageRow(c.Width));
  }
}

TEST(ScreenSize, CellsKeepTheirPlaceAndNewOnesAreBlank) {
  MemoryConsole con(30, 5);
  con.At(2, 3) = MakeCell(0x1E, 0x41);
  con.At(5, 30) = MakeCell(0x07, 0x42);
  con.PushResize(25, 7);
  con.PushKey(0x1E61);
  EXPECT_TRUE(con.KeyPressed());  // the size change before the key has arrived
  ASSERT_TRUE(con.SizeChanged());
  EXPECT_EQ(con.Width(), 30);  // kept until taken
  con.TakeNewSize();
  EXPECT_FALSE(con.SizeChanged());
  EXPECT_EQ(con.Width(), 25);
  EXPECT_EQ(con.Height(), 7);
  EXPECT_EQ(con.At(2, 3), MakeCell(0x1E, 0x41));
  EXPECT_EQ(con.At(5, 25), kBlankCell);  // column 30 fell off
  EXPECT_EQ(con.At(7, 1), kBlankCell);
  EXPECT_EQ(con.ReadRawKey(), 0x1E61u);
}

TEST(ScreenSize, TheCursorColumnStaysInTheNarrowerWindow) {
  MemoryConsole con(80, 25);
  Editor ed(con, Build::A);
  SetStartValues(ed);
  ReserveLineTable(ed);
  AppendLoadedLine(ed, LineString(), 254);
  ed.Cursor.CursorColumn = 70;
  ASSERT_FALSE(KeepCursorVisible(ed));
  con.PushResize(40, 25);
  con.KeyPressed();
  ASSERT_TRUE(TakeScreenSize(ed));
  EXPECT_FALSE(TakeScreenSize(ed));          // once
  EXPECT_EQ(ed.Cursor.HorizontalShift, 40);  // by half screens, as typing past the edge does
  EXPECT_EQ(ed.Cursor.ScreenColumn, 30);
  // Text-shaping settings chosen at start-up stay.
  EXPECT_EQ(ed.Text.MinLineAllocation, 254);
  EXPECT_EQ(ed.Text.RightMargin, 254);
}

TEST(ScreenSize, TypingBetweenSizeChangesLosesNothing) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s({.Variant = build, .Text = "first\n"});
    s.Keys("End");
    const int sizes[][2] = {{40, 10}, {20, 4}, {132, 40}, {10, 3}, {80, 25}};
    Lines want{"first"};
    for (const auto& size : sizes) {
      const std::string word = " width " + std::to_string(size[0]);
      s.Type(word);
      want.back() += word;
      s.Resize(size[0], size[1]);
      s.Type("-");
      s.Keys("Enter");
      want.back() += "-";
      want.emplace_back();
    }
    EXPECT_EQ(s.Lines(), want);
    ExpectLayout(s, 80, 25);
  }
}

TEST(ScreenSize, AMessageOnTheMessageRowStays) {
  Session s({.Text = "one\n"});
  s.Keys("Shift+F9");  // the recording notice stays while keys are recorded
  const std::string notice = s.RowBytes(2);
  ASSERT_NE(notice, PlainMessageRow(80));
  const uint8_t attr = s.Attr(2, 80);
  s.Resize(100, 25);
  EXPECT_EQ(s.RowBytes(2), notice + std::string(20, ' '));
  EXPECT_EQ(s.Attr(2, 100), attr);
  s.Resize(30, 25);
  EXPECT_EQ(s.RowBytes(2), notice.substr(0, 30));
}

// A prompt, a question and a menu keep the size they were drawn for until
// they end; then the editor takes the new one and draws it all.
TEST(ScreenSize, AChangeWhileAPromptAQuestionOrAMenuWaitsIsTakenAfterIt) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s({.Variant = build, .Text = "alpha\nbeta\ngamma\n"});

    s.Keys("F7");  // search prompt
    s.Type("ga");
    s.Resize(20, 4);
    EXPECT_EQ(s.Con().Width(), 80);
    s.Type("mma");
    s.Resize(30, 6);
    s.Keys("Enter");
    EXPECT_EQ(s.Line(), 3);
    ExpectLayout(s, 30, 6);
    EXPECT_EQ(s.RowBytes(2), PlainMessageRow(30));

    s.Keys("F10");  // main menu
    s.Resize(20, 4);
    s.Resize(132, 10);
    s.Keys("Esc");
    ExpectLayout(s, 132, 10);
    EXPECT_EQ(s.RowBytes(2), PlainMessageRow(132));

    s.Keys("F10 6");  // the key information screen
    s.Resize(40, 12);
    s.Keys("a");
    s.Resize(60, 12);
    s.Keys("Alt+Ctrl+Tab");
    ExpectLayout(s, 60, 12);
    EXPECT_EQ(s.RowBytes(2), PlainMessageRow(60));
    EXPECT_EQ(s.RowBytes(s.Con().CursorRow()).substr(0, 5), "gamma");

    s.Type("!");
    s.Keys("Esc");  // a changed text: the save question
    ASSERT_FALSE(s.Ended());
    s.Resize(25, 5);
    s.Keys("3");  // go on editing
    ASSERT_FALSE(s.Ended());
    ExpectLayout(s, 25, 5);
    EXPECT_EQ(s.Lines(), (Lines{"alpha", "beta", "!gamma"}));
  }
}

}  // namespace
}  // namespace vesk
