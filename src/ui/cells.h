#pragma once
// Drawing primitives over the console's cell buffer. Everything is drawn by
// changing cells and then flushing once the picture is complete.

#include <cstdint>

#include "base/line_string.h"

namespace vesk {

struct Editor;

void PutCell(Editor& ed, int column, int row, TextCell character, uint8_t attribute);
// Writes the characters of text from (column, row) on in one attribute, then
// flushes without forcing; an empty text only flushes.
void PutText(Editor& ed, int column, int row, const LineString& text, uint8_t attribute);
void FlushScreen(Editor& ed, bool force);
void PlaceCursor(Editor& ed, int column, int row);
void ClearScreen(Editor& ed);
// A short pause that looks at the keyboard once.
void ShortPause(Editor& ed, int n);

}  // namespace vesk
