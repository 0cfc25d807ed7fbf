// Enter and BackSpace across line breaks as other editors have them. Both
// save the lines they change for restore first.

#include "text/line_breaks.h"

#include <algorithm>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/line_edits.h"
#include "ui/cells.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

bool IsIndent(TextCell c) { return c == ' ' || c == '\t'; }

}  // namespace

void SplitLineKeepingIndent(Editor& ed) {
  CursorState& c = ed.Cursor;
  const int col = std::max(c.CursorColumn, 1);
  const LineString line = CurrentLineText(ed);
  // Stored lines are padded with blanks: the text ends at the last other byte
  // (a TAB is text here).
  const int end = line.LastNonBlank();
  LineString tail;
  for (int i = col; i <= end; ++i) tail.Append(line[i]);
  int indent = 0;
  while (indent + 1 < col && indent < line.Length() && IsIndent(line[indent + 1])) ++indent;
  LineString next;
  for (int i = 1; i <= indent; ++i) next.Append(line[i]);
  next.Append(tail);

  int n = c.CurrentLine + 1;
  AddLine(ed, std::max(ed.Text.MinLineAllocation, next.Length()), n);
  if (ed.Text.ErrorFlag > 0) return;
  ReplaceLine(ed, next, n);
  // Saves the line for restore before blanking its end.
  BlankToEnd(ed);
  c.CurrentLine = n;
  c.CursorColumn = indent + 1;
  ed.History.LineSaved = false;
}

void JoinWithLineAbove(Editor& ed) {
  CursorState& c = ed.Cursor;
  const int n = c.CurrentLine;
  if (n <= 1 || n > ed.Text.Lines.Count()) return;
  LineString above = GetLine(ed, n - 1);
  const LineString line = CurrentLineText(ed);
  const int meet = above.LastNonBlank();
  const int length = line.LastNonBlank();
  above.SetLength(meet);
  for (int i = 1; i <= length; ++i) above.Append(line[i]);

  // Both lines go into the restore ring: the one removed and the one above
  // as it was.
  SaveLineForRestore(ed, n);
  c.CurrentLine = n - 1;
  ed.History.LineSaved = false;
  SaveLineForRestore(ed, n - 1);
  int removed = n;
  DeleteLine(ed, removed);
  ReplaceLine(ed, above, n - 1);
  ed.History.LineSaved = true;
  c.CursorColumn = meet + 1;
}

}  // namespace vesk
