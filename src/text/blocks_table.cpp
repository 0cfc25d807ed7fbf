// Bulk insertion and deletion of lines through the line table's entry moves.
// A taken entry (RemoveEntry with nothing after it) and SetBlock let every
// entry move once, whatever the number of lines.

#include "text/blocks_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/line_edits.h"
#include "text/line_history.h"

namespace vesk {

namespace {

// Every stored line number that follows the text, as AddLine at `at` done
// count times would leave it.
void ShiftForInsertions(Editor& ed, int at, int count) {
  auto up = [at, count](int& v) {
    if (v >= at) v += count;
  };
  CursorState& c = ed.Cursor;
  for (int k = 1; k <= 3; ++k) up(c.PointedLine[static_cast<size_t>(k)]);
  for (int k = 1; k <= 2; ++k) {
    up(c.PointedPositionLine[static_cast<size_t>(k)]);
    up(c.PointedPositionTop[static_cast<size_t>(k)]);
  }
  if (c.CurrentLine > at) c.CurrentLine += count;
  BlockState& b = ed.Blocks;
  up(b.LineBlockFirst);
  up(b.LineBlockLast);
  up(b.BoxFirstLine);
  up(b.BoxLastLine);
}

// The same for DeleteLine(n) done count times, while lines remain after n.
void ShiftForDeletions(Editor& ed, int n, int count) {
  auto clearInside = [n, count](int& v) {
    if (v >= n + count) {
      v -= count;
    } else if (v >= n) {
      v = 0;
    }
  };
  auto downAbove = [n, count](int& v) {
    if (v > n) v = std::max(v - count, n);
  };
  auto downFrom = [n, count](int& v) {
    if (v >= n) v = std::max(v - count, n - 1);
  };
  CursorState& c = ed.Cursor;
  for (int k = 1; k <= 3; ++k) clearInside(c.PointedLine[static_cast<size_t>(k)]);
  for (int k = 1; k <= 2; ++k) {
    clearInside(c.PointedPositionLine[static_cast<size_t>(k)]);
    downAbove(c.PointedPositionTop[static_cast<size_t>(k)]);
  }
  BlockState& b = ed.Blocks;
  downAbove(b.LineBlockFirst);
  downAbove(b.BoxFirstLine);
  downFrom(b.LineBlockLast);
  downFrom(b.BoxLastLine);
  if (b.LineBlockLast < b.LineBlockFirst) b.LineBlockFirst = b.LineBlockLast = 0;
  if (b.BoxLastLine < b.BoxFirstLine) b.BoxFirstLine = b.BoxLastLine = 0;

  int& line = c.CurrentLine;
  if (line >= n + count) {
    line -= count;
  } else if (line > n) {
    line = n;
  }
  line = std::min(line, ed.Text.Lines.Count());
}

}  // namespace

int InsertLineCopies(Editor& ed, int at, int first, int last) {
  TextState& t = ed.Text;
  LineTable& table = t.Lines;
  t.ErrorFlag = 0;
  if (!table.Reserved() || at < 1 || at > t.Lines.Count() + 1 || first < 1 ||
      last > t.Lines.Count() || first > last) {
    return 0;
  }

  // From the last line down, as long as memory has room.
  std::vector<LineTable::Entry> copies;
  copies.reserve(static_cast<size_t>(last - first + 1));
  int refused = -1;  // allocation of the first line that did not fit
  for (int src = last; src >= first; --src) {
    const size_t cost = table.Cost(src);
    if (ed.Memory.LargestFreeBlock() < cost) {
      refused = table.Allocated(src);
      break;
    }
    copies.push_back(table.CopyOf(src));
    ed.Memory.Take(cost);
  }

  const int m = static_cast<int>(copies.size());
  if (m > 0) {
    std::reverse(copies.begin(), copies.end());
    table.InsertEntries(at, copies);
    if (t.Lines.Count() > m) t.Modified = true;
    ShiftForInsertions(ed, at, m);
  }
  if (refused >= 0) {
    // The refusal itself, message and ErrorFlag, is AddLine's.
    int n = at;
    AddLine(ed, refused, n);
  }
  return m;
}

void DeleteLines(Editor& ed, int n, int count) {
  TextState& t = ed.Text;
  LineTable& table = t.Lines;
  if (!table.Reserved() || n < 1 || n > t.Lines.Count() || count < 1) return;
  count = std::min(count, t.Lines.Count() - n + 1);
  // The text keeps one line: the last of all is blanked by DeleteLine itself.
  const int removed = std::min(count, t.Lines.Count() - 1);

  if (removed > 0) {
    for (int i = 0; i < removed; ++i) {
      SaveLineForRestore(ed, n + i);
      ed.History.LineSaved = false;
    }
    for (int i = 0; i < removed; ++i) ed.Memory.Give(table.Cost(n + i));
    table.EraseEntries(n, removed);
    ShiftForDeletions(ed, n, removed);
  }
  if (count > removed) {
    int last = std::min(n, t.Lines.Count());
    DeleteLine(ed, last);
  }
}

void MoveLines(Editor& ed, int first, int last, int after) {
  TextState& t = ed.Text;
  LineTable& table = t.Lines;
  const int count = t.Lines.Count();
  if (!table.Reserved() || first < 1 || last > count || first > last || after < 0 ||
      after > count || (after >= first && after < last)) {
    return;
  }
  const int k = last - first + 1;
  // The originals enter the restore ring as their deletion would put them.
  for (int i = 0; i < k; ++i) {
    SaveLineForRestore(ed, first + i);
    ed.History.LineSaved = false;
  }

  table.MoveEntries(first, last, after);

  // Stored line numbers: the insertion of the copies after `after`, then the
  // deletion of the originals where the insertion left them.
  t.Modified = true;
  ShiftForInsertions(ed, after + 1, k);
  ShiftForDeletions(ed, after < first ? first + k : first, k);
}

}  // namespace vesk
