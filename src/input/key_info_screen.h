#pragma once
// The key information screen: every key press shown as the raw events the
// keyboard layer gives and the one event they fold into, and the restore
// ring listed so that one of its lines can be inserted by its number.

namespace vesk {

struct Editor;

// Runs the screen; the folded event equal to CurrentKey (as the screen
// opens) leaves it. Afterwards the character byte of CurrentKey is 0 and
// the whole screen needs drawing again.
void KeyInfoScreen(Editor& ed);

}  // namespace vesk
