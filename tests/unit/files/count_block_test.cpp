/*
 * Tests the block-sum command on a fixture editor. The first test puts each case's rows inside a
 * rectangular box with text on both sides, runs CountBlock, and checks the console's message row
 * for either the total or the error text. The second test builds cells from Unicode text and
 * compares the value ReadBoxNumber returns, in units of 1/kCountUnits. The third test sets only a
 * line block and expects the no-block message.
 */
#include "files/count_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::FilesEditor;

struct CountCase {
  const char* Name;
  std::vector<std::string> Rows;
  std::string Shown;  // the message row's text, without the trailing blanks
};

// The rows stand in columns 3..12 of their lines, with text around the box.
TEST(CountBlock, TotalsTheNumbersOfTheBox) {
  // In the error cases the message quotes the offending row as it lies in the box, padded with
  // blanks to the box width, and then a bell byte. For example, "1.2.3" in a 10-wide box shows
  // five trailing blanks. The 20-digit row widens the box to 20, so it shows no padding.
  const CountCase cases[] = {
      {"dot and comma fractions", {"12.50", "3,75", "100"}, "Total by the block = 116.25"},
      {"thousands with commas", {"1,234.5"}, "Total by the block = 1234.5"},
      {"thousands with dots", {"1.234,5"}, "Total by the block = 1234.5"},
      {"comma fraction", {"1,5"}, "Total by the block = 1.5"},
      {"words around a number", {"Total: 42 EUR", "words only"}, "Total by the block = 42.0"},
      {"small fractions", {"0.05", "0.01"}, "Total by the block = 0.06"},
      {"a negative number", {"1.5", "-0.7"}, "Total by the block = 0.8"},
      {"negative total", {"-1.5"}, "Total by the block = -1.5"},
      {"whole total shows .0", {"5", "7"}, "Total by the block = 12.0"},
      {"sixth fraction digit ignored", {"0.123456"}, "Total by the block = 0.12345"},
      {"fraction carries", {"0.6", "0.7"}, "Total by the block = 1.3"},
      {"two separators", {"5", "1.2.3"}, std::string(msg::IncorrectData) + "1.2.3     \x07"},
      {"more digits than a total holds",
       {"99999999999999999999"},
       std::string(msg::IncorrectData) + "99999999999999999999\x07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FilesEditor t;
    std::vector<std::string> lines;
    int width = 10;
    // The box is at least 10 columns wide and grows to the longest row, so every row fits. A
    // 20-byte row gives width 20.
    for (const auto& r : c.Rows) width = std::max<int>(width, static_cast<int>(r.size()));
    // Each line reads "x|", then the padded row, then "|9". This puts the row's first byte at
    // column 3, and the 9 after the box must not be added.
    for (const auto& r : c.Rows)
      lines.push_back("x|" + r + std::string(width - r.size(), ' ') + "|9");
    t.SetText(lines);
    BlockState& b = t.Ed.Blocks;
    b.BoxFirstLine = 1;
    b.BoxLastLine = static_cast<int>(lines.size());
    b.BoxFirstColumn = 3;
    // Column 2 + width is the last byte of the padded row, so the box covers exactly columns 3 to
    // 2 + width.
    b.BoxLastColumn = 2 + width;
    CountBlock(t.Ed);
    EXPECT_TRUE(t.Con.Showed(c.Shown));
    // A case that expects a total must also show no error message.
    if (c.Shown.find("Total") == 0) {
      EXPECT_FALSE(t.Con.Showed(msg::IncorrectData));
    }
  }
}

// Characters KOI8-R lacks are read as the other characters around a number
// always were: before its digits passed over, after them the end.
TEST(CountBlock, CharactersBeyondKoi8AroundANumber) {
  struct Case {
    std::u32string Text;
    int64_t Units;  // the number in units of 1/kCountUnits
  };
  // 1250 * kCountUnits / 100 is 12.50 expressed in units. A lone accented letter with no digits
  // reads as 0.
  const Case cases[] = {
      {U"€12,50", 1250 * kCountUnits / 100},
      {U"12,50 €", 1250 * kCountUnits / 100},
      {U"—3", 3 * kCountUnits},
      {U"日本 42 語", 42 * kCountUnits},
      {U"e\u0301 7", 7 * kCountUnits},
      {U"é", 0},
  };
  for (const Case& c : cases) {
    LineString t;
    AppendCellsOfText(c.Text, t);
    EXPECT_EQ(ReadBoxNumber(t), c.Units) << t.Str();
  }
}

TEST(CountBlock, WithoutABoxSaysSo) {
  FilesEditor t;
  t.SetText({"12"});
  // Only the line-block fields are set and the box fields are left as they are, so the command has
  // no box to sum.
  t.Ed.Blocks.LineBlockFirst = t.Ed.Blocks.LineBlockLast = 1;
  CountBlock(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::NoBlock));
}

}  // namespace
}  // namespace vesk
