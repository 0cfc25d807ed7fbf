// The Colours command. Codes are ordinary bytes typed into the line; the
// text window shows them as colours.

#include "text/colouring_commands.h"

#include <algorithm>

#include "base/characters.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/line_history.h"
#include "text/typing.h"
#include "ui/choice_bar.h"

namespace vesk {

namespace {

constexpr int kNullAnswer = 80;
constexpr uint8_t kTab = 9;

// A bar of the values 0..count-1, each shown as its own character.
LineString ValueBar(std::string_view title, int count) {
  LineString s(title);
  for (int v = 0; v < count; ++v) {
    s.Append(static_cast<uint8_t>(v));
    s.Append(static_cast<uint8_t>('|'));
  }
  return s;
}

// The bar's answer: the value chosen, -1 for Esc, -2 for the null answer.
// Enter names the highlighted item (values start at 0); a number, letter or
// F-key gives the bar's result itself.
int AskValue(Editor& ed, const LineString& items, const LineString& shortcuts) {
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, items, shortcuts, kQuestionColours);
  const int r = ed.Choice.ChoiceResult;
  if (r == kNullAnswer) return -2;
  if (r == 0) return -1;
  return AnsweredWithEnter(ed) ? r - 1 : r;
}

enum class Step { Done, BackToColours };

// Symbol: one control character typed in the current mode.
Step AskSymbol(Editor& ed) {
  const int v = AskValue(ed, ValueBar(msg::SymbolTitle, 32), LineString(msg::SymbolShort));
  if (v == -1) return Step::BackToColours;
  if (v == -2) return Step::Done;
  LineString s;
  s.Append(static_cast<uint8_t>(v));
  InsertString(ed, s);
  return Step::Done;
}

Step AskColours(Editor& ed, int mode) {
  const int fg = AskValue(ed, ValueBar(msg::ForegroundTitle, 16), LineString());
  if (fg == -1) return Step::BackToColours;
  if (fg == -2) return Step::Done;
  int bg = AskValue(ed, ValueBar(msg::BackgroundTitle, 8), LineString());
  if (bg == -1) return Step::BackToColours;
  if (bg == -2) return Step::Done;
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(msg::BlinkQuestion), LineString(), kQuestionColours);
  const int blink = ed.Choice.ChoiceResult;
  if (blink != 1 && blink != 2) return Step::Done;
  if (blink == 2) bg += 8;
  InsertColourCode(ed, mode, fg, bg);
  return Step::Done;
}

}  // namespace

void InsertColourCode(Editor& ed, int mode, int fg, int bg) {
  CursorState& c = ed.Cursor;
  LineString code;
  code.Append(0);
  code.Append(static_cast<uint8_t>(fg));
  if (bg > 0) code.Append(static_cast<uint8_t>(bg));
  const int remembered = c.CursorColumn;
  SaveLineForRestore(ed, c.CurrentLine);
  const LineString line = CurrentLineText(ed);
  if (mode == kColourLine) {
    LineString reversed;
    if (bg > 0) reversed.Append(static_cast<uint8_t>(bg));
    reversed.Append(static_cast<uint8_t>(fg));
    reversed.Append(kTab);
    code = reversed;
    c.CursorColumn = TextLength(line) + 1;
  } else {
    if (mode == kColourWord) {
      code[1] = 2;
      c.CursorColumn = PreviousWordStart(line, WordEndRight(line, c.CursorColumn, 0));
    } else if (mode == kColourToLastNonBlank) {
      code[1] = 1;
    }
    // The code takes the place of blanks before the coloured text, so the
    // text keeps its columns where there is room.
    for (int i = 0; i < code.Length(); ++i) {
      if (c.CursorColumn <= 1 || CurrentLineText(ed).CharAt(c.CursorColumn - 1) != ' ') break;
      --c.CursorColumn;
      DeleteChars(ed, c.CurrentLine, c.CursorColumn, 1);
    }
  }
  const bool insertMode = ed.Typing.InsertMode;
  ed.Typing.InsertMode = true;
  InsertString(ed, code);
  ed.Typing.InsertMode = insertMode;
  c.CursorColumn = remembered;
}

Continuation ColoursCommand(Editor& ed) {
  int selection = 1;
  for (;;) {
    ed.Choice.ChoiceSelection = selection;
    ChoiceBar(ed, LineString(msg::ColoursMenu), LineString(), kQuestionColours);
    const int mode = ed.Choice.ChoiceResult;
    if (mode == 0 || mode == kNullAnswer || mode > kColourToLastNonBlank)
      return Continuation::AfterCommand;
    Step step = mode == 1 ? AskSymbol(ed) : AskColours(ed, mode);
    if (step == Step::Done) return Continuation::AfterCommand;
    selection = mode;
  }
}

std::span<const DispatchRow> ColouringDispatchRows() {
  static const DispatchRow rows[] = {
      {"Ctrl+F10", "Colour a symbol, word or line, or type a control character", ColoursCommand},
  };
  return rows;
}

}  // namespace vesk
