#pragma once
// Replacements driven by a file of string pairs: lines 1 and 2 are the first
// pair, lines 3 and 4 the second, and so on; each pair is replaced through
// the text in turn with the replacement driver.

#include <span>

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Odd to even: the odd line of a pair is looked for and the even line put in
// its place; even to odd the other way round.
Continuation ChangeByFile(Editor& ed, bool evenToOdd);
// The key: even to odd when it holds Shift.
Continuation ChangeByFileKey(Editor& ed);

}  // namespace vesk
