/*
 * Draws text lines into a 40 by 6 in-memory console and checks the character and attribute of each
 * cell. DrawLine(ed, h, n, row) draws line n shifted by h into one row; DrawWindow fills rows 3
 * onwards from TopLine and leaves rows 1-2 alone; RedrawCurrentLine draws the current line only
 * when it falls in the window; DrawEntry0 writes text into entry 0 and a row. The cases cover
 * trailing and inline colour codes, control bytes in both builds, comments, pointed lines, line
 * and box blocks, the column marker and long lines drawn in place. The fixture turns the marker
 * off, and each line is allocated exactly its own length.
 */
#include "ui/text_window.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/screen_picture.h"

namespace vesk {
namespace {

using namespace std::literals;
using test::PictureOptions;
using test::RowAttributes;
using test::RowPicture;
using test::RowText;

constexpr int kWidth = 40;
constexpr int kHeight = 6;

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

class TextWindow : public ::testing::Test {
 protected:
  MemoryConsole con{kWidth, kHeight};
  Editor ed{con, Build::A};

  void SetUp() override {
    ed.Screen.ScreenWidth = kWidth;
    ed.Screen.ScreenHeight = kHeight;
    ed.Text.Lines.Reserve();
    ed.Text.BlankLine = LineString(Spaces(ed.Text.MinLineAllocation));
    ed.Cursor.ColumnMarker = false;  // tested on its own below
  }

  // Lines stored byte for byte, each allocated exactly as long as given.
  void SetLines(const std::vector<std::string_view>& lines) {
    FreeAllLines(ed);
    for (auto l : lines) ASSERT_TRUE(AppendLoadedLine(ed, LineString(l), 0));
  }
  // Draws the only line into row 3.
  void DrawOne(std::string_view bytes, int h = 0) {
    SetLines({bytes});
    DrawLine(ed, h, 1, 3);
  }
  Cell At(int col, int row = 3) const { return con.At(row, col); }
  uint8_t Attr(int col, int row = 3) const { return CellAttr(con.At(row, col)); }
  // The row as a picture of its first `last` columns.
  std::string Row(int last = kWidth, int row = 3) const {
    return RowPicture(con, row, PictureOptions{.LastColumn = last});
  }
};

// Whole-line colour codes at the end of the text decide the colour of every
// cell of the row; the code bytes themselves do not show.
TEST_F(TextWindow, TrailingLineColour) {
  struct Case {
    const char* name;
    std::string_view bytes;
    uint8_t attr;
    std::string_view text;
  };
  const Case cases[] = {
      {"bg 1 fg 4 then blanks", "text\x01\x04\t   "sv, 0x14, "text"},
      {"fg 1 alone shows as 13", "text\x01\t"sv, 0x0D, "text"},
      {"fg 0 alone is invisible text", "text\x00\t"sv, 0x00, "text"},
      {"NUL after the text", "text\x00"sv, 0x1E, "text"},
      {"NUL among trailing blanks", "text  \x00  "sv, 0x1E, "text"},
      {"blinking background 9", "text\x09\x0E\t"sv, 0x9E, "text"},
      {"the code nearer the text decides", "text\x01\x04\t\x01\x02\t"sv, 0x14, "text"},
      {"code nearer the text beats a NUL", "text\x01\x04\t\x00"sv, 0x14, "text"},
      {"code at the very start of the line", "\x01\x04\t"sv, 0x14, ""},
      {"bg 0 is a background byte too", "ab\x00\x04\t"sv, 0x04, "ab"},
      {"TAB after text is dropped, not a code", "text\t"sv, 0x07, "text"},
      {"all blanks", "     "sv, 0x07, ""},
  };
  // The attribute is background * 16 + foreground: bytes 1 and 4 give 0x14, bytes 9 and 0x0E give
  // 0x9E. The row shows the text before the codes padded with blanks to 40 columns, and every
  // cell, blanks included, takes the line's colour.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawOne(c.bytes);
    EXPECT_EQ(RowText(con, 3), std::string(c.text) + Spaces(kWidth - int(c.text.size())));
    EXPECT_EQ(RowAttributes(con, 3), std::vector<uint8_t>(kWidth, c.attr));
  }
}

TEST_F(TextWindow, TabAtLineStartIsTextNotCode) {
  DrawOne("\t   ");
  // A TAB as the first byte is shown as a cell of its own, so the blanks after it keep the default
  // 0x07.
  EXPECT_EQ(At(1), MakeCell(0x09, 0x09));
  EXPECT_EQ(At(2), MakeCell(0x07, 0x20));
  // A TAB inside the text is a visible cell in both builds.
  DrawOne("a\tb");
  EXPECT_EQ(At(2), MakeCell(0x09, 0x09));
  // Changing the build needs only a redraw of the stored line.
  ed.Variant = Build::B;
  DrawLine(ed, 0, 1, 3);
  EXPECT_EQ(At(2), MakeCell(0x09, 0x09));
}

TEST_F(TextWindow, InlineRunsByCode) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::string picture;  // first 12 columns
  };
  // clang-format off
  const Case cases[] = {
      // Code cells become character 0 in the line colour (shown as blanks).
      {"2: one word", "\x02\x02" "abc def"sv, "  {#02:abc} def   |\n"},
      {"0: to the right edge", "\x00\x02" "abc def"sv, "  {#02:abc def   }|\n"},
      {"31: same as 0", "\x1F\x02" "abc def"sv, "  {#02:abc def   }|\n"},
      {"1: to the last non-blank", "\x01\x04" "ab cd   "sv, "  {#04:ab cd}     |\n"},
      {"with a background byte", "\x02\x04\x01" "abc def"sv, "   {#14:abc} def  |\n"},
      {"colour 1 shows as 13", "\x00\x01" "abc"sv, "  {#0D:abc       }|\n"},
      {"colour bytes that look like codes", "\x00\x01\x02" "abc"sv, "   {#21:abc      }|\n"},
      {"code in mid line", "ab \x02\x05" "cd ef"sv, "ab   {#05:cd} ef  |\n"},
      // The outer word run also covers the inner code's cells (character 0).
      {"word inside a word", "\x02\x03" "x\x02\x04" "y z"sv, "  {#03:x  }{#04:y} z    |\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawOne(c.bytes);
    // In a picture, {#02:abc} means those cells carry attribute 0x02. After the code byte comes
    // the foreground and an optional background: code 2 with bytes 4 and 1 gives 0x14, and code 0
    // with bytes 1 and 2 gives 0x21. Code 1 colours up to the last non-blank and code 2 up to the
    // next blank.
    EXPECT_EQ(Row(12), c.picture);
  }
}

