#pragma once
// The word at the cursor on the current line.

#include "base/line_string.h"

namespace vesk {

struct Editor;

// Where the word at the cursor lies: the current line padded to 255 bytes,
// the word's first position and the position just after it with what is
// glued to it. Found is false when the cursor is on no word.
struct WordSpan {
  bool Found = false;
  LineString Line;
  int First = 0;
  int End = 0;
};
// Mode 1 reads a control character at the cursor as a blank.
WordSpan FindWordAtCursor(const Editor& ed, int mode);

// The word at the cursor into out; the result is the cursor's offset in the
// word (0 and an empty word when there is none). Mode 0: the prompt default;
// 1: the part left of the cursor; 2: the word with what is glued to it.
int WordAtCursor(const Editor& ed, LineString& out, int mode);

}  // namespace vesk
