/*
 * Tests the message row, row 2 of a 6-row console. DrawMessageRow paints the idle separator, with
 * the line-block size at its right end. ShowMessage writes a text whose colour changes at each
 * comma and at an opening parenthesis, and ShowCountedNotice writes a text followed by a number.
 * ShowMessage's duration decides whether the text stays, stays through a timed wait that a pending
 * key cuts short, or comes down at once. The tests read the time spent waiting from the console's
 * WaitedMs.
 */
#include "ui/message_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/memory_console.h"
#include "support/screen_picture.h"

namespace vesk {
namespace {

using test::PictureOptions;
using test::RowAttributes;
using test::RowPicture;
using test::RowText;

constexpr int kWidth = 80;

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

class MessageRow : public ::testing::Test {
 protected:
  MemoryConsole con{kWidth, 6};
  Editor ed{con, Build::A};

  // Sizes the editor's screen to match the 80-by-6 console.
  void SetUp() override {
    ed.Screen.ScreenWidth = kWidth;
    ed.Screen.ScreenHeight = 6;
    ed.Text.BlankLine = LineString(Spaces(254));
  }
  // Row 2 with yellow bare, green 1, red 2, cyan 3.
  std::string Walk() const {
    return RowPicture(con, 2,
                      PictureOptions{.Plain = 0x0E, .Legend = {{1, 0x2F}, {2, 0x4F}, {3, 0x3F}}});
  }
  // True when every cell of row 2 is the separator cell, which is the row's look with no message
  // and no block size.
  bool RowIsIdle() const {
    for (int col = 1; col <= kWidth; ++col)
      if (con.At(2, col) != MakeCell(0x07, 0x91)) return false;
    return true;
  }
};

TEST_F(MessageRow, IdleRowIsTheSeparatorWithTheBlockSize) {
  DrawMessageRow(ed);
  EXPECT_TRUE(RowIsIdle());

  struct Case {
    int first, last;
    std::string tail;
  };
  // The size is last minus first plus one, with a blank on each side: 10 to 21 gives " 12 ", one
  // line gives " 1 ", and 1 to 24575 gives " 24575 ".
  const Case cases[] = {{10, 21, " 12 "}, {5, 5, " 1 "}, {1, 24575, " 24575 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    ed.Blocks.LineBlockFirst = c.first;
    ed.Blocks.LineBlockLast = c.last;
    DrawMessageRow(ed);
    int n = static_cast<int>(c.tail.size());
    // The size sits against the right edge, and the cell just left of it is still the separator.
    EXPECT_EQ(RowText(con, 2, kWidth - n + 1), c.tail);
    EXPECT_EQ(con.At(2, kWidth - n), MakeCell(0x07, 0x91));
    // The digits take the separator's attribute.
    EXPECT_EQ(RowAttributes(con, 2), std::vector<uint8_t>(kWidth, 0x07));
  }
}

TEST_F(MessageRow, LengthLimitOffShowsBright) {
  ed.Screen.SeparatorCell = 0x0F91;
  ed.Blocks.LineBlockFirst = 3;
  ed.Blocks.LineBlockLast = 4;
  DrawMessageRow(ed);
  EXPECT_EQ(con.At(2, 1), MakeCell(0x0F, 0x91));
  EXPECT_EQ(con.At(2, kWidth - 1), MakeCell(0x0F, 0x32));
}

TEST_F(MessageRow, ColourWalk) {
  struct Case {
    const char* text;
    std::string picture;
  };
  // In these pictures the colour changes at the first non-blank after a comma, so the blank after
  // "a," stays yellow. The last colour then runs to column 80 over the trailing blanks. A second
  // comma moves from red on to cyan.
  const Case cases[] = {
      {"a, b", "a, {2:b" + Spaces(kWidth - 4) + "}|\n"},
      {"a, b, c", "a, {2:b, }{3:c" + Spaces(kWidth - 7) + "}|\n"},
      {"Press a letter, or F#, or enter a number, then Enter.",
       "Press a letter, {2:or F#, }{3:or enter a number, then Enter." + Spaces(kWidth - 53) +
           "}|\n"},
      // Green from the character before "(" on, then red after a comma.
      {" File (x) y", " File{1: (x) y" + Spaces(kWidth - 11) + "}|\n"},
      {"a (b), c", "a{1: (b), }{2:c" + Spaces(kWidth - 8) + "}|\n"},
      // A character right after a comma is text and stays on screen.
      {" Data: 1,5,3", " Data: 1,{2:5,}{3:3" + Spaces(kWidth - 12) + "}|\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Duration 22 leaves the text on the row after the call, as the Durations table shows.
    ShowMessage(ed, LineString(c.text), 22);
    EXPECT_EQ(Walk(), c.picture);
  }
}

TEST_F(MessageRow, MessageStaysInsideItsRow) {
  // A comma in the last column, and a text longer than the row.
  std::string text = std::string(kWidth - 1, 'x') + ",y";
  ShowMessage(ed, LineString(text), 22);
  EXPECT_EQ(RowText(con, 2), std::string(kWidth - 1, 'x') + ",");
  EXPECT_EQ(RowAttributes(con, 3), std::vector<uint8_t>(kWidth, 0x07));
  EXPECT_EQ(RowText(con, 3), Spaces(kWidth));
}

TEST_F(MessageRow, Durations) {
  // waitedMs is the time the console recorded as waited; restored means row 2 shows the idle
  // separator again afterwards.
  struct Case {
    const char* name;
    int duration;
    bool keyPending;
    long long waitedMs;
    bool restored;
  };
  // Durations 0 and 22 leave the text up without waiting. Duration 1 waits the timed-message time,
  // 3000 ms in a fresh editor, unless a key is pending. Duration 30 takes the text down at once,
  // and 1000 waits 15 ms.
  const Case cases[] = {
      {"22 shows and leaves", 22, false, 0, false},
      {"0 shows and leaves", 0, false, 0, false},
      {"timed, no key", 1, false, 3000, true},
      {"timed, a key ends it at once", 1, true, 0, true},
      {"30 restores at once", 30, false, 0, true},
      {"above 30: a share of the timed wait", 1000, false, 15, true},
      {"above 30 with a key pending", 1000, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsole console(kWidth, 6);
    Editor e(console, Build::A);
    e.Screen.ScreenWidth = kWidth;
    e.Screen.ScreenHeight = 6;
    // A pending key ends any wait without time passing.
    if (c.keyPending) console.PushKey(0x00001E61);
    ShowMessage(e, LineString(" Saving "), c.duration);
    EXPECT_EQ(console.WaitedMs(), c.waitedMs);
    EXPECT_EQ(RowText(console, 2, 1, 8) == " Saving ", !c.restored);
    if (c.restored) {
      EXPECT_EQ(console.At(2, 1), MakeCell(0x07, 0x91));
    }
    // The key that ended the wait is left for the caller.
    EXPECT_EQ(console.Pending(), c.keyPending ? 1u : 0u);
  }
}

// TimedMessageMs sets the wait for duration 1: 500 ms here instead of the 3000 seen in Durations.
TEST_F(MessageRow, TimedMessageUsesTheConfiguredTime) {
  ed.Platform.TimedMessageMs = 500;
  ShowMessage(ed, LineString(" String not found."), 1);
  EXPECT_EQ(con.WaitedMs(), 500);
  EXPECT_TRUE(RowIsIdle());
}

// " DOS" is followed by two blanks and 42, all in attribute 0x0C over the first 8 columns. The
// rest of row 2 is in 0x07, and row 3 is cleared.
TEST_F(MessageRow, CountedNotice) {
  for (int row = 1; row <= 6; ++row) con.At(row, 5) = MakeCell(0x1E, 0x41);
  ShowCountedNotice(ed, LineString(" DOS"), 42, 3);
  EXPECT_EQ(RowText(con, 2), " DOS  42" + Spaces(kWidth - 8));
  EXPECT_EQ(RowAttributes(con, 2, 1, 8), std::vector<uint8_t>(8, 0x0C));
  EXPECT_EQ(RowAttributes(con, 2, 9), std::vector<uint8_t>(kWidth - 8, 0x07));
  EXPECT_EQ(RowText(con, 3), Spaces(kWidth));
  // Rows 1 and 4 are not touched, even with a BlankLine longer than a row.
  EXPECT_EQ(con.At(1, 5), MakeCell(0x1E, 0x41));
  EXPECT_EQ(con.At(4, 5), MakeCell(0x1E, 0x41));
}

// With a key already pending, the notice never shows: row 2 holds only blanks and the key stays
// queued.
TEST_F(MessageRow, CountedNoticeStopsAtAPendingKey) {
  con.PushKey(0x00001E61);
  ShowCountedNotice(ed, LineString(" DOS"), 42, 3);
  EXPECT_EQ(RowText(con, 2), Spaces(kWidth));
  EXPECT_EQ(con.Pending(), 1u);
}

}  // namespace
}  // namespace vesk
