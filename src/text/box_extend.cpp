// Block marks grow, never shrink, through these rules.

#include "text/box_extend.h"

#include "core/editor.h"
#include "ui/message_row.h"

namespace vesk {

void ExtendLineBlock(Editor& ed) {
  BlockState& b = ed.Blocks;
  const int line = ed.Cursor.CurrentLine;
  if (b.BoxFirstLine > 0) {
    b.LineBlockFirst = b.BoxFirstLine;
    b.LineBlockLast = b.BoxLastLine;
    b.BoxFirstLine = b.BoxLastLine = b.BoxFirstColumn = b.BoxLastColumn = 0;
  }
  if (b.LineBlockFirst > 0) {
    if (line > b.LineBlockLast) {
      b.LineBlockLast = line;
    } else if (line < b.LineBlockFirst) {
      b.LineBlockFirst = line;
    }
  } else {
    b.LineBlockFirst = b.LineBlockLast = line;
  }
}

void ExtendBox(Editor& ed, int column) {
  BlockState& b = ed.Blocks;
  const int line = ed.Cursor.CurrentLine;
  if (ed.Text.Lines.Reserved() && line >= 1 && line <= ed.Text.LineCount &&
      ed.Text.Lines.Allocated(line) < column) {
    --column;
  }
  if (b.LineBlockFirst > 0) {
    ExtendLineBlock(ed);
    return;
  }
  if (b.BoxFirstLine == 0) {
    b.BoxFirstLine = b.BoxLastLine = line;
    b.BoxFirstColumn = b.BoxLastColumn = column;
    return;
  }
  if (line > b.BoxLastLine) {
    b.BoxLastLine = line;
  } else if (line < b.BoxFirstLine) {
    b.BoxFirstLine = line;
  }
  if (column > b.BoxLastColumn) {
    b.BoxLastColumn = column;
  } else if (column < b.BoxFirstColumn) {
    b.BoxFirstColumn = column;
  }
}

void Unmark(Editor& ed) {
  BlockState& b = ed.Blocks;
  if (b.LineBlockFirst > 0) {
    b.LineBlockFirst = b.LineBlockLast = 0;
  } else {
    b.BoxFirstLine = b.BoxLastLine = b.BoxFirstColumn = b.BoxLastColumn = 0;
  }
  DrawMessageRow(ed);
}

}  // namespace vesk
