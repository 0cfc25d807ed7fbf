/*
 * Drives ChoiceBar and DrawBarRow over an in-memory 80-by-6 console. Raw key events are queued
 * with PushKey, ChoiceBar reads them until one ends the bar, and the tests check the ChoiceResult,
 * ChoiceSelection and ChoiceCount it leaves in the editor. Drawing is checked through the
 * console's OnIdle hook, which runs while the bar waits for a key. That lets a test capture rows
 * in mid-dialogue and push the next key. Prepare gives each Editor its screen size, one text line
 * and the file name that the restored status line shows.
 */
#include "ui/choice_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/screen_picture.h"

namespace vesk {
namespace {

using test::PictureOptions;
using test::RowAttributes;
using test::RowPicture;
using test::RowText;

// Raw events of plain keys; ReadKey hands them on unchanged.
constexpr uint32_t kEsc = 0x0000011B;
constexpr uint32_t kEnter = 0x00001C0D;
constexpr uint32_t kF1 = 0x0200FF01;
constexpr uint32_t kF3 = 0x0200FF03;
constexpr uint32_t kF5 = 0x0200FF05;
constexpr uint32_t kF7 = 0x0200FF07;
constexpr uint32_t kF12 = 0x0200FF0C;
constexpr uint32_t kHome = 0x0200FF20;
constexpr uint32_t kEnd = 0x0200FF26;
constexpr uint32_t kLeft = 0x0200FF23;
constexpr uint32_t kRight = 0x0200FF25;
// In the Answers cases, digit 0 answers like Esc, digit 8 lies beyond the seven items and the
// letter matches no item.
constexpr uint32_t kDigit0 = 0x00000B30;
constexpr uint32_t kDigit3 = 0x00000433;
constexpr uint32_t kDigit8 = 0x00000938;
constexpr uint32_t kLetterA = 0x00001E61;

// A title and seven items between bars; the title before the first bar is not counted, so
// ChoiceCount comes out 7.
const LineString kSevenItems(
    " Menu | 1 one | 2 two | 3 three | 4 four | 5 five | 6 six | 7 seven |");

class ChoiceBarTest : public ::testing::Test {
 protected:
  MemoryConsole con{80, 6};
  Editor ed{con, Build::A};

  void SetUp() override { Prepare(ed, 80); }

