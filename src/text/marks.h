#pragma once
// The marks the user sets and jumps to: three pointed lines, two pointed
// positions, a pointed column and the NUL mark that F12 looks for; and the
// ring of positions left by jumps, which Get back walks through.

#include "core/pointed.h"

namespace vesk {

struct Editor;

// k = 1..3 (core/pointed sets them); other values do nothing.
void GoToPointedLine(Editor& ed, int k);
// k = 1..2; other values do nothing.
void GoToPointedPosition(Editor& ed, int k);
void GoToPointedColumn(Editor& ed);

// Puts or takes away the NUL mark at the end of the current line; the text
// does not count as modified by it.
void ToggleF12Mark(Editor& ed);
// The next marked line after the current one, wrapping to the first.
void GoToNextF12Line(Editor& ed);

// Back to the position before the last jump; repeated use walks further back.
void GetBack(Editor& ed);

}  // namespace vesk
