/*
 * Drives the colours command with scripted keys on a one-line text and checks the code bytes it
 * writes into the line, the cursor column afterwards, and the Modified flag. Colourer sets up a
 * fresh editor holding one line, and Run queues the whole script before calling ColoursCommand
 * once, so every answer must already be waiting when the command reads its keys. The last test
 * draws the coloured line and checks the attributes of the screen cells.
 */
#include "text/colouring_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/line_table.h"
#include "support/fresh_editor.h"
#include "ui/text_window.h"

namespace vesk {
namespace {

using namespace std::literals;

// These codes are pushed when a script names Enter, Esc or F5.
constexpr uint32_t kEnter = 0x00001C0D;
constexpr uint32_t kEsc = 0x0000011B;
constexpr uint32_t kF5 = 0x0200FF05;

// A key script: characters are typed, the names Enter, Esc and F5 pressed.
struct Colourer : test::FreshEditor {
  Colourer(const std::string& line, int column) {
    Ed.Text.BlankLine = LineString(std::string(254, ' '));
    Ed.Text.TabStops[1] = 1;
    Ed.Cursor.ColumnMarker = false;
    SetText({line}, 254);
    Ed.Cursor.CurrentLine = 1;
    Ed.Cursor.CursorColumn = column;
  }
  // Any entry that is not Enter, Esc or F5 is typed as characters. ColoursCommand runs only after
  // every key is queued.
  void Run(const std::vector<std::string>& keys) {
    for (const auto& k : keys) {
      if (k == "Enter")
        Con.PushKey(kEnter);
      else if (k == "Esc")
        Con.PushKey(kEsc);
      else if (k == "F5")
        Con.PushKey(kF5);
      else
        Con.Type(k);
    }
    ColoursCommand(Ed);
  }
  std::string Line() const { return test::TextLine(Ed, 1); }
};

struct ColourCase {
  const char* Name;
  std::string Line;
  int Column;
  std::vector<std::string> Keys;
  std::string Want;
  int CursorAfter;
};

TEST(Colours, InsertsTheCodeBytes) {
  // In "alpha  beta" the blanks sit at columns 6..7, so the word case writes its two code bytes in
  // their place and the cursor stays at column 8. A symbol case inserts one byte at the cursor and
  // moves it from column 2 to 3. The refusal and Esc cases leave the line as it was.
  const ColourCase cases[] = {
      {"word, red on black, in place of two blanks",
       "alpha  beta",
       8,
       {"2", "4", "Enter", "1"},
       "alpha\x02\x04"
       "beta",
       8},
      {"word with a background moves it one column",
       "alpha  beta",
       8,
       {"2", "4", "1", "1"},
       "alpha\x02\x04\x01"
       "beta",
       8},
      {"word from inside the word",
       "alpha  beta",
       10,
       {"2", "4", "Enter", "1"},
       "alpha\x02\x04"
       "beta",
       10},
      {"line, yellow on blue, blinking", "text", 2, {"3", ">", "1", "2"}, "text\x09\x0e\t", 2},
      {"line coloured twice keeps both",
       "text\x01\t",
       1,
       {"3", "2", "Enter", "1"},
       "text\x02\t\x01\t",
       1},
      {"to the end of line without blanks shifts the rest",
       "abcdef",
       4,
       {"4", "2", "Enter", "1"},
       "abc\0\x02"
       "def"s,
       4},
      {"to the last non-blank",
       "x  abc",
       4,
       {"5", "3", "Enter", "1"},
       "x\x01\x03"
       "abc",
       4},
      {"symbol NUL with Enter on the first item", "ab", 2, {"1", "Enter"}, "a\0b"s, 3},
      {"symbol by F5",
       "ab",
       2,
       {"1", "F5"},
       "a\x05"
       "b",
       3},
      {"symbol by a letter",
       "ab",
       2,
       {"1", "A"},
       "a\x11"
       "b",
       3},
      {"refusal in the blink question", "alpha  beta", 8, {"2", "4", "1", "3"}, "alpha  beta", 8},
      {"Esc in the foreground bar goes back, Esc leaves", "ab", 1, {"2", "Esc", "Esc"}, "ab", 1},
      {"Esc in the symbol bar goes back", "ab", 1, {"1", "Esc", "Esc"}, "ab", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Colourer t(c.Line, c.Column);
    t.Run(c.Keys);
    EXPECT_EQ(t.Line(), c.Want);
    EXPECT_EQ(t.Ed.Cursor.CursorColumn, c.CursorAfter);
    // Modified must be set exactly when the line changed.
    EXPECT_EQ(t.Ed.Text.Modified, c.Want != c.Line);
  }
}

TEST(Colours, EscReopensTheColoursBarOnTheModesItem) {
  Colourer t("ab", 1);
  t.Run({"4", "Esc", "Enter", "7", "Enter", "1"});  // Enter now means item 4
  EXPECT_EQ(t.Line(), "\0\x07"s + "ab");
}

TEST(Colours, TheCodesColourTheText) {
  Colourer word("alpha  beta", 8);
  word.Run({"2", "4", "Enter", "1"});
  DrawLine(word.Ed, 0, 1, 3);
  // The word "beta" at columns 8..11 carries attribute 0x04, while column 1, outside the coloured
  // word, keeps 0x07.
  for (int col = 8; col <= 11; ++col) EXPECT_EQ(CellAttr(word.Con.At(3, col)), 0x04) << col;
  EXPECT_EQ(CellAttr(word.Con.At(3, 1)), 0x07);

  Colourer line("text", 1);
  line.Run({"3", ">", "1", "2"});
  DrawLine(line.Ed, 0, 1, 3);
  // Both the first and the last character of "text" carry the line's colour.
  EXPECT_EQ(line.Con.At(3, 1), MakeCell(0x9E, 0x00) | 't');
  EXPECT_EQ(line.Con.At(3, 4), MakeCell(0x9E, 0x00) | 't');
}

}  // namespace
}  // namespace vesk