TEST_F(TextWindow, CodeToEdgeColoursTheBlanksToTheRightEdge) {
  DrawOne("\000\002abc def"sv);
  // Code 0 colours columns 3-40, the 38 cells after its two code cells, blanks included, while the
  // code cells stay in the line's default colour.
  EXPECT_EQ(RowAttributes(con, 3, 3), std::vector<uint8_t>(kWidth - 2, 0x02));
  EXPECT_EQ(At(1), MakeCell(0x07, 0x00));
  EXPECT_EQ(At(2), MakeCell(0x07, 0x00));
}

TEST_F(TextWindow, InnerRunKeepsItsColourInsideAnOuterRun) {
  // The pass runs right to left: the inner word is painted first and the
  // outer run does not repaint it.
  DrawOne("\000\002ab \002\004cd ef"sv);
  EXPECT_EQ(Row(14), "  {#02:ab   }{#04:cd}{#02: ef  }|\n");
}

TEST_F(TextWindow, CodeCellsKeepTheirBytesInBuildB) {
  ed.Variant = Build::B;
  DrawOne("\002\004\001abc"sv);
  // Build B shows the code, foreground and background bytes as they are, on 0x07, yet the run
  // still colours the a as 0x14.
  EXPECT_EQ(At(1), MakeCell(0x07, 0x02));
  EXPECT_EQ(At(2), MakeCell(0x07, 0x04));
  EXPECT_EQ(At(3), MakeCell(0x07, 0x01));
  EXPECT_EQ(At(4), MakeCell(0x14, 0x61));
}

// A code byte that is not followed by a colour byte is just a control
// character, also at the very end of the line.
TEST_F(TextWindow, CodeByteWithoutColourIsAControlCell) {
  struct Case {
    const char* name;
    std::string_view bytes;
    int column;
    Cell a;
    Cell b;
  };
  // clang-format off
  const Case cases[] = {
      {"code 2 ends the line", "abc\x02"sv, 4, MakeCell(0x02, 0x02), MakeCell(0x20, 0x02)},
      {"code 1 then text", "\x01" "abc"sv, 1, MakeCell(0x09, 0x01), MakeCell(0x10, 0x01)},
      {"two zero bytes after the code", "\x02\x00\x00" "a"sv, 1, MakeCell(0x02, 0x02), MakeCell(0x20, 0x02)},
      {"code 31 then a blank", "x\x1F y"sv, 2, MakeCell(0x0D, 0x1F), MakeCell(0x74, 0x1F)},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The build is set again on each pass because the previous case left Build B.
    ed.Variant = Build::A;
    DrawOne(c.bytes);
    EXPECT_EQ(At(c.column), c.a);
    ed.Variant = Build::B;
    DrawLine(ed, 0, 1, 3);
    EXPECT_EQ(At(c.column), c.b);
  }
}

