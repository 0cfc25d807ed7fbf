/*
 * Inserts pasted text at the cursor as plain text. SplitPaste cuts it into rows at each line end,
 * and InsertPastedText puts the part of the current line before the cursor in front of the first
 * row and the part after it behind the last. It then replaces the current line and adds one line
 * below it for each further row.
 */
#include "text/paste.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "platform/console.h"
#include "text/line_edits.h"
#include "text/line_history.h"

namespace vesk {

namespace {

// The pasted lines: line ends split, other control characters left out.
std::vector<LineString> SplitPaste(const LineString& text) {
  std::vector<LineString> lines(1);
  for (int i = 1; i <= text.Length(); ++i) {
    const TextCell c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one line end: skipping the LF keeps it from opening an empty row.
      if (c == '\r' && i + 1 <= text.Length() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (c >= 0x20 || c == '\t') {
      if (c != 0x7F) lines.back().Append(c);
    }
  }
  return lines;
}

}  // namespace

void InsertPastedText(Editor& ed, const LineString& text) {
  std::vector<LineString> rows = SplitPaste(text);
  const int L = ed.Cursor.CurrentLine;
  const int col = std::max(ed.Cursor.CursorColumn, 1);
  const LineString line = CurrentLineText(ed);

  LineString left;
  for (int i = 1; i < col; ++i) left.Append(line.CharAt(i));
  LineString right;
  for (int i = col; i <= line.LastNonBlank(); ++i) right.Append(line[i]);

  // Whole lines of the result; the cursor goes where the pasted text ends.
  left.Append(rows.front());
  rows.front() = left;
  const int cursorRow = static_cast<int>(rows.size()) - 1;
  // This is measured before right is appended, so the cursor lands after the pasted text. Pasting
  // "xy" at column 5 gives cursor column 7; pasting "ab\ncd" gives column 3 on the next line.
  const int cursorColumn = rows.back().Length() + 1;
  rows.back().Append(right);

  SaveLineForRestore(ed, L);
  ReplaceLine(ed, rows[0], L);
  int last = L;
  for (size_t k = 1; k < rows.size(); ++k) {
    int n = last + 1;
    AddLine(ed, std::max<int>(ed.Text.MinLineAllocation, rows[k].Length()), n);
    if (ed.Text.ErrorFlag > 0) break;  // the message is shown; what fits is in
    ReplaceLine(ed, rows[k], n);
    last = n;
  }
  ed.Text.Modified = true;
  // When an AddLine fails, last stops at the last stored line, so the cursor never goes past it.
  ed.Cursor.CurrentLine = std::min(L + cursorRow, last);
  ed.Cursor.CursorColumn = cursorColumn;
}

Continuation PasteFromTerminal(Editor& ed) {
  LineString text;
  if (ed.Con.TakePaste(text)) InsertPastedText(ed, text);
  return Continuation::Redraw;
}

}  // namespace vesk
