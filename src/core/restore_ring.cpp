#include "core/restore_ring.h"

#include <algorithm>

#include "core/editor.h"
#include "core/line_table.h"

namespace vesk {

namespace {

constexpr int kSlots = 16;

}  // namespace

void SaveLineForRestore(Editor& ed, int n) {
  HistoryState& h = ed.History;
  if (h.LineSaved) return;
  ed.Text.Modified = true;
  h.LineSaved = true;
  // 255 (nothing saved yet) and 15 both step to slot 0.
  h.RestoreIndex = h.RestoreIndex < kSlots - 1 ? h.RestoreIndex + 1 : 0;
  ReadLine(ed, n, h.RestoreRing[static_cast<size_t>(h.RestoreIndex)]);
}

void RecordLastState(Editor& ed) {
  HistoryState& h = ed.History;
  h.LastStateIndex = 1 - h.LastStateIndex;
  const auto i = static_cast<size_t>(h.LastStateIndex);
  // Taken before every key: the line goes into the room the string already
  // has, so a long line is not allocated and freed again for each key.
  LineString& kept = h.LastStateLines[i];
  kept.SetLength(0);
  const LineTable& lines = ed.Text.Lines;
  const int n = ed.Cursor.CurrentLine;
  if (lines.Reserved() && n >= 1 && n <= lines.Count()) {
    lines.AppendStored(n, kept);
    kept.PadTo(lines.Allocated(n));
  }
  h.LastStateColumns[i] = std::clamp(ed.Cursor.CursorColumn, 0, 255);
}

}  // namespace vesk
