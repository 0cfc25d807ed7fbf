#pragma once
// Many lines at once: the line-block copy, move and delete insert or remove
// thousands of lines, which one AddLine or DeleteLine per line would do by
// moving the pointer table once per line. These do each with one pass over
// the table and leave the editor exactly as the line-by-line calls would:
// the same lines, restore ring, message, ErrorFlag and stored line numbers.

namespace vesk {

struct Editor;

// Inserts copies of lines first..last before line at (1..LineCount+1), in
// their order, as AddLine of each line's allocation at `at` from the last
// line down to the first would. When the table or memory runs out, the lines
// inserted are the block's last ones, the message is shown and ErrorFlag is
// 1. Returns the number of lines inserted.
int InsertLineCopies(Editor& ed, int at, int first, int last);

// Deletes count lines starting at line n, as count calls of DeleteLine(n)
// would: each line enters the restore ring in turn, stored line numbers
// follow, and deleting every line leaves one blank line.
void DeleteLines(Editor& ed, int n, int count);

// Moves lines first..last to after line `after` (before first, or at or
// after last) as copying them there and then deleting the originals would
// leave the editor, but without room for a second copy: the lines themselves
// move, so the move never runs out of table or memory.
void MoveLines(Editor& ed, int first, int last, int after);

}  // namespace vesk
