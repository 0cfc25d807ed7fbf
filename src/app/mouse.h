#pragma once
// The mouse in the main loop: a click puts the cursor on the clicked character, the wheel
// scrolls, a drag with the left button marks a line block (a box with Alt held).

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Whether the mouse is asked for: option -R, or familiar mode unless -R0 said no.
bool MouseWanted(const Editor& ed);

// Acts on the mouse event in CurrentKey. Reports outside the text window, of other buttons
// or that the editor has no use for change nothing.
Continuation MouseCommand(Editor& ed);

}  // namespace vesk
