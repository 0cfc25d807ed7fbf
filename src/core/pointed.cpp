/*
 * Stores marked lines, positions and a column in Editor's cursor state, plus a 16-slot ring of
 * positions. The ring index advances before each write, so it always names the newest slot.
 */
#include "core/pointed.h"

#include "core/editor.h"

namespace vesk {

namespace {

constexpr int kRingSize = 16;

}  // namespace

void PushPositionHistory(Editor& ed) {
  CursorState& c = ed.Cursor;
  // Wraps after the last slot: index 15 steps to 0, overwriting the oldest entry.
  c.PositionHistoryIndex = (c.PositionHistoryIndex + 1) % kRingSize;
  c.PositionHistory[static_cast<size_t>(c.PositionHistoryIndex)] = {c.TopLine, c.CurrentLine,
                                                                    c.CursorColumn};
}
void PointLine(Editor& ed, int k) {
  // Slots are used from index 1, so slot 0 is never written here.
  if (k >= 1 && k <= 3) ed.Cursor.PointedLine[static_cast<size_t>(k)] = ed.Cursor.CurrentLine;
}
void PointPosition(Editor& ed, int k) {
  if (k < 1 || k > 2) return;
  CursorState& c = ed.Cursor;
  const auto i = static_cast<size_t>(k);
  c.PointedPositionColumn[i] = c.CursorColumn;
  c.PointedPositionLine[i] = c.CurrentLine;
  c.PointedPositionTop[i] = c.TopLine;
}
void PointColumn(Editor& ed) { ed.Cursor.PointedColumn = ed.Cursor.CursorColumn; }

}  // namespace vesk
