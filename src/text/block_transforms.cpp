// Block transforms. Columns past a line's allocation are left alone by the
// conversions (they hold nothing); the fill lengthens the line to the box.

#include "text/block_transforms.h"

#include <algorithm>

#include "base/characters.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/blocks.h"
#include "text/line_history.h"
#include "ui/key_input.h"
#include "ui/message_row.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

TextCell Convert(TextCell c, Conversion conversion) {
  switch (conversion) {
    case Conversion::LatinToCyrillic:
      return LatinToCyrillic(c);
    case Conversion::CyrillicToLatin:
      return CyrillicToLatin(c);
    case Conversion::Upcase:
      return UpCase(c);
    case Conversion::Downcase:
      return LowCase(c);
  }
  return c;
}

// Converts columns from..to of line n that lie inside its allocation.
void ConvertColumns(Editor& ed, int n, int from, int to, Conversion conversion) {
  LineString line = GetLine(ed, n);
  to = std::min(to, line.Length());
  for (int c = std::max(from, 1); c <= to; ++c) line[c] = Convert(line[c], conversion);
  ReplaceLine(ed, line, n);
}

void ConvertWordAtCursor(Editor& ed, Conversion conversion) {
  const int n = ed.Cursor.CurrentLine;
  SaveLineForRestore(ed, n);
  LineString line = GetLine(ed, n);
  const int column = ed.Cursor.CursorColumn;
  int j = std::max(column - 1, 1);
  if (line.CharAt(j) == ' ') j = column;
  // Signs glued to the word belong to it here.
  while (j > 1 && line.CharAt(j) > ' ') --j;
  if (line.CharAt(j) <= ' ') ++j;
  for (; j <= line.Length() && line[j] != ' '; ++j) line[j] = Convert(line[j], conversion);
  ReplaceLine(ed, line, n);
}

// The character at column of the current line through f; nothing past the
// line's allocation.
void ChangeCase(Editor& ed, int column, TextCell (*f)(TextCell)) {
  ed.Text.Modified = true;
  const int n = ed.Cursor.CurrentLine;
  LineString line = GetLine(ed, n);
  if (column < 1 || column > line.Length()) return;
  line[column] = f(line[column]);
  ReplaceLine(ed, line, n);
  RedrawCurrentLine(ed);
}

// The first character with case from the word start before the cursor on.
int WordStartLetter(const Editor& ed) {
  const LineString line = CurrentLineText(ed);
  int p = std::max(PreviousWordStart(line, ed.Cursor.CursorColumn), 1);
  while (p <= line.Length() && UpCase(line[p]) == LowCase(line[p])) ++p;
  return p;
}

}  // namespace

void ConvertBlock(Editor& ed, Conversion conversion) {
  const BlockState& b = ed.Blocks;
  const int line = ed.Cursor.CurrentLine;
  if (b.LineBlockFirst > 0) {
    if (b.LineBlockFirst == line && b.LineBlockLast == line) SaveLineForRestore(ed, line);
    for (int n = b.LineBlockFirst; n <= b.LineBlockLast; ++n)
      ConvertColumns(ed, n, 1, 255, conversion);
  } else if (b.BoxFirstLine > 0) {
    ed.Text.Modified = true;
    if (b.BoxFirstLine == line && b.BoxLastLine == line) SaveLineForRestore(ed, line);
    for (int n = b.BoxFirstLine; n <= b.BoxLastLine; ++n)
      ConvertColumns(ed, n, b.BoxFirstColumn, b.BoxLastColumn, conversion);
  } else {
    ConvertWordAtCursor(ed, conversion);
  }
  ed.Text.Modified = true;
}

void FillBox(Editor& ed) {
  const BlockState& b = ed.Blocks;
  if (b.BoxFirstLine == 0) {
    NoBlock(ed);
    return;
  }
  ShowMessage(ed, LineString(msg::EnterFillCharacter), 0);
  FetchKey(ed, From::KeyboardOnly);
  TextCell fill = ed.Keys.CurrentKey & 0xFF;
  if (ed.Typing.RussianLayout) fill = LatinToCyrillic(fill);
  DrawMessageRow(ed);
  for (int n = b.BoxFirstLine; n <= b.BoxLastLine; ++n) {
    SaveLineForRestore(ed, n);
    LineString line = GetLine(ed, n);
    const int last = std::min(b.BoxLastColumn, 255);
    line.PadTo(last);
    // A wide character the box cuts leaves no half behind.
    const int first = std::max(b.BoxFirstColumn, 1);
    BlankCutCharacter(line, first);
    BlankCutCharacter(line, last + 1);
    for (int c = first; c <= last; ++c) line[c] = fill;
    ReplaceLine(ed, line, n);
  }
}

void WordStartCapital(Editor& ed) { ChangeCase(ed, WordStartLetter(ed), UpCase); }
void WordStartSmall(Editor& ed) { ChangeCase(ed, WordStartLetter(ed), LowCase); }
void CursorCapital(Editor& ed) { ChangeCase(ed, ed.Cursor.CursorColumn, UpCase); }
void CursorSmall(Editor& ed) { ChangeCase(ed, ed.Cursor.CursorColumn, LowCase); }

}  // namespace vesk
