#pragma once
// The two small histories of line texts: the restore ring (each changed line
// as it was when the cursor came to it) and the last-state pair (the current
// line as it was before the previous command).

namespace vesk {

struct Editor;

// Copies line n into the next ring slot, unless a line was already saved on
// this visit of the cursor; marks the text modified. Call before changing a line.
void SaveLineForRestore(Editor& ed, int n);
// Before every command: the current line and column go into the older slot
// of the last-state pair, which thereby becomes the newer one.
void RecordLastState(Editor& ed);

}  // namespace vesk
