#pragma once
// Text pasted into the terminal: inserted at the cursor as text, never taken
// for keys, so nothing wraps, expands or runs a command inside it.

#include <string_view>

#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// Inserts text (KOI8-R) at the cursor. Each line end (LF, CR or CR LF) splits
// the line; a line longer than a line can hold goes on in the next line;
// control characters other than TAB are left out. The cursor ends after the
// inserted text.
void InsertPastedText(Editor& ed, const LineString& text);

// The command of the paste event: takes the console's paste and inserts it.
Continuation PasteFromTerminal(Editor& ed);

}  // namespace vesk
