#pragma once
// The commands of the restore ring and the last-state pair (core/restore_ring
// keeps them).

#include <array>
#include <string>

#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// Shift+F10: the current line as it was when the cursor came to it; redraws it.
Continuation RestoreLikeBeforeEntering(Editor& ed);
// Alt+R: inserts the newest ring entry not yet brought back above the current line.
Continuation RestoreNextChangedLine(Editor& ed);
// Alt+BackSpace: the current line and column as before the previous command.
Continuation CancelLastChange(Editor& ed);

struct RestoreListEntry {
  int Slot;          // 0..15
  std::string Text;  // slot number in 2 columns, ": ", the first 75 characters
  LineString Shown;  // the same as the characters shown (a wide one whole)
};
// The 16 ring slots, newest first.
std::array<RestoreListEntry, 16> RestoreListEntries(const Editor& ed);
// Inserts ring slot k (0..15) above the current line; other values do nothing.
void InsertRestoreSlot(Editor& ed, int k);

}  // namespace vesk
