#pragma once
// The one menu and question widget: numbered items on row 1, an optional
// shortcut row on row 2; the answer goes to ChoiceResult.

#include <cstdint>

#include "base/line_string.h"

namespace vesk {

struct Editor;

void ChoiceBar(Editor& ed, const LineString& items, const LineString& shortcuts, uint8_t titleAttr,
               uint8_t shortcutAttr, uint8_t selectedAttr, uint8_t itemAttr);
// Pads text with blanks to the screen width, stores it as entry 0 and draws
// it on the row; cells holding characters from 32 on get the attribute.
void DrawBarRow(Editor& ed, const LineString& text, int row, uint8_t attribute);

// The last answer was given with Enter on the highlighted item (not by its
// number, a letter or an F-key).
bool AnsweredWithEnter(const Editor& ed);

}  // namespace vesk
