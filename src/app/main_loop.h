#pragma once
// The main loop: keep the window on the cursor, draw, read one key press and
// hand it to exactly one command.

#include <cstdint>

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Runs until the program ends (FinalExit unwinds out of it).
[[noreturn]] void MainLoop(Editor& ed);

// The typed-character path for an event no command takes.
Continuation TypedCharacter(Editor& ed);

}  // namespace vesk
