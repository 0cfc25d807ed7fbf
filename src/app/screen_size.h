#pragma once
// A terminal that changes size while the editor runs: the display follows
// (screen size, page length, the window on the cursor); what shapes the text
// (line allocation, margins) stays as start-up set it.

namespace vesk {

struct Editor;

// Takes the size the terminal asks for, if it changed: ScreenWidth,
// ScreenHeight and PageLines follow, the window moves so that the cursor
// stays on it, and the message row is laid out anew (a message standing
// there is kept). The caller redraws the rest. False when nothing changed.
bool TakeScreenSize(Editor& ed);

// The main loop's wait: until a key is there or the terminal changed size,
// then takes the size. True when the screen must be drawn anew first.
bool AwaitKeyOrScreenSize(Editor& ed);

}  // namespace vesk