  // Static so that Answers and the wide-screen test can prepare editors other than the fixture's.
  // ChoiceSelection starts at 1, so Enter with no move answers the first item.
  static void Prepare(Editor& e, int width) {
    e.Screen.ScreenWidth = width;
    e.Screen.ScreenHeight = 6;
    e.Text.Lines.Reserve();
    e.Text.BlankLine = LineString(std::string(254, ' '));
    ASSERT_TRUE(AppendLoadedLine(e, LineString("text"), 254));
    e.Files.FileName = "notes.txt";
    e.Choice.ChoiceSelection = 1;
  }
  // Keys must already be queued, or be pushed from OnIdle, for the bar to end.
  void Open(const LineString& items, const LineString& shortcuts = {}) {
    ChoiceBar(ed, items, shortcuts, kQuestionColours);
  }
};

// Every answer of the table, as raw key events in, ChoiceResult out.
TEST_F(ChoiceBarTest, Answers) {
  // result is the expected ChoiceResult and selection the ChoiceSelection left afterwards. A key
  // that is no item is ignored and reading goes on, so those cases end with a key that does
  // answer.
  struct Case {
    const char* name;
    Build build;
    std::vector<uint32_t> keys;
    int result;
    int selection;
  };
  // Item keys answer without moving the selection, so it stays 1. Enter answers the highlighted
  // item, and the moves wrap at both ends. Each build has Enter forms and a null answer of 80 that
  // the other build ignores.
  const Case cases[] = {
      {"Esc", Build::A, {kEsc}, 0, 1},
      {"Esc B", Build::B, {kEsc}, 0, 1},
      {"0 answers like Esc", Build::A, {kDigit0}, 0, 1},
      {"digit", Build::B, {kDigit3}, 3, 1},
      {"8 is no item; F3 is", Build::A, {kDigit8, kF3}, 3, 1},
      {"F1", Build::B, {kF1}, 1, 1},
      {"F7", Build::A, {kF7}, 7, 1},
      {"F12 is no item", Build::A, {kF12, kEsc}, 0, 1},
      {"a letter is no item", Build::B, {kLetterA, kF5}, 5, 1},
      {"Enter takes the selection", Build::A, {kRight, kRight, kEnter}, 3, 3},
      {"Right on the last item wraps", Build::A, {kEnd, kRight, kEnter}, 1, 1},
      {"Left on the first item wraps", Build::B, {kLeft, kEnter}, 7, 7},
      {"Home", Build::A, {kEnd, kHome, kEnter}, 1, 1},
      {"End", Build::B, {kEnd, kEnter}, 7, 7},
      {"Enter A second form", Build::A, {kRight, 0x30001C0D}, 2, 2},
      {"Enter A second form is nothing in B", Build::B, {kRight, 0x30001C0D, kF5}, 5, 2},
      {"Enter B keypad", Build::B, {kRight, 0x0000E00D}, 2, 2},
      {"Enter B with Alt", Build::B, {kRight, 0x09081F00}, 2, 2},
      {"Enter B with Shift", Build::B, {kRight, 0x0C030CFF}, 2, 2},
      {"B Enter forms are nothing in A",
       Build::A,
       {kRight, 0x0000E00D, 0x09081F00, 0x0C030CFF, kF5},
       5,
       2},
      {"null answer A", Build::A, {0x00000000}, 80, 1},
      {"null answer A, second form", Build::A, {kRight, 0x000011B7}, 80, 2},
      {"no null answer in B", Build::B, {0x00000000, 0x000011B7, kF5}, 5, 1},
  };
  // Each case gets a fresh console and editor, because it needs its own build and an empty key
  // queue.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsole console(80, 6);
    Editor e(console, c.build);
    Prepare(e, 80);
    for (uint32_t key : c.keys) console.PushKey(key);
    ASSERT_NO_THROW(ChoiceBar(e, kSevenItems, LineString(), kQuestionColours));
    EXPECT_EQ(e.Choice.ChoiceResult, c.result);
    EXPECT_EQ(e.Choice.ChoiceSelection, c.selection);
    EXPECT_EQ(e.Choice.ChoiceCount, 7);
    // A Pending() of 0 shows that every queued key was consumed, the ignored ones included.
    EXPECT_EQ(console.Pending(), 0u);
  }
}

TEST_F(ChoiceBarTest, DrawsTitleItemsSelectionAndShortcuts) {
  std::vector<std::string> seen;
  // Runs each time the bar waits. It records rows 1 and 2 and then feeds one key: Right after the
  // first wait, Esc after the second. So seen ends with four pictures.
  con.OnIdle = [&] {
    // In the expected pictures, tag 1 marks the title, 2 the other items and 3 the selected item.
    seen.push_back(RowPicture(
        con, 1, PictureOptions{.LastColumn = 30, .Legend = {{1, 63}, {2, 47}, {3, 95 + 128}}}));
    seen.push_back(RowPicture(con, 2, PictureOptions{.LastColumn = 30, .Legend = {{4, 13}}}));
    con.PushKey(seen.size() < 4 ? kRight : kEsc);
  };
  // Item 2 of two is selected, so the Right fed at the first wait wraps round to item 1.
  ed.Choice.ChoiceSelection = 2;
  Open(LineString(" Title | 1 one | 2 two |"), LineString(" F1 - help"));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "{1: Title }{2:| 1 one }{3:| 2 two |}{2:      }|\n");
  EXPECT_EQ(seen[1], "{4: F1 - help" + std::string(20, ' ') + "}|\n");
  // Right on the last item highlights the first.
  EXPECT_EQ(seen[2], "{1: Title }{3:| 1 one |}{2: 2 two |      }|\n");
  EXPECT_EQ(ed.Choice.ChoiceSelection, 1);
}

