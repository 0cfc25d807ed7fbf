#pragma once
// The two small histories of line texts: the restore ring (each changed line
// as it was when the cursor came to it) and the last-state pair (the current
// line as it was before the previous command), with the commands that use them.

#include <array>
#include <string>

#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// Copies line n into the next ring slot, unless a line was already saved on
// this visit of the cursor; marks the text modified. Call before changing a line.
void SaveLineForRestore(Editor& ed, int n);
// Before every command: the current line and column go into the older slot
// of the last-state pair, which thereby becomes the newer one.
void RecordLastState(Editor& ed);

// Shift+F10: the current line as it was when the cursor came to it; redraws it.
Continuation RestoreLikeBeforeEntering(Editor& ed);
// Alt+R: inserts the newest ring entry not yet brought back above the current line.
Continuation RestoreNextChangedLine(Editor& ed);
// Alt+BackSpace: the current line and column as before the previous command.
Continuation CancelLastChange(Editor& ed);

struct RestoreListEntry {
  int Slot;          // 0..15
  std::string Text;  // slot number in 2 columns, ": ", the first 75 characters
};
// The 16 ring slots, newest first.
std::array<RestoreListEntry, 16> RestoreListEntries(const Editor& ed);
// Inserts ring slot k (0..15) above the current line; other values do nothing.
void InsertRestoreSlot(Editor& ed, int k);

}  // namespace vesk
