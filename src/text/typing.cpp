#include "text/typing.h"

#include "core/editor.h"
#include "display/text_window.h"
#include "text/line_history.h"
#include "text/line_table.h"

namespace vesk {

// Plain insertion at the cursor; word wrap and the margins join with the
// line-editing commands.
Continuation InsertChar(Editor& ed, uint8_t c) {
  int col = ed.Cursor.CursorColumn;
  if (col < 1 || col > 255) return Continuation::Reposition;
  LineString line = CurrentLineText(ed);
  line.PadTo(255);
  if (ed.Text.InsertMode) {
    if (TextLength(line) >= 255) return Continuation::Reposition;  // nothing may fall off the end
    for (int i = 255; i > col; --i) line[i] = line[i - 1];
  }
  line[col] = c;
  line.SetLength(TextLength(line) > col ? TextLength(line) : col);
  SaveLineForRestore(ed, ed.Cursor.CurrentLine);
  ReplaceLine(ed, line, ed.Cursor.CurrentLine);
  ed.Cursor.CursorColumn = col + 1;
  RedrawCurrentLine(ed);
  return Continuation::Reposition;
}

}  // namespace vesk
