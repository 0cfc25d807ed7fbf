#pragma once
// ReadKey: one key press from the console as one 32-bit KeyEvent (folded by
// base/key_fold).

#include <cstdint>

#include "base/variant.h"

namespace vesk {

class Console;
struct Editor;

// Reads one key press from the console and folds it; returns the event.
uint32_t ReadKey(Console& console, Build build);
// Reads one key press into CurrentKey.
void ReadKey(Editor& ed);
// True when a key event is pending; never waits.
bool KeyPressed(Editor& ed);

}  // namespace vesk
