// Block marks grow, never shrink, through these rules.

#include "text/box_extend.h"

#include "base/characters.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "core/word_at_cursor.h"
#include "ui/message_row.h"
#include "ui/text_window.h"

namespace vesk {

// A box is turned into a line block over the same lines, and its corners are zeroed, so the two
// marks are never both set here. The line block then grows only at the end the current line lies
// beyond. Example: block 5..8 with the cursor on 3 gives 3..8, and on 6 it stays 5..8.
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
  // A column past the current line's allocation is pulled back one step, so 41 on a line allocated
  // 40 becomes 40. A column further out stays past the allocation.
  if (ed.Text.Lines.Reserved() && line >= 1 && line <= ed.Text.Lines.Count() &&
      ed.Text.Lines.Allocated(line) < column) {
    --column;
  }
  // The column adjustment above is discarded when a line block is marked, because only lines grow
  // then.
  if (b.LineBlockFirst > 0) {
    ExtendLineBlock(ed);
    return;
  }
  if (b.BoxFirstLine == 0) {
    b.BoxFirstLine = b.BoxLastLine = line;
    b.BoxFirstColumn = b.BoxLastColumn = column;
  } else {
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
  // The character the cursor marks is in the box whole, wide ones too.
  if (column == b.BoxLastColumn && line >= 1 && line <= ed.Text.Lines.Count())
    while (IsTailCell(CellAt(ed, line, b.BoxLastColumn + 1))) ++b.BoxLastColumn;
}

// Only one mark is cleared: with a line block set, any box corners are left untouched.
void Unmark(Editor& ed) {
  BlockState& b = ed.Blocks;
  if (b.LineBlockFirst > 0) {
    b.LineBlockFirst = b.LineBlockLast = 0;
  } else {
    b.BoxFirstLine = b.BoxLastLine = b.BoxFirstColumn = b.BoxLastColumn = 0;
  }
  DrawMessageRow(ed);
}

void MarkWordAtCursor(Editor& ed, int keyCode) {
  const WordSpan span = FindWordAtCursor(ed, keyCode);
  if (!span.Found) return;
  const LineString& w = span.Line;
  const int column = ed.Cursor.CursorColumn;
  // Alt+Z's box ends before the word's last character.
  static const NamedKey altZKey("Alt+Z");
  // altZKey is built once; its code in the editor's current variant is compared by its low 16
  // bits, as keyCode arrives.
  const bool altZ = keyCode == static_cast<int>(altZKey.In(ed.Variant) & 0xFFFF);
  // The box grows first to the word's first column, then to r, then to the cursor. r steps back
  // once when the byte at span.End is a word character, and once more for Alt+Z or a control byte.
  // Because ExtendBox only grows, the cursor column can widen the box but never narrow it. Alt+Z
  // with the cursor on a blank skips that last step.
  int r = span.End;
  ExtendBox(ed, span.First);
  if (IsWordChar(ByteAt(w, r))) --r;
  if (altZ || IsControl(ByteAt(w, r))) --r;
  ExtendBox(ed, r);
  if (!(altZ && ByteAt(w, column) == ' ')) ExtendBox(ed, column);
}

}  // namespace vesk
