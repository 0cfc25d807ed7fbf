#pragma once
// Asking for a file name on the message row: the one way every command that
// wants a name gets it and learns whether the file can be used.

#include <string>

namespace vesk {

struct Editor;

// Asks for a name (modes 0, 1 and 4; modes 2 and 3 take name as it is) and
// checks the file: modes 0 and 2 must be able to read it, 1 and 3 to write it,
// 4 wants only a name. Nothing is created or truncated here; whoever writes
// the file does that itself, without risking the old content. On return
// ErrorFlag is 0 when name can be used and above 0 when the user gave up or
// the check failed for good; the result is the same as ErrorFlag == 0.
bool OpenWithPrompt(Editor& ed, std::string& name, int mode);

// The input line alone: shows the label, lets the user edit answer (the
// proposal) on the message row; false when left with Esc.
bool FileNameInput(Editor& ed, std::string& answer);

}  // namespace vesk
