#pragma once
// The search commands (a string forwards or backwards, the next occurrence,
// the next empty line) and the replacement of one string by another through
// the whole text or the line block, with its driver shared by change by file.

#include <span>

#include "base/command.h"
#include "base/continuation.h"
#include "core/editor.h"

namespace vesk {

enum class SearchDirection {
  Down,
  Up,
  AsBefore,  // up only when the last search command went up and no choice bar was used since
};

// Asks for the search string and searches with the requested case rule
// (kIgnoreCase or kCaseSensitive).
Continuation SearchCommand(Editor& ed, int requestedMode, SearchDirection direction);
// The last search again, without asking, in the direction of the last search command.
Continuation SearchNext(Editor& ed);
// Empties the search string and searches again: the next empty line.
Continuation NextEmptyLine(Editor& ed);
// Asks for the two strings and replaces.
Continuation ReplaceCommand(Editor& ed);

// The replacement driver. BeginReplacement remembers the position and asks
// for the range and whether to confirm each occurrence (false: given up);
// ReplaceThroughRange replaces ReplaceFind by ReplaceWith from the start of
// the range; FinishReplacement puts the cursor and insert mode back.
enum class ReplaceEnd {
  NothingMore,  // no further occurrence
  SameMatch,    // the search came back to the occurrence it had just handled
  Stopped,      // the case question or the confirmation was given up
};
bool BeginReplacement(Editor& ed, SearchState::Run run);
ReplaceEnd ReplaceThroughRange(Editor& ed);
void FinishReplacement(Editor& ed, ReplaceEnd end);

std::span<const DispatchRow> SearchDispatchRows();

}  // namespace vesk
