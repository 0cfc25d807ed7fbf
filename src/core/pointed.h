#pragma once
// Pointing lines, positions and a column for a later jump, and the ring of
// positions that jumps leave (text/marks jumps to them).

namespace vesk {

struct Editor;

// Remembers TopLine, CurrentLine and CursorColumn in the next slot of the ring.
void PushPositionHistory(Editor& ed);
// k = 1..3; other values do nothing.
void PointLine(Editor& ed, int k);
// k = 1..2; other values do nothing.
void PointPosition(Editor& ed, int k);
void PointColumn(Editor& ed);

}  // namespace vesk
