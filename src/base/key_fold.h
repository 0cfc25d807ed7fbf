#pragma once
// Folding one key press, a burst of raw events, into one 32-bit KeyEvent by
// the rules of the build variant.
//
// KeyEvent bytes: 0 character, 1 scan code, 2 shift state (3 Shift, 4 Ctrl,
// 8 Alt), 3 kind (0 character key, 2 function-key numbering, 3 scan code only).

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/variant.h"

namespace vesk {

// Where the raw events of a burst come from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual uint32_t Read() = 0;
  // More of the burst being folded is waiting.
  virtual bool Pending() = 0;
};

// Reads one key press from source and folds it.
uint32_t FoldKey(KeySource& source, Build build);

// Build A: sets the KeyCode of *event from a three-part sequence.
void DecodeModifiedFunctionKey(uint32_t& event, uint16_t first, uint16_t second);

// Folds raw events as a key read does, all of them counting as one burst.
// *used (when given) gets the number of events taken; kNoEvent when the fold
// wants an event beyond the end (the blocking read of the Esc "[" fold).
uint32_t FoldBurst(std::span<const uint32_t> events, Build build, size_t* used = nullptr);

}  // namespace vesk
