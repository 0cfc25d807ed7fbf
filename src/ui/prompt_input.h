#pragma once
// The one-line editor behind every question that wants typed text: search and
// replacement strings, file names, numbers, a directory, a macro's word.

#include "base/line_string.h"

namespace vesk {

struct Editor;

// Prompt modes: what the label is and where the first answer comes from.
enum PromptMode : int {
  kPromptSearch = 1,        // "      Enter search string: ", answer from the history
  kPromptReplacement = 2,   // " Enter replacement string: ", answer from the history
  kPromptPlain = 3,         // the caller shows its label; answer is the caller's text
  kPromptMacroWord = 0xFF,  // "           Word for macro: ", the word before the cursor
};

// Lets the user edit answer on the message row. On return ErrorFlag holds the
// status: 0 accepted with Enter, 1 cancelled, 0x1F ended with Ctrl+P, 0x7F
// keystroke recording must stop. The message row is restored afterwards.
void PromptInput(Editor& ed, LineString& answer, int mode);

}  // namespace vesk
