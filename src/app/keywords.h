#pragma once
// Keys that type whole keywords in program sources and something of their
// own in other texts, and the small commands that type special characters
// or leave at once: literal entry, the code of a key, the backslash, box
// drawing with the digit keys, help, the menus and the emergency exit.

#include <span>

#include "app/dispatch.h"

namespace vesk {

// Ctrl+Q: the next key gives a character by its code.
Continuation LiteralEntry(Editor& ed);
// Alt+Ctrl+Tab: types the event of the next key as eight hexadecimal digits.
Continuation TypeKeyCode(Editor& ed);
// Esc-= (the first program only): the digit keys draw boxes, or type digits again.
Continuation ToggleDrawingMode(Editor& ed);
// Ctrl+A outside program sources: the whole text becomes the line block.
Continuation MarkWholeText(Editor& ed);
// Ctrl+Alt+BackSpace: ends the editor at once with exit code 0, saving nothing.
[[noreturn]] Continuation EmergencyExit(Editor& ed);

// The key rows of this file, of F1 and of F10.
std::span<const DispatchRow> SpecialKeyDispatchRows();

}  // namespace vesk
