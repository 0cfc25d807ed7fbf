#pragma once
// Screen row 2: the fill pattern with the line-block size (and which of
// several files this is, and in familiar mode the main keys), timed messages
// and the counted notice.

#include <cstdint>

#include "base/line_string.h"

namespace vesk {

struct Editor;

// The screen row messages appear on.
constexpr int kMessageRow = 2;

void DrawMessageRow(Editor& ed);
// True when row 2 shows what DrawMessageRow draws (no message stands there).
bool ShowsMessageRow(const Editor& ed);
// duration 1: timed (until a key is pending or the timed wait has passed,
// then the row is restored; the key stays pending); 0 or 22: shown and left;
// above 30: waits that many steps minus 30 and restores.
void ShowMessage(Editor& ed, const LineString& text, int duration);
// The same in one colour, for a text whose commas are no separators.
void ShowPlainMessage(Editor& ed, const LineString& text, int duration);
void ShowCountedNotice(Editor& ed, const LineString& text, int value, int n);

}  // namespace vesk
