// Keyword keys and special characters. In program sources a group of Ctrl
// and Alt keys types keywords; elsewhere most of them type their control
// character, and a few do something handier (right-align, mark all, format).

#include "app/keywords.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/help.h"
#include "app/menus.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "text/box_extend.h"
#include "text/line_editing.h"
#include "text/paragraph.h"
#include "text/typing.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"
#include "ui/program_exit.h"

namespace vesk {

namespace {

using C = Continuation;

// What a keyword key does outside program sources.
enum class Other { Char, Text, RightAlign, MarkAll, Format, Nothing };

struct Keyword {
  std::string_view Source;  // typed in program sources
  bool BackThree;           // then the cursor goes back between the parentheses
  Other Elsewhere;
  uint8_t Char = 0;            // Other::Char
  std::string_view Text = {};  // Other::Text
};

constexpr Keyword kKeywords[] = {
    {"Writeln(); ", true, Other::Char, 0x17},  // 0 Ctrl+W
    {"else ", false, Other::Char, 0x05},       // 1 Ctrl+E
    {"Readln(); ", true, Other::RightAlign},   // 2 Ctrl+R
    {"then ", false, Other::Text, 0, "the "},  // 3 Ctrl+T
    {"Until ", false, Other::Char, 0x15},      // 4 Ctrl+U
    {"Repeat ", false, Other::Char, 0x10},     // 5 Ctrl+P
    {"Absolute ", false, Other::MarkAll},      // 6 Ctrl+A
    {"Assign(); ", true, Other::Char, 0x13},   // 7 Ctrl+S
    {"debug(); ", true, Other::Char, 0x04},    // 8 Ctrl+D
    {"Function ", false, Other::Format},       // 9 Ctrl+F
    {"Goto ", false, Other::Char, 0x07},       // 10 Ctrl+G
    {"Procedure ", false, Other::Char, 0x0A},  // 11 Ctrl+J
    {"Begin ", false, Other::Char, 0x02},      // 12 Ctrl+B
    {"End; ", false, Other::Text, 0, "and "},  // 13 Ctrl+N
    {"String", false, Other::Nothing},         // 14 Alt+T
    {"Integer", false, Other::Char, 0x09},     // 15 Alt+I
    {"(* ", false, Other::Char, 0x1B},         // 16 Alt+[
    {" *) ", false, Other::Char, 0x1D},        // 17 Ctrl+]
    {"While ", false, Other::Char, 0x08},      // 18 Alt+H
    {" := ", false, Other::Char, ' '},         // 19 Ctrl+Space, Alt+Space
};

// Ctrl+R outside sources: the line's text moves right so that it ends at
// the standard line length; too long a line types the control character.
C RightAlign(Editor& ed) {
  const int allocation = ed.Text.MinLineAllocation;
  const int t = allocation - TextLength(GetLine(ed, ed.Cursor.CurrentLine)) + 1;
  if (allocation > 132 || t < 1) return TypeCharacter(ed, 0x12);
  const bool insert = ed.Typing.InsertMode;
  ed.Typing.InsertMode = true;
  JustifyToCursor(ed, t);
  ed.Typing.InsertMode = insert;
  return C::AfterCommand;
}

// Ctrl+A outside sources: the whole text becomes the line block.
C MarkAll(Editor& ed) {
  const int line = ed.Cursor.CurrentLine;
  ed.Cursor.CurrentLine = 1;
  ExtendLineBlock(ed);
  ed.Cursor.CurrentLine = ed.Text.LineCount;
  ExtendLineBlock(ed);
  ed.Cursor.CurrentLine = line;
  return C::AfterCommand;
}

C InsertKeyword(Editor& ed, const Keyword& k) {
  if (ed.Text.SourceMode == 2) {
    C c = InsertString(ed, LineString(k.Source));
    if (!k.BackThree) return c;
    ed.Cursor.CursorColumn = std::max(1, ed.Cursor.CursorColumn - 3);
    return C::Redraw;
  }
  switch (k.Elsewhere) {
    case Other::Char:
      return TypeCharacter(ed, k.Char);
    case Other::Text:
      return InsertString(ed, LineString(k.Text));
    case Other::RightAlign:
      return RightAlign(ed);
    case Other::MarkAll:
      return MarkAll(ed);
    case Other::Format:
      return FormatNoJustify(ed);
    case Other::Nothing:
      break;
  }
  return C::AfterCommand;
}

template <size_t I>
C KeywordKey(Editor& ed) {
  return InsertKeyword(ed, kKeywords[I]);
}

C TypeBackslash(Editor& ed) { return TypeCharacter(ed, '\\'); }

const DispatchRow kRows[] = {
    {"F10", "Menus", 0x0200FF0A, 0x0200FF0A, MainMenu},
    {"F1", "Help", 0x0200FF01, 0x0200FF01, Help},
    // Alt+H is help in the second program; the first one sees help only in
    // the folded form, its one-press Alt+H being the While keyword.
    {"Alt+H (help)", "Help", 0x11112300, 0x08082300, Help},
    {"Ctrl+Q", "Type a character by its code or letter", 0x00001011, 0x00041011, LiteralEntry},
    {"Alt+Ctrl+Tab", "Type the code of the next key", 0x00080FFF, 0x0D0C1197, TypeKeyCode},
    {"Ctrl+\\", "Type a backslash", 0x00002B1C, 0x00042B1C, TypeBackslash},
    {"Esc-=", "Draw boxes with the digit keys, on or off", 0x00080DFF, kNoEvent, ToggleDrawingMode},
    {"Ctrl+Alt+BackSpace", "Leave at once, saving nothing", 0x0000004D, 0x0D0C0E08, EmergencyExit},

    // Keywords in program sources.
    {"Ctrl+W", "Writeln(); or the character 0x17", 0x00001117, 0x00041117, KeywordKey<0>},
    {"Ctrl+E", "else or the character 0x05", 0x00001205, 0x00041205, KeywordKey<1>},
    {"Ctrl+R", "Readln(); or right-align the line", 0x00001312, 0x00041312, KeywordKey<2>},
    {"Ctrl+T", "then, or the word the", 0x00001414, 0x00041414, KeywordKey<3>},
    {"Ctrl+U", "Until or the character 0x15", 0x00001615, 0x00041615, KeywordKey<4>},
    {"Ctrl+P", "Repeat or the character 0x10", 0x00001910, 0x00041910, KeywordKey<5>},
    {"Ctrl+A", "Absolute, or mark the whole text", 0x00001E01, 0x00041E01, KeywordKey<6>},
    {"Ctrl+S", "Assign(); or the character 0x13", 0x00001F13, 0x00041F13, KeywordKey<7>},
    {"Ctrl+D", "debug(); or the character 0x04", 0x00002004, 0x00042004, KeywordKey<8>},
    {"Ctrl+F", "Function, or format the paragraph unjustified", 0x00002106, 0x00042106,
     KeywordKey<9>},
    {"Ctrl+G", "Goto or the character 0x07", 0x00002207, 0x00042207, KeywordKey<10>},
    {"Ctrl+J", "Procedure or the character 0x0A", 0x0000240A, 0x0004240A, KeywordKey<11>},
    {"Ctrl+B", "Begin or the character 0x02", 0x00003002, 0x00043002, KeywordKey<12>},
    {"Ctrl+N", "End; or the word and", 0x0000310E, 0x0004310E, KeywordKey<13>},
    {"Alt+T", "String in sources", 0x03081400, 0x09081100, KeywordKey<14>},
    {"Alt+I", "Integer or the character 0x09", 0x03081700, 0x0D041B9D, KeywordKey<15>},
    {"Alt+[", "(* or the character 0x1B", 0x03081AFF, 0x0D04299E, KeywordKey<16>},
    {"Ctrl+]", "*) or the character 0x1D", 0x00081BFF, 0x00041B1D, KeywordKey<17>},
    {"Alt+H (keyword)", "While or the character 0x08", 0x03082300, 0x0D0411D7, KeywordKey<18>},
    {"Ctrl+Space", ":= or a blank", 0x00000000, 0x09083900, KeywordKey<19>},
    {"Alt+Space", ":= or a blank", 0x000839FF, 0x0D0426AC, KeywordKey<19>},
};

}  // namespace

Continuation LiteralEntry(Editor& ed) {
  ed.Typing.LiteralPending = true;
  ed.Typing.LiteralCode = 0;
  ShowMessage(ed, LineString(msg::LiteralHint), 1);
  return C::KeepScreen;
}

Continuation TypeKeyCode(Editor& ed) {
  ReadKey(ed);
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(ed.Keys.CurrentKey));
  return InsertString(ed, LineString(std::string_view(digits, 8)));
}

Continuation ToggleDrawingMode(Editor& ed) {
  ed.Typing.DrawingMode = !ed.Typing.DrawingMode;
  return C::AfterCommand;
}

Continuation EmergencyExit(Editor&) { throw ProgramExit{0}; }

std::span<const DispatchRow> SpecialKeyDispatchRows() { return kRows; }

}  // namespace vesk
