#pragma once
// Typing at the cursor: insert and overwrite, the move to a new line for a
// blank typed past the standard line length, word wrap at the right margin,
// and the switches for insert mode and the length limitation.

#include <cstdint>

#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// Types one character at the cursor. Hands back Reposition when it redrew
// just the cursor's line, Redraw when other lines changed (a wrap, a new
// line). A character with no room (no blank to wrap at, a full line) is
// refused with a short pause: nothing changes and the cursor stays.
Continuation InsertChar(Editor& ed, TextCell c);
// InsertChar for every character of s, the terminal cursor following each.
Continuation InsertString(Editor& ed, const LineString& s);

// Adds to col the width of the list marker ("3) ", "12. ", "* ") that s
// begins with, when n is indented at least that far.
void ListMarkerIndent(int& col, const LineString& s, const LineString& n);

// The length limitation lives in bit 0x800 of the separator row's cell, so
// that the row shows it.
bool LengthLimitOff(const Editor& ed);
void SetLengthLimitOff(Editor& ed, bool off);

void ToggleInsertMode(Editor& ed);
void ToggleLengthLimit(Editor& ed);

// Ends literal entry and types c; a vertical line character continues
// downwards.
Continuation TypeCharacter(Editor& ed, TextCell c);
// A key during literal entry (after Ctrl+Q): a digit adds to the code, a
// letter or control key types its control character, anything else ends it.
Continuation TypeLiteralKey(Editor& ed);

}  // namespace vesk
