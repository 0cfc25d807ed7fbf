#pragma once
// Adding a line where the user sees why it failed.

namespace vesk {

struct Editor;

// Inserts a blank line of the given allocation at n. On failure shows the
// message, sets ErrorFlag to 1 and decrements n.
void AddLine(Editor& ed, int length, int& n);

}  // namespace vesk
