#pragma once
// Word macros: texts bound to keys that no command takes while Alt is held
// (in build A: Esc and then the key), played by typing them; the key
// definitions file keydef.vsk ("<decimal key number> <text>" a line); the
// question at exit when macros were defined. Also the dispatch rows of the
// keystroke buffer, abbreviations and key macros.

#include <cstdint>
#include <span>
#include <string>

#include "core/continuation.h"
#include "text/line_string.h"

namespace vesk {

struct Editor;
struct DispatchRow;

// The rows of the keystroke buffer, the Space and "\" keys and the key macros.
std::span<const DispatchRow> MacroDispatchRows();

}  // namespace vesk
