#pragma once
// The one menu and question widget: numbered items on row 1, an optional
// shortcut row on row 2; the answer goes to ChoiceResult.

#include <cstdint>

#include "base/line_string.h"

namespace vesk {

struct Editor;

// The answer is a position, not a mode, so ChoiceResult stays an int: the
// item's number, 0 for Esc, a digit or F-key number as typed (possibly past
// the items), 80 for the null key.
void ChoiceBar(Editor& ed, const LineString& items, const LineString& shortcuts, uint8_t titleAttr,
               uint8_t shortcutAttr, uint8_t selectedAttr, uint8_t itemAttr);

// The colours of a bar: the title, the shortcut row, the highlighted item and
// the other items.
struct ChoiceColours {
  uint8_t Title, Shortcut, Selected, Item;
};
// Every yes/no question and the first menu colour set.
inline constexpr ChoiceColours kQuestionColours{63, 13, 95, 47};

inline void ChoiceBar(Editor& ed, const LineString& items, const LineString& shortcuts,
                      const ChoiceColours& colours) {
  ChoiceBar(ed, items, shortcuts, colours.Title, colours.Shortcut, colours.Selected, colours.Item);
}
// Pads text with blanks to the screen width, stores it as entry 0 and draws
// it on the row; cells holding characters from 32 on get the attribute.
void DrawBarRow(Editor& ed, const LineString& text, int row, uint8_t attribute);

// The last answer was given with Enter on the highlighted item (not by its
// number, a letter or an F-key).
bool AnsweredWithEnter(const Editor& ed);

}  // namespace vesk