TEST_F(TextWindow, ControlCharacterCellsOfEachBuild) {
  // {character, attribute} for bytes 0..31, build A then build B.
  struct Shown {
    uint8_t ch, attr;
  };
  const Shown a[32] = {{0x8D, 0xA0}, {0x01, 0x09}, {0x02, 0x02}, {0x03, 0x30}, {0x04, 0x40},
                       {0x05, 0x50}, {0x06, 0x60}, {0x8D, 0x89}, {0x48, 0xB0}, {0x09, 0x09},
                       {0x0A, 0x0A}, {0x0B, 0x0B}, {0x0C, 0x0C}, {0x0D, 0x0D}, {0x0E, 0x0E},
                       {0x0F, 0x0F}, {0x50, 0xC0}, {0x11, 0x16}, {0x12, 0x25}, {0x13, 0x34},
                       {0x14, 0x43}, {0x15, 0x52}, {0x16, 0x61}, {0x57, 0xD0}, {0x58, 0xE0},
                       {0x19, 0x16}, {0x1A, 0x25}, {0x1B, 0x34}, {0x1C, 0x43}, {0x1D, 0x52},
                       {0x1E, 0x61}, {0x1F, 0x0D}};
  const Shown b[32] = {{0x8D, 0xA0}, {0x01, 0x10}, {0x02, 0x20}, {0x03, 0x34}, {0x04, 0x43},
                       {0x05, 0x52}, {0x06, 0x61}, {0x8D, 0x89}, {0x08, 0x07}, {0x09, 0x09},
                       {0x0A, 0x0A}, {0x0B, 0x0B}, {0x0C, 0x0C}, {0x0D, 0x0D}, {0x0E, 0x0E},
                       {0x0F, 0x0F}, {0x10, 0x07}, {0x11, 0x16}, {0x12, 0x25}, {0x13, 0x34},
                       {0x14, 0x43}, {0x15, 0x52}, {0x16, 0x61}, {0x17, 0x70}, {0x18, 0x07},
                       {0x19, 0x16}, {0x1A, 0x25}, {0x1B, 0x34}, {0x1C, 0x43}, {0x1D, 0x52},
                       {0x1E, 0x61}, {0x1F, 0x74}};
  // Each byte sits between two a's, so it is neither a line start nor trailing, and the table
  // entry at the byte's index is the cell each build must draw.
  for (int byte = 0; byte < 32; ++byte) {
    SCOPED_TRACE(byte);
    std::string line = "a";
    line += static_cast<char>(byte);
    line += 'a';
    ed.Variant = Build::A;
    DrawOne(line);
    EXPECT_EQ(At(2), MakeCell(a[byte].attr, a[byte].ch));
    ed.Variant = Build::B;
    DrawLine(ed, 0, 1, 3);
    EXPECT_EQ(At(2), MakeCell(b[byte].attr, b[byte].ch));
  }
}

TEST_F(TextWindow, ControlCellsIgnoreTheLineColour) {
  DrawOne("a\005b\001\002\t"sv);
  // Bytes 1, 2 and a TAB at the end make the line colour 0x12; the letters take it, while the
  // byte-5 cell keeps its own 0x50.
  EXPECT_EQ(At(1), MakeCell(0x12, 0x61));
  EXPECT_EQ(At(2), MakeCell(0x50, 0x05));
  EXPECT_EQ(At(3), MakeCell(0x12, 0x62));
}

