// The clipboard file. It is replaced whole (a new file renamed over the old
// one), so an editor pasting while another copies reads the old block or the
// new one, never half of one. Reading takes any file: a line of it keeps at
// most 255 bytes, and the paste stops where the text is full.

#include "text/clipboard.h"

#include <algorithm>

#include "base/messages.h"
#include "core/clipboard_file.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "platform/file_io.h"
#include "platform/shared_files.h"
#include "text/blocks.h"
#include "text/box_extend.h"
#include "text/line_editing.h"
#include "text/line_edits.h"
#include "text/line_history.h"
#include "text/typing.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

// The typing below moves the cursor to lines of its own: each is a new
// visit, saved for restore before its first change. A row that wrapped has
// already taken the cursor down a line, so the step never passes the last line.
void NextLine(Editor& ed) {
  ed.Cursor.CurrentLine = std::min(ed.Cursor.CurrentLine + 1, ed.Text.Lines.Count());
  ed.History.LineSaved = false;
}

// Adds a line after the current one; false when the text is full.
bool SplitAtCursor(Editor& ed) {
  const int count = ed.Text.Lines.Count();
  SplitLine(ed);
  return ed.Text.Lines.Count() > count;
}

void PasteLines(Editor& ed, ClipboardFile& file) {
  BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  if (b.LineBlockFirst > 0) {
    // The pasted lines replace the block; a blank line keeps the text
    // after it when the block ends the text.
    if (b.LineBlockLast == ed.Text.Lines.Count()) {
      int n = ed.Text.Lines.Count() + 1;
      AddLine(ed, 254, n);
      if (ed.Text.ErrorFlag > 0) return;
    }
    c.CurrentLine = b.LineBlockFirst;
    c.CursorColumn = 1;
    DeleteBlock(ed);
  } else {
    SaveLineForRestore(ed, c.CurrentLine);
  }
  const int margin = ed.Text.LeftMargin();
  LineString row;
  while (file.Next(row)) {
    if (!SplitAtCursor(ed)) break;
    InsertString(ed, row);
    NextLine(ed);
    c.CursorColumn = 1;
    if (margin > 1) JustifyToCursor(ed, margin);
  }
  c.CursorColumn = margin;
}

void PasteBox(Editor& ed, ClipboardFile& file) {
  BlockState& b = ed.Blocks;
  CursorState& c = ed.Cursor;
  if (b.BoxFirstLine > 0) {
    c.CurrentLine = b.BoxFirstLine;
    c.CursorColumn = b.BoxFirstColumn;
    DeleteBlock(ed);
  }
  const int column = c.CursorColumn;
  LineString row;
  bool more = file.Next(row);
  while (more) {
    c.CursorColumn = column;
    if (LineString line = CurrentLineText(ed); BlankCutCharacter(line, column))
      ReplaceLine(ed, line, c.CurrentLine);
    InsertString(ed, row);
    LineString next;
    more = file.Next(next);
    if (!more) break;
    if (c.CurrentLine >= ed.Text.Lines.Count()) {
      c.CursorColumn = TextLength(CurrentLineText(ed)) + 1;
      if (!SplitAtCursor(ed)) break;
    }
    NextLine(ed);
    row = next;
  }
}

bool WriteClipboard(Editor& ed) {
  if (!HasBlock(ed)) {
    NoBlock(ed);
    return false;
  }
  if (!WriteSharedFile(ed.Files.ClipFile, ClipboardContent(ed))) {
    // Nothing may look copied that was not.
    ShowMessage(ed, LineString(msg::ClipboardNotWritten), 1);
    return false;
  }
  return true;
}

}  // namespace

std::string ClipboardContent(const Editor& ed) {
  const BlockState& b = ed.Blocks;
  std::string out;
  std::vector<LineString> rows;
  if (b.LineBlockFirst > 0) {
    for (int n = b.LineBlockFirst; n <= b.LineBlockLast; ++n) {
      LineString line = GetLine(ed, n);
      line.SetLength(line.LastNonBlank());
      rows.push_back(std::move(line));
    }
    out.reserve(rows.size() * 80 + 2);
    const std::string kind = ClipboardKindLine('L', rows);
    out += kind + "\n";
    for (const LineString& row : rows) {
      AppendClipboardRow(kind, row, out);
      out += '\n';
    }
  } else if (b.BoxFirstLine > 0) {
    for (int n = b.BoxFirstLine; n <= b.BoxLastLine; ++n) {
      const LineString line = GetLine(ed, n);
      // Columns past the line's allocation are blanks; a wide character the
      // box's edge cuts is a blank too.
      LineString row;
      for (int col = b.BoxFirstColumn; col <= b.BoxLastColumn; ++col) {
        TextCell c = line.CharAt(col);
        if ((col == b.BoxFirstColumn && IsTailCell(c)) ||
            (!IsKoi8Cell(c) && !IsTailCell(c) && col + CellColumns(c) - 1 > b.BoxLastColumn))
          c = ' ';
        row.Append(c);
      }
      rows.push_back(std::move(row));
    }
    const std::string kind = ClipboardKindLine('B', rows);
    out += kind + "\n";
    for (size_t k = 0; k < rows.size(); ++k) {
      if (k > 0) out += '\n';
      AppendClipboardRow(kind, rows[k], out);
    }
  }
  return out;
}

void CopyToClipboard(Editor& ed) {
  if (WriteClipboard(ed)) Unmark(ed);
}

void CutToClipboard(Editor& ed) {
  if (WriteClipboard(ed)) DeleteBlock(ed);
}

void PasteClipboard(Editor& ed) {
  const bool insertMode = ed.Typing.InsertMode;
  ed.Typing.InsertMode = true;
  ClipboardFile file(ed.Files.ClipFile);
  if (file.Kind() == 'L') {
    PasteLines(ed, file);
  } else if (file.Kind() == 'B') {
    PasteBox(ed, file);
  } else {
    ed.Typing.InsertMode = insertMode;
    return;
  }
  ed.Text.Modified = true;
  ed.Typing.InsertMode = insertMode;
}

}  // namespace vesk
