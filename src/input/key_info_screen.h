#pragma once
// The key information screen: every key press shown as the raw events the
// keyboard layer gives and the one event they fold into, and the restore
// ring listed so that one of its lines can be inserted by its number.

#include <string_view>

namespace vesk {

struct Editor;

// The key that leaves the screen as the menu opens it, named on its first line.
inline constexpr std::string_view kKeyInfoLeaveKey = "Alt+Ctrl+Tab";
// Many terminals never deliver that key: any one key pressed this many times running
// leaves as well, as the second line says.
inline constexpr int kKeyInfoLeaveRepeats = 3;

// Runs the screen; the folded event equal to CurrentKey (as the screen opens)
// leaves it, and so does any folded event kKeyInfoLeaveRepeats times running.
// Afterwards the character byte of CurrentKey is 0 and the whole screen needs
// drawing again.
void KeyInfoScreen(Editor& ed);

}  // namespace vesk