TEST_F(TextWindow, CommentsInSourcesAndPlainText) {
  struct Case {
    const char* name;
    int sourceMode;
    std::string_view bytes;
    std::string picture;  // first 24 columns
  };
  const Case cases[] = {
      {"braces", 2, "x := 1; { note } y := 2", "x := 1; {1:{ note }} y := 2 |\n"},
      {"unclosed brace", 2, "x := 1; { note", "x := 1; {1:{ note" + Spaces(10) + "}|\n"},
      {"slashes", 2, "a := 1; // rest", "a := 1; {1:// rest" + Spaces(9) + "}|\n"},
      {"hash is text in sources", 2, "a # b", "a # b" + Spaces(19) + "|\n"},
      {"hash in plain text", 0, "a # b", "a {1:# b" + Spaces(19) + "}|\n"},
      {"braces and slashes are text in plain text", 0, "a // b {c}",
       "a // b {c}" + Spaces(14) + "|\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ed.Text.SourceMode = static_cast<TextState::Source>(c.sourceMode);
    DrawOne(c.bytes);
    // Legend 1 is 0x03, the comment colour these cases expect. In mode 2 a brace comment stops by
    // its closing brace, and an unclosed one runs to the edge; in mode 0 a # starts a comment to
    // the edge, and {c} is plain text.
    EXPECT_EQ(RowPicture(con, 3, PictureOptions{.LastColumn = 24, .Legend = {{1, 0x03}}}),
              c.picture);
  }
}

TEST_F(TextWindow, CommentColourComesFromTheSetting) {
  ed.Text.CommentColour = 0x0A;
  DrawOne("ab # c");
  // The blank before # stays 0x07; from # to column 40 every cell takes the set colour.
  EXPECT_EQ(Attr(3), 0x07);
  EXPECT_EQ(Attr(4), 0x0A);
  EXPECT_EQ(Attr(kWidth), 0x0A);
}

// Runs and comments that start left of the window still colour what shows.
TEST_F(TextWindow, HiddenLeftPass) {
  struct Case {
    const char* name;
    int sourceMode;
    std::string bytes;
    int h;
    std::string picture;  // first 24 columns
  };
  const std::string e24(24, 'e');
  const std::string far(5000, 'e');
  // clang-format off
  const Case cases[] = {
      {"brace closed in view", 2, "abcd{" + e24 + "}zz", 10,
       "{1:" + std::string(19, 'e') + "}}zz  |\n"},
      {"brace closed out of sight", 2, "abcd{ef}" + e24, 10, std::string(22, 'e') + "  |\n"},
      {"blanks keep the brace open", 2, "{a b c d e}gh", 4, "{1: c d e}}gh" + Spaces(15) + "|\n"},
      {"hash in plain text", 0, "ab#cdef", 5, "{1:ef" + Spaces(22) + "}|\n"},
      {"hash is text in sources", 2, "ab#cdef", 5, "ef" + Spaces(22) + "|\n"},
      {"slashes count in both modes", 0, "ab//cdef", 5, "{1:def" + Spaces(21) + "}|\n"},
      {"word code, no blank before the window", 0, "\x02\x04" "abcdefgh ijk", 4,
       "{2:cdefgh} ijk" + Spaces(14) + "|\n"},
      {"word code, a blank before the window", 0, "\x02\x04" "ab cdefgh", 5,
       "cdefgh" + Spaces(18) + "|\n"},
      {"code 1 up to the last non-blank", 0, "\x01\x04" "abc def   ", 3,
       "{2:bc def}" + Spaces(18) + "|\n"},
      {"code 1 whose text is out of sight", 0, "\x01\x04" "abc", 10, Spaces(24) + "|\n"},
      {"code 0", 0, std::string("\x00\x04" "abc", 5), 3, "{2:bc" + Spaces(22) + "}|\n"},
      // Far out on a long line, thousands of bytes from the window.
      {"hash far out", 0, "ab#" + far + "xyz", 5003, "{1:xyz" + Spaces(21) + "}|\n"},
      {"slashes far out", 0, "//" + far + "cd", 5002, "{1:cd" + Spaces(22) + "}|\n"},
      {"brace far out, closed", 2, "{" + far + "}gh", 5002, "gh" + Spaces(22) + "|\n"},
      {"brace far out, open", 2, "{" + far + "gh}", 5001, "{1:gh}}" + Spaces(21) + "|\n"},
      {"word code far out, no blank", 0, "\x02\x04" + far + "cd ef", 5002,
       "{2:cd} ef" + Spaces(19) + "|\n"},
      {"word code far out, a blank after it", 0, "\x02\x04" "ab " + far + "cd", 5005,
       "cd" + Spaces(22) + "|\n"},
      {"a blank just left of the window", 0, "\x02\x04" + far + " cd", 5003,
       "cd" + Spaces(22) + "|\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ed.Text.SourceMode = static_cast<TextState::Source>(c.sourceMode);
    DrawOne(c.bytes, c.h);
    // In the first case h = 10 puts position 11 in column 1, inside the brace comment opened at
    // position 5, so the e's shown take the comment colour. A word code stops at the first blank:
    // with that blank at position 5 and h = 5, cdefgh shows plain. With the hash at position 3 and
    // h = 5003, xyz lands in column 1, still in the comment.
    EXPECT_EQ(
        RowPicture(con, 3, PictureOptions{.LastColumn = 24, .Legend = {{1, 0x03}, {2, 0x04}}}),
        c.picture);
  }
}

TEST_F(TextWindow, LineBlockHidesCommentsAndPointedColours) {
  ed.Text.SourceMode = TextState::Source::Plain;
  SetLines({"ab # c", "ab # c"});
  ed.Blocks.LineBlockFirst = 1;
  ed.Blocks.LineBlockLast = 1;
  ed.Cursor.PointedLine[2] = 1;
  DrawLine(ed, 0, 1, 3);
  EXPECT_EQ(RowAttributes(con, 3), std::vector<uint8_t>(kWidth, 0x70));
  DrawLine(ed, 0, 2, 4);
  EXPECT_EQ(Attr(1, 4), 0x07);
  EXPECT_EQ(Attr(4, 4), 0x03);
}

TEST_F(TextWindow, PointedLinesColourPlainCellsOnly) {
  ed.Text.SourceMode = TextState::Source::Plain;
  SetLines({"ab # c", "xy"});
  ed.Cursor.PointedLine[1] = 1;
  ed.Cursor.PointedLine[3] = 1;
  ed.Cursor.PointedLine[2] = 2;
  DrawLine(ed, 0, 1, 3);
  DrawLine(ed, 0, 2, 4);
  auto o = PictureOptions{.LastColumn = 8, .Legend = {{1, 0x3F}, {2, 0x2F}, {3, 0x03}}};
  EXPECT_EQ(RowPicture(con, 3, o), "{1:ab }{3:# c  }|\n");  // the highest number wins
  EXPECT_EQ(RowPicture(con, 4, o), "{2:xy      }|\n");
}

TEST_F(TextWindow, BoxColumnsFollowTheShift) {
  SetLines({"0123456789", "0123456789", "0123456789"});
  ed.Blocks.BoxFirstLine = 1;
  ed.Blocks.BoxLastLine = 2;
  ed.Blocks.BoxFirstColumn = 5;
  ed.Blocks.BoxLastColumn = 8;
  for (int n = 1; n <= 3; ++n) DrawLine(ed, 2, n, n + 2);
  auto o = PictureOptions{.LastColumn = 10, .Legend = {{1, 0x70}}};
  EXPECT_EQ(RowPicture(con, 3, o), "23{1:4567}89  |\n");
  EXPECT_EQ(RowPicture(con, 4, o), "23{1:4567}89  |\n");
  EXPECT_EQ(RowPicture(con, 5, o), "23456789  |\n");
  // Partly left of the window, and reaching past the right edge.
  ed.Blocks.BoxFirstColumn = 1;
  ed.Blocks.BoxLastColumn = 300;
  DrawLine(ed, 2, 1, 3);
  // The box is clipped to the row, so all 40 cells turn 0x70.
  EXPECT_EQ(RowAttributes(con, 3), std::vector<uint8_t>(kWidth, 0x70));
}

TEST_F(TextWindow, ColumnMarker) {
  ed.Cursor.ColumnMarker = true;
  ed.Text.SourceMode = TextState::Source::Plain;
  SetLines({"abcdefgh", "ab # cd"});
  ed.Cursor.CursorColumn = 5;
  ed.Cursor.CurrentLine = 1;
  ed.Blocks.BoxFirstLine = ed.Blocks.BoxLastLine = 1;
  ed.Blocks.BoxFirstColumn = ed.Blocks.BoxLastColumn = 7;
  DrawLine(ed, 0, 1, 3);
  DrawLine(ed, 0, 2, 4);
  auto o = PictureOptions{.LastColumn = 8, .Legend = {{1, 0x17}, {2, 0x97}, {3, 0x70}, {4, 0x13}}};
  // The current line: every cell below 16 gets the background bit, the
  // cursor cell also the blink bit; the box cell keeps its colour.
  EXPECT_EQ(RowPicture(con, 3, o), "{1:abcd}{2:e}{1:f}{3:g}{1:h}|\n");
  // Another line: only the cursor column.
  EXPECT_EQ(RowPicture(con, 4, o), "ab {#03:#}{4: }{#03:cd }|\n");
  // With a shift the marker follows the screen column of the cursor.
  ed.Cursor.CurrentLine = 2;
  DrawLine(ed, 3, 1, 3);
  // Shift 3 puts cursor column 5 in screen column 2 and box column 7 in screen column 4.
  EXPECT_EQ(RowPicture(con, 3, o), "d{1:e}f{3:g}h   |\n");
}

TEST_F(TextWindow, ColumnMarkerOutsideTheRowTouchesNothing) {
  ed.Cursor.ColumnMarker = true;
  SetLines({"abc"});
  ed.Cursor.CurrentLine = 1;
  for (int column : {0, -5, kWidth + 1, 300}) {
    SCOPED_TRACE(column);
    con.ClearScreen();
    ed.Cursor.CursorColumn = column;
    DrawLine(ed, 0, 1, 3);
    // The current line still takes the background bit in all 40 cells, but no cell gets the blink
    // bit, and rows 2 and 4 stay as cleared.
    EXPECT_EQ(RowAttributes(con, 3), std::vector<uint8_t>(kWidth, 0x17));
    EXPECT_EQ(RowAttributes(con, 2), std::vector<uint8_t>(kWidth, 0x07));
    EXPECT_EQ(RowAttributes(con, 4), std::vector<uint8_t>(kWidth, 0x07));
  }
}

TEST_F(TextWindow, ShiftShowsTheLineFromPositionHPlusOne) {
  DrawOne("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", 3);
  // h = 3 puts position 4, the character 3, in column 1, and a shift past the line's end leaves
  // the row blank.
  EXPECT_EQ(RowText(con, 3), "3456789abcdefghijklmnopqrstuvwxyzABCDEFG");
  DrawOne("short", 10);
  EXPECT_EQ(RowText(con, 3), Spaces(kWidth));
}

// Lines at the 255-byte limit, full of control bytes, with codes at their
// very start and end: nothing outside the row may change.
TEST_F(TextWindow, ExtremeLinesStayInsideTheRow) {
  const std::string x253(253, 'x');
  const std::string lines[] = {
      std::string(255, '\x01'),
      std::string(255, '\x00'),
      std::string(255, '\x1F'),
      std::string(255, '\x02'),
      std::string(255, '\t'),
      x253 + std::string("\x00\x04", 2),
      x253 + "\x02\x04",
      std::string(254, 'x') + "\x01",
      std::string("\x00\x04\x01", 3) + std::string(252, 'y'),
      std::string(254, '{') + "/",
      std::string(254, '/') + "#",
  };
  for (Build build : {Build::A, Build::B}) {
    ed.Variant = build;
    for (int mode : {0, 2}) {
      ed.Text.SourceMode = static_cast<TextState::Source>(mode);
      for (const auto& line : lines) {
        for (int h : {0, 1, 100, 215, 253, 254, 255, 300}) {
          SCOPED_TRACE(testing::Message() << "h=" << h << " first byte " << int(line[0]));
          con.ClearScreen();
          // The marker is on for even shifts, so every line meets both settings; clearing the
          // screen first lets rows 2 and 4 show any write outside row 3.
          ed.Cursor.ColumnMarker = h % 2 == 0;
          DrawOne(line, h);
          EXPECT_EQ(RowAttributes(con, 2), std::vector<uint8_t>(kWidth, 0x07));
          EXPECT_EQ(RowAttributes(con, 4), std::vector<uint8_t>(kWidth, 0x07));
        }
      }
    }
  }
}

TEST_F(TextWindow, LinesOfControlBytes) {
  // Only the first byte is a code: the others follow a code byte.
  DrawOne(std::string(255, '\x01'));
  EXPECT_EQ(At(1), MakeCell(0x07, 0x00));
  EXPECT_EQ(At(2), MakeCell(0x07, 0x00));
  EXPECT_EQ(At(3), MakeCell(0x07, 0x00));
  // Bytes 1-3 are the code, its foreground and its background, all drawn as character 0; each
  // later byte 1 is a control cell 0x01 on 0x09, as in the build A table.
  for (int x = 4; x <= kWidth; ++x) ASSERT_EQ(At(x), MakeCell(0x09, 0x01)) << x;
  // NULs are trailing bytes: the line keeps its length and turns yellow on blue.
  DrawOne(std::string(255, '\x00'));
  // Each cell matches byte 0's entry in the build A table.
  for (int x = 1; x <= kWidth; ++x) ASSERT_EQ(At(x), MakeCell(0xA0, 0x8D)) << x;
}

TEST_F(TextWindow, CodeAtTheEndOfAFullLine) {
  std::string line = std::string(253, 'x') + std::string("\x00\x04", 2);
  DrawOne(line, 215);  // positions 216..255 in columns 1..40
  EXPECT_EQ(At(38), MakeCell(0x07, 0x78));
  EXPECT_EQ(At(39), MakeCell(0x07, 0x00));
  // At h = 215 column 38 holds position 253, the last x, uncoloured because it comes before the
  // code, and columns 39-40 are the two code bytes. At h = 220 columns 36-40 lie past the text,
  // yet they take the code-0 run's 0x04.
  EXPECT_EQ(At(40), MakeCell(0x07, 0x00));
  DrawOne(line, 220);
  EXPECT_EQ(At(34), MakeCell(0x07, 0x00));
  EXPECT_EQ(At(35), MakeCell(0x07, 0x00));
  EXPECT_EQ(RowAttributes(con, 3, 36), std::vector<uint8_t>(5, 0x04));
}

TEST_F(TextWindow, EntryZeroIsDrawnWithoutCommentsOverlaysOrFlush) {
  ed.Text.SourceMode = TextState::Source::Plain;
  ed.Cursor.ColumnMarker = true;
  ed.Blocks.LineBlockFirst = 0;
  ed.Cursor.PointedLine[1] = 0;
  int flushes = con.Flushes();
  DrawEntry0(ed, LineString("a # b"), 1);
  // Plain mode, the marker, a line block starting at 0 and pointed number 1 at entry 0 are all
  // set, yet row 1 stays 0x07 and nothing is flushed.
  EXPECT_EQ(con.Flushes(), flushes);
  EXPECT_EQ(RowText(con, 1), "a # b" + Spaces(kWidth - 5));
  EXPECT_EQ(RowAttributes(con, 1), std::vector<uint8_t>(kWidth, 0x07));
  // The text stays in entry 0, and DrawLine with n = 0 draws it again.
  EXPECT_EQ(GetLine(ed, 0).Str(), "a # b");
  con.ClearScreen();
  DrawLine(ed, 0, 0, 2);
  EXPECT_EQ(RowText(con, 2), "a # b" + Spaces(kWidth - 5));
  EXPECT_EQ(con.Flushes(), flushes);
}

TEST_F(TextWindow, EntryZeroHoldsAtMost132Characters) {
  MemoryConsole wide(132, 4);
  Editor w(wide, Build::A);
  w.Screen.ScreenWidth = 132;
  w.Screen.ScreenHeight = 4;
  w.Text.Lines.Reserve();
  DrawEntry0(w, LineString(std::string(200, 'z')), 1);
  // A 200-character line is cut to 132 both in entry 0 and on the screen, and row 2 stays blank.
  EXPECT_EQ(GetLine(w, 0).Length(), 132);
  EXPECT_EQ(RowText(wide, 1), std::string(132, 'z'));
  EXPECT_EQ(RowText(wide, 2), std::string(132, ' '));
}

TEST_F(TextWindow, LineBeyondTheTextIsBlank) {
  SetLines({"abc"});
  // The planted cell shows that the row is overwritten rather than skipped.
  con.At(3, 1) = MakeCell(0x1E, 0x41);
  DrawLine(ed, 0, 2, 3);
  EXPECT_EQ(RowAttributes(con, 3), std::vector<uint8_t>(kWidth, 0x07));
  EXPECT_EQ(RowText(con, 3), Spaces(kWidth));
}

TEST_F(TextWindow, DrawLineFlushesOnce) {
  SetLines({"abc"});
  int flushes = con.Flushes();
  DrawLine(ed, 0, 1, 3);
  EXPECT_EQ(con.Flushes(), flushes + 1);
  // One ordinary flush per line, and no forced one.
  EXPECT_EQ(con.ForcedFlushes(), 0);
}

TEST_F(TextWindow, WindowDrawsFromTopLineAndBlanksTheRest) {
  ed.Cursor.ColumnMarker = true;
  SetLines({"one", "two", "three", "four"});
  ed.Cursor.TopLine = 2;
  ed.Cursor.CurrentLine = 3;
  ed.Cursor.CursorColumn = 2;
  // Cells planted in every row show which rows DrawWindow rewrites.
  for (int row = 1; row <= kHeight; ++row) con.At(row, 2) = MakeCell(0x4E, 0x58);
  int flushes = con.Flushes();
  DrawWindow(ed);
  EXPECT_GT(con.Flushes(), flushes);
  auto o = PictureOptions{.FirstRow = 3, .LastColumn = 6, .Legend = {{1, 0x17}, {2, 0x97}}};
  EXPECT_EQ(test::ScreenPicture(con, o),
            "t{1:w}o   |\n"
            "{1:t}{2:h}{1:ree }|\n"
            "f{1:o}ur  |\n"
            "      |\n");
  // Rows 1 and 2 belong to the status line and the message row.
  EXPECT_EQ(con.At(1, 2), MakeCell(0x4E, 0x58));
  EXPECT_EQ(con.At(2, 2), MakeCell(0x4E, 0x58));
}

TEST_F(TextWindow, WindowOfMoreLinesThanRows) {
  std::vector<std::string> text;
  for (int i = 1; i <= 10; ++i) text.push_back("line " + std::to_string(i));
  SetLines({text.begin(), text.end()});
  ed.Cursor.TopLine = 3;
  DrawWindow(ed);
  // With TopLine 3, line r lands in row r because the window begins at row 3.
  for (int row = 3; row <= kHeight; ++row)
    EXPECT_EQ(RowText(con, row, 1, 7), "line " + std::to_string(row) + " ");
}

TEST_F(TextWindow, RedrawCurrentLineOnlyInsideTheWindow) {
  SetLines({"a", "b", "c", "d", "e", "f", "g"});
  ed.Cursor.TopLine = 2;
  ed.Cursor.CurrentLine = 4;
  RedrawCurrentLine(ed);
  EXPECT_EQ(RowText(con, 5, 1, 1), "d");
  con.ClearScreen();
  int flushes = con.Flushes();
  ed.Cursor.CurrentLine = 7;  // row 8: below a 6-row screen
  RedrawCurrentLine(ed);
  ed.Cursor.CurrentLine = 1;  // row 2: above the window
  RedrawCurrentLine(ed);
  EXPECT_EQ(con.Flushes(), flushes);
  // Neither call drew or flushed, so all six rows are still blank.
  EXPECT_EQ(test::ScreenPicture(con), Spaces(kWidth) + "|*6\n");
}

// A long line is drawn where the table keeps it, not from a copy. Drawn so,
// every row must be the one the copy gives: the same line flagged as UTF-8
// (decoded when fetched) is always drawn from a copy.
TEST_F(TextWindow, ALongLineDrawnInPlaceLooksAsItsCopy) {
  const std::string body = [] {
    std::string b;
    // Numbered words build a line of at least 9000 bytes; mid, its first 5000 bytes, places runs,
    // comments and control bytes at the shifts tried below.
    for (int i = 0; b.size() < 9000; ++i) b += "word" + std::to_string(i) + " ";
    return b;
  }();
  const std::string mid = body.substr(0, 5000);
  struct Case {
    std::string name;
    std::string line;
    bool source = false;
    int pointed = 0;
  };
  const std::vector<Case> cases = {
      {"plain", body},
      {"trailing colour code", body + "\x04\x01\t  "},
      {"NULs and blanks at the end", body + std::string("\0\0  ", 4)},
      {"a run by code 1 left of the window", "ab\x01\x05" + body},
      {"a run to a blank by code 2", mid + "\x02\x03" + "xxxxxxxxxxxxxxxxxxxxxx yy" + mid},
      {"a comment left of the window", "# " + body},
      {"a line comment in source", mid + "// " + mid, true},
      {"a brace comment in source", mid + "{ " + mid + " }" + mid, true},
      {"control bytes", mid + "\x07\x1b\x10" + mid},
      {"a pointed line", body, false, 1},
      {"text that ends in a TAB", body + "\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ed.Text.SourceMode = c.source ? TextState::Source::Program : TextState::Source::Plain;
    FreeAllLines(ed);
    ASSERT_TRUE(AppendLoadedLine(ed, c.line, 0, LineEnding::Lf, false));
    ASSERT_TRUE(AppendLoadedLine(ed, c.line, 0, LineEnding::Lf, true));
    ed.Cursor.PointedLine[1] = c.pointed;
    const int length = static_cast<int>(c.line.size());
    // The shifts cover the start, both sides of position 5000 where the spliced parts sit, the
    // last 30 bytes and a point past the end.
    for (int h : {0, 1, 2000, 4999, 5001, length - 30, length - 2, length + 5}) {
      DrawLine(ed, h, 1, 3);
      const std::string inPlace = Row();
      const std::string inPlaceText = RowText(con, 3);
      ed.Cursor.PointedLine[1] = c.pointed == 1 ? 2 : 0;
      DrawLine(ed, h, 2, 3);
      ed.Cursor.PointedLine[1] = c.pointed;
      EXPECT_EQ(inPlace, Row()) << "h " << h;
      EXPECT_EQ(inPlaceText, RowText(con, 3)) << "h " << h;
    }
    // Changed, the line is drawn from its block of cells the same way.
    ed.Cursor.PointedLine[1] = 0;
    TextCell* block = ed.Text.Lines.Block(1);
    // Writing a cell in each line's block makes both lines be drawn from their cells, and the two
    // rows must still match.
    block[1] = 'Z';
    ed.Text.Lines.Block(2)[1] = 'Z';
    DrawLine(ed, 0, 1, 3);
    const std::string changed = Row();
    DrawLine(ed, 0, 2, 3);
    EXPECT_EQ(changed, Row());
  }
}

}  // namespace
}  // namespace vesk
