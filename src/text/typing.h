#pragma once
// Typing and line editing.

#include <cstdint>

#include "core/continuation.h"
#include "text/line_string.h"

namespace vesk {

struct Editor;

// Types one character at the cursor (insert or overwrite mode) and redraws
// what it changed; returns how the loop goes on.
Continuation InsertChar(Editor& ed, uint8_t c);

}  // namespace vesk
