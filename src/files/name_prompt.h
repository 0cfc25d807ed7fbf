#pragma once
// Asking for a file name on the message row: the one way every command that
// wants a name gets it and learns whether the file can be used.

#include <string>
#include <string_view>

#include "base/line_string.h"

namespace vesk {

struct Editor;
class UniqueFd;

// Modes of OpenWithPrompt: whether it asks, and what the file is wanted for.
enum OpenMode : int {
  kOpenAskToRead = 0,   // asks again after a failure
  kOpenAskToWrite = 1,  // asks again after a failure
  kOpenRead = 2,
  kOpenWrite = 3,
  kOpenAskName = 4,  // only a name is wanted
};

// Asks for a name (modes 0, 1 and 4; modes 2 and 3 take name as it is) and
// checks the file: modes 0 and 2 must be able to read it, 1 and 3 to write it,
// 4 wants only a name. Only plain files are accepted: a directory, FIFO or
// device is refused, never opened for writing nor read until it blocks.
// Nothing is created or truncated here; whoever writes the file does that
// itself, without risking the old content (ReplaceFile). When file is given,
// modes 0 and 2 leave it open for reading. On return ErrorFlag is 0 when name
// can be used and above 0 when the user gave up or the check failed for good;
// the result is the same as ErrorFlag == 0.
bool OpenWithPrompt(Editor& ed, std::string& name, int mode, UniqueFd* file = nullptr);

// A message followed by a file's name (" File not found: " and the name),
// the name's bytes read in the locale's encoding (ui/file_names.h).
LineString WithName(const Editor& ed, std::string_view text, const std::string& name);

// Before a write the user asked for replaces a file of that name: true when
// there is none, or the user answers " File exists. Overwrite? " with yes.
bool ConfirmReplace(Editor& ed, const std::string& name);
// The same for a question of the caller's (a choice bar of yes and no).
bool ConfirmReplaceAsking(Editor& ed, const std::string& name, std::string_view question);
// Whether the two names lead to one file on disk (false when either is missing).
bool SameFile(const std::string& a, const std::string& b);

// What the user is told when writing name failed with err (an errno value or
// kUntrustedLink): a full disk, a size limit, a read-only file system, a
// denied permission and a refused link say so with the name; anything else
// gives the general write-error message.
LineString WriteErrorMessage(const Editor& ed, int err, const std::string& name);

}  // namespace vesk
