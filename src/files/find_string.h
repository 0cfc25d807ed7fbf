#pragma once
// The one search routine behind the search commands, the replacement and
// change by file.

namespace vesk {

struct Editor;
struct LineString;

// Case rules of a search (SearchMode, ReplaceCaseMode). Any value above 0 as
// a signed byte ignores case; 0 means not chosen yet and lets FindString ask.
inline constexpr int kCaseNotChosen = 0;
inline constexpr int kIgnoreCase = 15;
inline constexpr int kCaseSensitive = 241;
// What the answer "no" to the case question stores.
inline constexpr int kCaseSensitiveAnswer = 255;

bool IgnoresCase(int mode);

enum class FindResult {
  Found,     // the cursor is on the match
  NotFound,  // nothing between the start and the end line
  Stopped,   // the case question was given up
};

// Searches pattern from line `from` towards line `to` (upwards when to < from,
// or when asked to: an upward search from the first line stays upward).
// On line `from` only the part after `column` (forwards) or left of it
// (backwards) is searched; within a line the leftmost occurrence counts. An
// empty pattern finds the next line whose text is empty, the current line
// never. On success CurrentLine and TopLine go to the match and CursorColumn
// to its first character; otherwise ErrorFlag is 1 and the cursor stays.
// With mode 0 and a pattern holding letters the user is asked whether to
// ignore case, and mode keeps the answer. Interactive searches say that they
// search and when nothing was found; the replacement's searches say nothing,
// and find only occurrences that begin before the blanks after a line's text.
FindResult FindString(Editor& ed, const LineString& pattern, int from, int to, int& mode,
                      bool interactive, int column, bool upwards = false);

// Whether a string holds letters (its two cases differ): only then does
// the case rule matter.
bool HasLetters(const LineString& s);

}  // namespace vesk
