#include "ui/cells.h"

#include "core/editor.h"
#include "platform/console.h"
#include "ui/key_reader.h"

namespace vesk {

void PutCell(Editor& ed, int column, int row, TextCell character, uint8_t attribute) {
  int index = (row - 1) * ed.Con.Width() + (column - 1);
  if (index < 0 || index >= ed.Con.CellCount()) return;  // callers keep inside; never write past
  ed.Con.Cells()[index] = MakeCell(attribute, character);
}

void PutText(Editor& ed, int column, int row, const LineString& text, uint8_t attribute) {
  int index = (row - 1) * ed.Con.Width() + (column - 1);
  for (int i = 1; i <= text.Length(); ++i, ++index) {
    if (index < 0) continue;
    if (index >= ed.Con.CellCount()) break;
    ed.Con.Cells()[index] = MakeCell(attribute, text[i]);
  }
  ed.Con.FlushScreen(false);
}

void FlushScreen(Editor& ed, bool force) { ed.Con.FlushScreen(force); }

void PlaceCursor(Editor& ed, int column, int row) { ed.Con.PlaceCursor(column, row); }

void ClearScreen(Editor& ed) { ed.Con.ClearScreen(); }

void ShortPause(Editor& ed, int /*n*/) {
  // The pause itself is not needed on a terminal; the look at the keyboard is.
  KeyPressed(ed);
}

}  // namespace vesk
