// Box blocks and paragraph formatting over wide characters: a box's edge
// that cuts a wide character turns that character into blanks (in the line
// and in what the box takes), so that no half of a character is left and
// every other column stays where it was; a box marked with the cursor on a
// wide character takes it whole; formatting never parts a character from its
// tail or marks.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "base/text_cell.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/session.h"
#include "support/text_fixture.h"
#include "text/paragraph.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

// The text's lines as UTF-8 without trailing blanks, each checked for a head
// without its tail or a tail without its head.
Lines Utf8Lines(const Editor& ed) {
  Lines out;
  for (int n = 1; n <= ed.Text.Lines.Count(); ++n) {
    const LineString line = GetLine(ed, n);
    for (int c = 1; c <= line.Length(); ++c) {
      const int w = CellColumns(line[c]);
      for (int k = 1; k < w; ++k)
        EXPECT_TRUE(IsTailCell(line.CharAt(c + k))) << "line " << n << " column " << c;
      if (IsTailCell(line[c]))
        EXPECT_TRUE(c > 1 && (IsTailCell(line[c - 1]) || CellColumns(line[c - 1]) > 1))
            << "line " << n << " column " << c;
    }
    std::string u;
    AppendCellsAsUtf8(line.Data() + 1, static_cast<size_t>(line.Length()), u);
    u.erase(u.find_last_not_of(' ') + 1);
    out.push_back(u);
  }
  return out;
}
Lines Utf8Lines(Session& s) { return Utf8Lines(s.Ed()); }

LineString Cells(std::string_view utf8) {
  LineString s;
  AppendCellsOfUtf8(utf8, s);
  return s;
}

const std::string kText = "ab日本cd\nx日本yz\n0123456789\nABCDEFGHIJ\n";

TEST(WideBoxes, AnEdgeThatCutsAWideCharacterMakesItBlanks) {
  struct Case {
    const char* Name;
    int FirstLine, LastLine, FirstColumn, LastColumn;  // the box
    int Line, Column;                                  // the cursor
    const char* Keys;
    Lines Want;
  };
  const Case cases[] = {
      {"delete: both edges cut",
       1,
       2,
       4,
       5,
       4,
       1,
       "Alt+G",
       {"ab  cd", "x日yz", "0123456789", "ABCDEFGHIJ"}},
      {"copy: the copy has blanks, the box's lines keep their characters",
       1,
       2,
       1,
       3,
       1,
       1,
       "Alt+C",
       {"ab ab日本cd", "x日x日本yz", "0123456789", "ABCDEFGHIJ"}},
      {"copy into a wide character of a target line",
       3,
       4,
       1,
       2,
       1,
       3,
       "Alt+C",
       {"ab01日本cd", "x AB 本yz", "0123456789", "ABCDEFGHIJ"}},
      {"copy in overwrite mode ending inside a wide character",
       3,
       4,
       1,
       2,
       1,
       2,
       "Ins Alt+C",
       {"a01 本cd", "xAB本yz", "0123456789", "ABCDEFGHIJ"}},
      {"a box from the clipboard file into a wide character of a line",
       3,
       4,
       1,
       2,
       1,
       3,
       "Ctrl+C Ctrl+V",
       {"ab01日本cd", "x AB 本yz", "0123456789", "ABCDEFGHIJ"}},
      {"move", 1, 2, 4, 5, 3, 1, "Alt+M", {"ab  cd", "x日yz", "  0123456789", "本ABCDEFGHIJ"}},
      {"fill", 1, 2, 4, 5, 4, 1, "Alt+F", {"ab ** cd", "x日**yz", "0123456789", "ABCDEFGHIJ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = kText});
    BlockState& b = s.Ed().Blocks;
    b.BoxFirstLine = c.FirstLine;
    b.BoxLastLine = c.LastLine;
    b.BoxFirstColumn = c.FirstColumn;
    b.BoxLastColumn = c.LastColumn;
    s.Ed().Cursor.CurrentLine = c.Line;
    s.Ed().Cursor.CursorColumn = c.Column;
    s.Keys(c.Keys);
    if (std::string_view(c.Keys) == "Alt+F") s.Type("*");
    EXPECT_EQ(Utf8Lines(s), c.Want);
  }
}

// A box marked with the cursor on a wide character ends after its tail.
TEST(WideBoxes, MarkingOnAWideCharacterTakesItWhole) {
  Session s({.Text = kText});
  s.Keys("Right Right Alt+B Right Alt+B");
  EXPECT_EQ(s.Ed().Blocks.BoxFirstColumn, 3);
  EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 6);
  s.Keys("Alt+G");
  EXPECT_EQ(Utf8Lines(s)[0], "abcd");
}

// Formatting measures lines by their columns (a wide character two, a
// character with its marks one) and breaks only between words.
TEST(WideParagraphs, LinesByColumnsBrokenBetweenWords) {
  const std::string words =
      "日本 語の 文章 です。 これは テスト です。 e\u0301té naïve x ab。cdefgh。ijkl xy "
      "日本語日本語日本語";
  for (bool justify : {false, true}) {
    SCOPED_TRACE(justify ? "right-justified" : "not justified");
    const Lines in = {"日本 語の", "文章 です。",         "これは テスト",      "です。 e\u0301té",
                      "naïve x",   "ab。cdefgh。ijkl xy", "日本語日本語日本語", ""};
    test::TextEditor t(Lines(in.size(), ""));
    for (size_t i = 0; i < in.size(); ++i) ReplaceLine(t.Ed, Cells(in[i]), static_cast<int>(i) + 1);
    t.Ed.Text.TabStops[1] = 1;
    ComputeTabStops(t.Ed);
    t.Ed.Text.RightMargin = 20;
    t.Ed.Cursor.CursorColumn = 1;
    if (justify)
      FormatRightJustify(t.Ed);
    else
      FormatNoJustify(t.Ed);
    const Lines lines = Utf8Lines(t.Ed);
    std::string joined;
    for (int n = 1; n < t.Ed.Text.Lines.Count(); ++n) {
      EXPECT_LE(GetLine(t.Ed, n).LastNonBlank(), 20) << lines[static_cast<size_t>(n - 1)];
      if (!joined.empty()) joined += ' ';
      joined += lines[static_cast<size_t>(n - 1)];
    }
    // The same words in the same order, whatever the blanks between them.
    std::string squeezed;
    for (char ch : joined)
      if (ch != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += ch;
    EXPECT_EQ(squeezed, words) << ::testing::PrintToString(lines);
  }
}

// The Russian layout conversion maps Latin letters and leaves every
// character it does not map as it is, wide ones and marks too; in a box too.
TEST(WideLayout, ConversionLeavesWhatItDoesNotMap) {
  struct Case {
    const char* Name;
    const char* Keys;
    Lines Want;
  };
  const Case cases[] = {
      {"a line block to Cyrillic", "Alt+L Shift+F3", {"веи é—€ 日本 e\u0301 ч"}},
      {"and back", "Alt+L Shift+F3 Shift+F4", {"dtb é—€ 日本 e\u0301 x"}},
      {"a box", "End Left Alt+B Home Right Alt+B Shift+F3", {"dеи é—€ 日本 e\u0301 ч"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = "dtb é—€ 日本 e\u0301 x\n"});
    s.Keys(c.Keys);
    EXPECT_EQ(Utf8Lines(s), c.Want);
  }
}

}  // namespace
}  // namespace vesk
