/*
 * Draws the status line into row 1 of an in-memory console and checks each field by its columns:
 * the file name with a code page, the line, the column, the size, free memory, the character under
 * the cursor and the indicator cells from column 76. The fixture sizes the screen and line table
 * before each test. SetLines replaces the text and SetFreeK sets free memory through the memory
 * limit, so a test calls them before DrawStatusLine.
 */
#include "ui/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/screen_picture.h"

namespace vesk {
namespace {

using test::RowAttributes;
using test::RowText;

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

class StatusLine : public ::testing::Test {
 protected:
  MemoryConsole con{80, 6};
  Editor ed{con, Build::A};

  void SetUp() override { Prepare(ed, 80); }

  static void Prepare(Editor& e, int width) {
    e.Screen.ScreenWidth = width;
    e.Screen.ScreenHeight = 6;
    e.Text.Lines.Reserve();
    e.Text.BlankLine = LineString(Spaces(254));
  }
  void SetLines(int count, std::string_view text, int allocation = 254) {
    FreeAllLines(ed);
    for (int i = 0; i < count; ++i) ASSERT_TRUE(AppendLoadedLine(ed, LineString(text), allocation));
  }
  // Leaves exactly `kilobytes` K (and a few bytes) of free memory.
  void SetFreeK(size_t kilobytes) {
    // The extra 1023 bytes keep the count just under the next K: SetFreeK(100) leaves 100 * 1024 +
    // 1023 = 103423 bytes, shown as memory=100K.
    ed.Memory.SetLimit(ed.Memory.Used() + kilobytes * 1024 + 1023);
  }
  uint8_t Attr(int col) const { return CellAttr(con.At(1, col)); }
};

TEST_F(StatusLine, FieldsInTheirColumns) {
  SetLines(120, "abcdefghijklmno");
  ed.Files.FileName = "notes.txt";
  ed.Cursor.CurrentLine = 5;
  ed.Cursor.CursorColumn = 12;
  SetFreeK(100);
  DrawStatusLine(ed);
  EXPECT_EQ(RowText(con, 1), "notes.txt" + Spaces(5) + "KOI8-R " + "line=5    " + "column=12  " +
                                 "size=120  " + "memory=100K  " + "'l'=6C" + "/108 " + "123 ");
}

TEST_F(StatusLine, NumbersKeepTheirFieldsOrWidenThem) {
  SetLines(3, "x");
  struct Case {
    size_t freeK;
    int column;
    std::string memory;       // columns 53-65
    std::string columnField;  // ending at column 42
  };
  // Free memory stays in K up to four digits in these cases; 12345K shows as 12 M and 10000 * 1024
  // K as 9 G, both rounded down. A column number past four digits widens its field leftwards,
  // still ending at column 42.
  const Case cases[] = {
      {0, 1, "memory=0  K  ", "column=1   "},
      {5, 99, "memory=5  K  ", "column=99  "},
      {99, 100, "memory=99 K  ", "column=100 "},
      {123, 1234, "memory=123K  ", "column=1234"},
      {1234, 1234, "memory=1234K ", "column=1234"},
      {12345, 12345, "memory=12 M  ", "column=12345 "},
      {9999 * 1024 + 1023, 123456789, "memory=9999M ", "column=123456789 "},
      {size_t{10000} * 1024, 1, "memory=9  G  ", "column=1   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    SetFreeK(c.freeK);
    ed.Cursor.CursorColumn = c.column;
    ed.Cursor.ColumnMarker = false;
    DrawStatusLine(ed);
    EXPECT_EQ(RowText(con, 1, 53, 65), c.memory);
    EXPECT_EQ(RowText(con, 1, 43 - static_cast<int>(c.columnField.size()), 42), c.columnField);
    EXPECT_EQ(RowText(con, 1, 66, 66), "'");
  }
  ed.Cursor.CurrentLine = 24575;
  DrawStatusLine(ed);
  // A five-digit line number fills all ten columns 22-31, and the column field still starts at 32.
  EXPECT_EQ(RowText(con, 1, 22, 31), "line=24575");
  EXPECT_EQ(RowText(con, 1, 32, 33), "co");
  // Nine digits push the name aside, never into the next field.
  ed.Files.FileName = "name";
  ed.Cursor.CurrentLine = 123456789;
  ed.Cursor.CursorColumn = 1;
  DrawStatusLine(ed);
  // line=123456789 takes 14 columns, 17-30, and column 31 stays blank.
  EXPECT_EQ(RowText(con, 1, 1, 42), "name    KOI8-R  line=123456789 column=1   ");
  // A name that would meet a widened field keeps a blank before it.
  ed.Files.FileName = "/tmp/man/many-more.txt";
  ed.Cursor.CurrentLine = 299978;
  DrawStatusLine(ed);
  // The 22-character name would run into line=299978 at 20-30, so it gets columns 1-18 and a
  // blank: '<' and its last 17 characters, with no code page.
  EXPECT_EQ(RowText(con, 1, 1, 30), "<man/many-more.txt line=299978");
}

TEST_F(StatusLine, FileNameTakesTwentyOneColumnsAndALongOneShowsItsEnd) {
  SetLines(1, "x");
  ed.Files.FileName = std::string(21, 'n');
  DrawStatusLine(ed);
  EXPECT_EQ(RowText(con, 1, 1, 22), std::string(21, 'n') + "l");
  ed.Files.FileName = std::string(30, 'd') + "/file.txt";
  DrawStatusLine(ed);
  // A 39-character name keeps its last 20 characters after the '<': eleven d's and /file.txt.
  EXPECT_EQ(RowText(con, 1, 1, 22), "<" + std::string(11, 'd') + "/file.txtl");
  ed.Files.FileName.clear();
  DrawStatusLine(ed);
  EXPECT_EQ(RowText(con, 1, 1, 22), Spaces(14) + "KOI8-R l");
}

// The name is read in the locale's encoding, a column a cell: a UTF-8 name
// shows its characters under a UTF-8 locale (a wide one in two columns, one
// cut by the '<' left out whole), and its bytes as KOI8-R under another.
TEST_F(StatusLine, FileNameInTheLocalesEncoding) {
  SetLines(1, "x");
  struct Case {
    bool Utf8;
    std::string Name;
    std::string Shown;  // columns 1-21
  };
  // The last two names take 24 and 25 columns. In the first the last 20 columns hold eight wide
  // characters and .txt; in the second the cut falls inside 語, so it is left out and a blank fills
  // column 21.
  const Case cases[] = {
      {true, "Привет.txt", "Привет.txt    KOI8-R "},
      {false, "\xf0\xd2\xc9\xd7\xc5\xd4.txt", "Привет.txt    KOI8-R "},
      {true, "日本語.txt", "日本語.txt    KOI8-R "},
      {true, "日本語の名前です長い.txt", "<語の名前です長い.txt"},
      {true, "日本語の名前です長い.txtx", "<の名前です長い.txtx "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ed.Startup.LocaleUtf8 = c.Utf8;
    ed.Files.FileName = c.Name;
    DrawStatusLine(ed);
    std::string shown;
    for (int col = 1; col <= 21; ++col) {
      const TextCell cell = CellChar(con.At(1, col));
      AppendCellsAsUtf8(&cell, 1, shown);
    }
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(RowText(con, 1, 22, 27), "line=1");
  }
}

// The file's encoding stands at the end of the name's room when the name
// leaves room for it.
TEST_F(StatusLine, TheFilesEncoding) {
  SetLines(1, "x");
  using CP = FileState::CodePage;
  struct Case {
    CP Page;
    std::string Name;
    std::string Shown;  // columns 1-22
  };
  // The code page ends at column 20 with column 21 blank. A 14-character name still leaves a blank
  // before UTF-8 at 16-20; a 15-character name would touch it, so the code page is left out.
  const Case cases[] = {
      {CP::KOI8, "a.txt", "a.txt         KOI8-R l"},
      {CP::ASCII, "a.txt", "a.txt            866 l"},
      {CP::ANSI, "a.txt", "a.txt           1251 l"},
      {CP::UTF8, "a.txt", "a.txt          UTF-8 l"},
      {CP::UTF8, "fourteen-c.txt", "fourteen-c.txt UTF-8 l"},
      {CP::UTF8, "fifteen-ch.txt1", "fifteen-ch.txt1      l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown);
    ed.Files.FileCodePage = c.Page;
    ed.Files.FileName = c.Name;
    DrawStatusLine(ed);
    EXPECT_EQ(RowText(con, 1, 1, 22), c.Shown);
  }
}

TEST_F(StatusLine, CharacterUnderTheCursor) {
  struct Case {
    const char* name;
    std::string_view line;
    int allocation;
    int column;
    std::string shown;  // columns 66-76
  };
  // A column past the line's allocation, or past its text inside the allocation, shows a blank, 20
  // in hex and 32 in decimal.
  const Case cases[] = {
      {"a letter", "abc", 3, 3, "'c'=63/99  "},
      {"past the allocation", "abc", 3, 4, "' '=20/32  "},
      {"past the text, inside the allocation", "abc", 254, 100, "' '=20/32  "},
      {"a KOI8-R letter", std::string_view("\xC1", 1), 1, 1, "'\xD0\xB0'=C1/193 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLines(1, c.line, c.allocation);
    ed.Cursor.CursorColumn = c.column;
    DrawStatusLine(ed);
    EXPECT_EQ(RowText(con, 1, 66, 76), c.shown);
  }
}

TEST_F(StatusLine, ControlCharacterUnderTheCursorShowsItsCell) {
  SetLines(1, "a\001b");
  ed.Cursor.CursorColumn = 2;
  // Insert mode changes column 67's attribute, as Indicators shows, so it is off here to compare
  // the whole cell.
  ed.Typing.InsertMode = false;
  DrawStatusLine(ed);
  EXPECT_EQ(con.At(1, 67), MakeCell(0x07, 0x01));
  EXPECT_EQ(RowText(con, 1, 68, 76), "'=01/1   ");
}

TEST_F(StatusLine, Indicators) {
  SetLines(10, "text");
  ed.Cursor.CurrentLine = 4;
  ed.Cursor.CursorColumn = 12;
  ed.Cursor.HorizontalShift = 5;
  ed.Cursor.PointedLine[1] = 7;
  ed.Cursor.PointedLine[2] = 4;
  ed.Cursor.PointedLine[3] = 0;
  ed.Typing.RussianLayout = true;
  ed.Typing.InsertMode = true;
  ed.Blocks.LineBlockFirst = 2;
  ed.Blocks.LineBlockLast = 3;
  DrawStatusLine(ed);
  EXPECT_EQ(con.At(1, 76), MakeCell(0x70, 0x52));  // "R"
  EXPECT_EQ(Attr(67), 0x70);
  EXPECT_EQ(con.At(1, 77), MakeCell(0x07, 0x31));
  EXPECT_EQ(con.At(1, 78), MakeCell(0x4B, 0x32));
  EXPECT_EQ(con.At(1, 79), MakeCell(0x00, 0x33));  // unset: invisible
  EXPECT_EQ(con.At(1, 80), MakeCell(0x70, 0x20));
  EXPECT_EQ(Attr(7), 0xF0);  // above the cursor: column 12 - 5
  // Every other cell is grey on black.
  for (int col : {1, 6, 8, 66, 68, 75}) EXPECT_EQ(Attr(col), 0x07) << col;

  ed.Typing.RussianLayout = false;
  ed.Typing.InsertMode = false;
  ed.Cursor.CurrentLine = 7;
  ed.Cursor.ColumnMarker = false;
  ed.Blocks.LineBlockFirst = ed.Blocks.LineBlockLast = 0;
  DrawStatusLine(ed);
  EXPECT_EQ(con.At(1, 76), MakeCell(0x07, 0x20));
  EXPECT_EQ(Attr(67), 0x07);
  // With the current line now 7, pointed number 1 takes 0x4B and number 2 goes back to 0x07.
  EXPECT_EQ(con.At(1, 77), MakeCell(0x4B, 0x31));
  EXPECT_EQ(con.At(1, 78), MakeCell(0x07, 0x32));
  EXPECT_EQ(Attr(80), 0x07);
  EXPECT_EQ(Attr(7), 0x07);

  ed.Blocks.BoxFirstLine = ed.Blocks.BoxLastLine = 9;
  DrawStatusLine(ed);
  EXPECT_EQ(Attr(80), 0x70);
}

TEST_F(StatusLine, WideScreenIsBlankPastColumn80) {
  MemoryConsole wide(132, 6);
  Editor e(wide, Build::B);
  Prepare(e, 132);
  ASSERT_TRUE(AppendLoadedLine(e, LineString("x"), 254));
  e.Cursor.ColumnMarker = false;
  DrawStatusLine(e);
  // The fields stay in columns 1-80, and the 52 columns beyond are blank on 0x07.
  EXPECT_EQ(RowText(wide, 1, 81), Spaces(52));
  EXPECT_EQ(RowAttributes(wide, 1, 81), std::vector<uint8_t>(52, 0x07));
  EXPECT_EQ(RowText(wide, 1, 77, 80), "123 ");
}

TEST_F(StatusLine, NarrowScreenStaysInRowOne) {
  MemoryConsole narrow(40, 6);
  Editor e(narrow, Build::A);
  Prepare(e, 40);
  ASSERT_TRUE(AppendLoadedLine(e, LineString("x"), 254));
  e.Cursor.CursorColumn = 70;
  e.Typing.RussianLayout = true;
  e.Blocks.LineBlockFirst = e.Blocks.LineBlockLast = 1;
  // Even with the cursor column at 70 and the layout and block indicators on, a 40-column status
  // line never spills into row 2.
  DrawStatusLine(e);
  EXPECT_EQ(RowText(narrow, 1, 22, 27), "line=1");
  EXPECT_EQ(RowText(narrow, 2), Spaces(40));
  EXPECT_EQ(RowAttributes(narrow, 2), std::vector<uint8_t>(40, 0x07));
}

TEST_F(StatusLine, Flushes) {
  SetLines(1, "x");
  int flushes = con.Flushes();
  DrawStatusLine(ed);
  EXPECT_EQ(con.Flushes(), flushes + 1);
}

}  // namespace
}  // namespace vesk
