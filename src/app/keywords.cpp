// Keyword keys and special characters. In program sources a group of Ctrl
// and Alt keys types keywords; elsewhere most of them type their control
// character, and a few do something handier (right-align, mark all, format).

#include "app/keywords.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/familiar_keys.h"
#include "app/help.h"
#include "app/main_loop.h"
#include "app/menus.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "text/box_extend.h"
#include "text/line_editing.h"
#include "text/paragraph.h"
#include "text/typing.h"
#include "ui/key_input.h"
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

C InsertKeyword(Editor& ed, const Keyword& k) {
  if (ed.Text.SourceMode == TextState::Source::Program) {
    C c = InsertString(ed, LineString(k.Source));
    if (!k.BackThree) return c;
    ed.Cursor.CursorColumn = std::max(1, ed.Cursor.CursorColumn - 3);
    return C::Redraw;
  }
  switch (k.Elsewhere) {
    case Other::Char:
      // Familiar mode types no control characters by Ctrl+letters.
      if (CtrlLetterTypesNothing(ed)) return C::KeepScreen;
      return TypeCharacter(ed, k.Char);
    case Other::Text:
      return InsertString(ed, LineString(k.Text));
    case Other::RightAlign:
      return RightAlign(ed);
    case Other::MarkAll:
      return MarkWholeText(ed);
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

// After Ctrl+Q the second menu key types its control character, as keys without a command do.
C MenusUnlessLiteral(Editor& ed) {
  return ed.Typing.LiteralPending ? TypedCharacter(ed) : MainMenu(ed);
}

const DispatchRow kRows[] = {
    {"F10", "Menus", MainMenu},
    {kSecondMenuKey, "Menus", MenusUnlessLiteral},
    {"F1", "Help", Help},
    // Alt+H is help in the second program; the first one sees help only in
    // the folded form, its one-press Alt+H being the While keyword.
    {"Alt+Shift+H", "Help", Help, "Alt+H"},
    {"Ctrl+Q", "Type a character by its code or letter", LiteralEntry},
    {"Alt+Ctrl+Tab", "Type the code of the next key", TypeKeyCode},
    {"Ctrl+\\", "Type a backslash", TypeBackslash},
    {"Esc-=", "Draw boxes with the digit keys, on or off", ToggleDrawingMode, kNoKey},
    {"Ctrl+Alt+BackSpace", "Leave at once, saving nothing", EmergencyExit},

    // Keywords in program sources.
    {"Ctrl+W", "Writeln(); or the character 0x17", KeywordKey<0>},
    {"Ctrl+E", "else or the character 0x05", KeywordKey<1>},
    {"Ctrl+R", "Readln(); or right-align the line", KeywordKey<2>},
    {"Ctrl+T", "then, or the word the", KeywordKey<3>},
    {"Ctrl+U", "Until or the character 0x15", KeywordKey<4>},
    {"Ctrl+P", "Repeat or the character 0x10", KeywordKey<5>},
    {"Ctrl+A", "Absolute, or mark the whole text", KeywordKey<6>},
    {"Ctrl+S", "Assign(); or the character 0x13", KeywordKey<7>},
    {"Ctrl+D", "debug(); or the character 0x04", KeywordKey<8>},
    {"Ctrl+F", "Function, or format the paragraph unjustified", KeywordKey<9>},
    {"Ctrl+G", "Goto or the character 0x07", KeywordKey<10>},
    {"Ctrl+J", "Procedure or the character 0x0A", KeywordKey<11>},
    {"Ctrl+B", "Begin or the character 0x02", KeywordKey<12>},
    {"Ctrl+N", "End; or the word and", KeywordKey<13>},
    {"Alt+T", "String in sources", KeywordKey<14>},
    {"Alt+I", "Integer or the character 0x09", KeywordKey<15>},
    {"Alt+[", "(* or the character 0x1B", KeywordKey<16>},
    {"Ctrl+]", "*) or the character 0x1D", KeywordKey<17>},
    {"Alt+H", "While or the character 0x08", KeywordKey<18>, "Alt+Shift+H"},
    {"Ctrl+Space", ":= or a blank", KeywordKey<19>},
    {"Alt+Space", ":= or a blank", KeywordKey<19>},
};

}  // namespace

Continuation MarkWholeText(Editor& ed) {
  const int line = ed.Cursor.CurrentLine;
  ed.Cursor.CurrentLine = 1;
  ExtendLineBlock(ed);
  ed.Cursor.CurrentLine = ed.Text.Lines.Count();
  ExtendLineBlock(ed);
  ed.Cursor.CurrentLine = line;
  return C::AfterCommand;
}

Continuation LiteralEntry(Editor& ed) {
  ed.Typing.LiteralPending = true;
  ed.Typing.LiteralCode = 0;
  ShowMessage(ed, LineString(msg::LiteralHint), 1);
  return C::KeepScreen;
}

Continuation TypeKeyCode(Editor& ed) {
  FetchKey(ed, From::KeyboardOnly);
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(ed.Keys.CurrentKey));
  return InsertString(ed, LineString(std::string_view(digits, 8)));
}

Continuation ToggleDrawingMode(Editor& ed) {
  ed.Typing.DrawingMode = !ed.Typing.DrawingMode;
  return C::AfterCommand;
}

Continuation EmergencyExit(Editor& ed) {
  ed.Startup.EndAllFiles = true;
  throw ProgramExit{0};
}

std::span<const DispatchRow> SpecialKeyDispatchRows() { return kRows; }

}  // namespace vesk
