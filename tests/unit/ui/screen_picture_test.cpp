/*
 * Checks the text picture of a console: a run of cells sharing an attribute is wrapped in braces
 * with its legend number or hex attribute, each row ends in a bar, a caret marks the cursor in its
 * row, and identical rows collapse into a count such as *3.
 */
#include "support/screen_picture.h"

#include <gtest/gtest.h>

#include "platform/memory_console.h"

namespace vesk::test {
namespace {

TEST(ScreenPicture, RunsLegendCursorAndRepeats) {
  MemoryConsole con(6, 5);
  con.At(1, 2) = MakeCell(0x70, 0x41);  // in the legend
  con.At(1, 3) = MakeCell(0x70, 0x42);
  con.At(1, 4) = MakeCell(0x1E, 0x43);  // not in the legend: hex
  con.At(2, 1) = MakeCell(0x07, 0xC1);  // KOI8-R letter
  con.At(2, 2) = MakeCell(0x07, 0x01);  // control byte: its glyph
  PictureOptions o{.Legend = {{1, 0x70}}, .CursorRow = 2, .CursorColumn = 3};
  EXPECT_EQ(ScreenPicture(con, o),
            " {1:AB}{#1E:C}  |\n"
            "\xD0\xB0\xE2\x98\xBA^    |\n"
            "      |*3\n");
  EXPECT_EQ(RowText(con, 1, 2, 4), "ABC");
  EXPECT_EQ(RowAttributes(con, 1, 3, 4), (std::vector<uint8_t>{0x70, 0x1E}));
}

TEST(ScreenPicture, PlainAttributeAndCharactersOnly) {
  MemoryConsole con(4, 1);
  con.At(1, 1) = MakeCell(0x0E, 0x61);
  con.At(1, 2) = MakeCell(0x07, 0x62);
  // Cells in the Plain attribute show bare, and Attributes = false prints the characters only.
  EXPECT_EQ(ScreenPicture(con, PictureOptions{.Plain = 0x0E}), "a{#07:b  }|\n");
  EXPECT_EQ(ScreenPicture(con, PictureOptions{.Attributes = false}), "ab  |\n");
}

}  // namespace
}  // namespace vesk::test
