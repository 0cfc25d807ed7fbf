#pragma once
// ReadKey: one key press from the keyboard layer as one 32-bit KeyEvent,
// folding the burst of raw events of a modified key by the rules of the
// build variant.
//
// KeyEvent bytes: 0 character, 1 scan code, 2 shift state (3 Shift, 4 Ctrl,
// 8 Alt), 3 kind (0 character key, 2 function-key numbering, 3 scan code only).

#include <cstddef>
#include <cstdint>
#include <span>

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
// Hands a key press back: the next ReadKey(ed) returns it.
void UnreadKey(Editor& ed, uint32_t event);

// Build A: sets the KeyCode of *event from a three-part sequence.
void DecodeModifiedFunctionKey(uint32_t& event, uint16_t first, uint16_t second);

// Folds raw events as ReadKey does, all of them counting as one burst.
// *used (when given) gets the number of events taken; kNoEvent when the fold
// wants an event beyond the end (the blocking read of the Esc "[" fold).
uint32_t FoldBurst(std::span<const uint32_t> events, Build build, size_t* used = nullptr);

}  // namespace vesk