// Esc and the null key both end the bar. After either one, the status row shows the file again and
// row 2 is all separator cells.
TEST_F(ChoiceBarTest, RestoresStatusLineAndMessageRow) {
  for (uint32_t key : {kEsc, 0x00000000u}) {
    SCOPED_TRACE(key);
    con.PushKey(key);
    Open(kSevenItems, LineString(" shortcuts"));
    EXPECT_EQ(RowText(con, 1, 1, 31), "notes.txt     KOI8-R line=1    ");
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(con.At(2, col), MakeCell(0x07, 0x91)) << col;
  }
}

TEST_F(ChoiceBarTest, ControlCharactersInItemsKeepTheirColours) {
  std::string items = " Symbol: |";
  // Builds three one-character items (NUL, 5 and 31) after the title; the first item is selected,
  // since ChoiceSelection is 1.
  for (char c : {'\x00', '\x05', '\x1F'}) (items += c) += '|';
  con.OnIdle = [&] {
    // Cells showing characters below 32 keep the row drawing's colours, also
    // in the selected item; a NUL is shown as 0x8D and so takes the bar's.
    EXPECT_EQ(con.At(1, 11), MakeCell((95 + 128), 0x8D));
    EXPECT_EQ(con.At(1, 13), MakeCell(0x50, 0x05));
    EXPECT_EQ(con.At(1, 15), MakeCell(0x0D, 0x1F));
    EXPECT_EQ(con.At(1, 10), MakeCell((95 + 128), '|'));
    EXPECT_EQ(con.At(1, 14), MakeCell(47, '|'));
    con.PushKey(kEsc);
  };
  Open(LineString(items));
  // The count of 3 shows that the NUL item reached the bar and was counted.
  EXPECT_EQ(ed.Choice.ChoiceCount, 3);
}

// A stored selection of 9, past the three items, gives way to item 1, so Enter answers 1.
TEST_F(ChoiceBarTest, SelectionOutsideTheBarStartsAtTheFirstItem) {
  ed.Choice.ChoiceSelection = 9;
  con.PushKey(kEnter);
  Open(LineString(" ? | 1 - yes | 2 - no | 3 or Esc - refusal |"));
  EXPECT_EQ(ed.Choice.ChoiceResult, 1);
}

// DrawBarRow pads the text with blanks to ScreenWidth, here 132 columns, all in attribute 47.
TEST_F(ChoiceBarTest, BarRowUsesTheFullWidthOfAWideScreen) {
  MemoryConsole wide(132, 6);
  Editor e(wide, Build::B);
  Prepare(e, 132);
  DrawBarRow(e, LineString(" Title | 1 one |"), 1, 47);
  EXPECT_EQ(RowAttributes(wide, 1), std::vector<uint8_t>(132, 47));
  EXPECT_EQ(RowText(wide, 1), " Title | 1 one |" + std::string(116, ' '));
}

// A 200-character text is cut at column 80 and only row 2 is written; column 80 of rows 1 and 3
// keeps the marker cell set first.
TEST_F(ChoiceBarTest, BarRowLeavesOtherRowsAlone) {
  for (int row = 1; row <= 6; ++row) con.At(row, 80) = MakeCell(0x1E, 0x41);
  DrawBarRow(ed, LineString(std::string(200, 'w')), 2, 47);
  EXPECT_EQ(RowText(con, 2), std::string(80, 'w'));
  EXPECT_EQ(con.At(1, 80), MakeCell(0x1E, 0x41));
  EXPECT_EQ(con.At(3, 80), MakeCell(0x1E, 0x41));
}

}  // namespace
}  // namespace vesk
