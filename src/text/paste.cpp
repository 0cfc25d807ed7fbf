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
std::vector<std::string> SplitPaste(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (c >= 0x20 || c == '\t') {
      if (c != 0x7F) lines.back() += static_cast<char>(c);
    }
  }
  return lines;
}

}  // namespace

void InsertPastedText(Editor& ed, std::string_view text) {
  const std::vector<std::string> pasted = SplitPaste(text);
  const int L = ed.Cursor.CurrentLine;
  const int col = std::max(ed.Cursor.CursorColumn, 1);
  const LineString line = CurrentLineText(ed);

  std::string left;
  for (int i = 1; i < col; ++i) left += static_cast<char>(line.CharAt(i));
  std::string right;
  for (int i = col; i <= line.LastNonBlank(); ++i) right += static_cast<char>(line[i]);

  // Whole lines of the result; the cursor goes where the pasted text ends.
  std::vector<std::string> out;
  for (size_t k = 0; k < pasted.size(); ++k)
    out.push_back((k == 0 ? left : std::string()) + pasted[k]);
  const size_t cursorOffset = out.back().size();
  out.back() += right;

  const std::vector<std::string>& rows = out;
  const int cursorRow = static_cast<int>(out.size()) - 1;
  const int cursorColumn = static_cast<int>(cursorOffset) + 1;

  SaveLineForRestore(ed, L);
  ReplaceLine(ed, LineString(rows[0]), L);
  int last = L;
  for (size_t k = 1; k < rows.size(); ++k) {
    int n = last + 1;
    AddLine(ed, std::max<int>(ed.Text.MinLineAllocation, static_cast<int>(rows[k].size())), n);
    if (ed.Text.ErrorFlag > 0) break;  // the message is shown; what fits is in
    ReplaceLine(ed, LineString(rows[k]), n);
    last = n;
  }
  ed.Text.Modified = true;
  ed.Cursor.CurrentLine = std::min(L + cursorRow, last);
  ed.Cursor.CursorColumn = cursorColumn;
}

Continuation PasteFromTerminal(Editor& ed) {
  std::string text;
  if (ed.Con.TakePaste(text)) InsertPastedText(ed, text);
  return Continuation::Redraw;
}

}  // namespace vesk
