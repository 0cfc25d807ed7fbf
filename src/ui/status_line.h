#pragma once
// Screen row 1: file name, position, size, memory, the character under the
// cursor and the indicators.

namespace vesk {

struct Editor;

void DrawStatusLine(Editor& ed);

}  // namespace vesk
