#pragma once
// The main loop: keep the window on the cursor, draw, read one key press and
// hand it to exactly one command.

#include <cstdint>

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Runs until the program ends (FinalExit unwinds out of it).
[[noreturn]] void MainLoop(Editor& ed);

// Step 4 of the cycle: true when the window had to move.
bool KeepCursorVisible(Editor& ed);

// The typed-character path for an event no command takes.
Continuation TypedCharacter(Editor& ed);
// Its last step: ends literal entry and types c; a vertical line character
// continues downwards.
Continuation TypeCharacter(Editor& ed, uint8_t c);

}  // namespace vesk
