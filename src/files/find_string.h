#pragma once
// The one search routine behind the search commands, the replacement and
// change by file.

#include <string>

#include "base/line_string.h"

namespace vesk {

struct Editor;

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
//
// prepared: kept by a caller that searches for the same pattern again and
// again (the replacement), so that the pattern is made ready once.
struct SearchNeedle;
FindResult FindString(Editor& ed, const LineString& pattern, int from, int to, int& mode,
                      bool interactive, int column, bool upwards = false,
                      SearchNeedle* prepared = nullptr);

// A pattern made ready to search for with one case rule.
struct SearchNeedle {
  LineString Pattern;  // as given
  LineString Text;     // upper case when Fold
  std::string Bytes;   // Text as bytes, when every character is a KOI8-R one
  // Its UTF-8, when a line of UTF-8 bytes holding no such run cannot hold a
  // match (a case-sensitive pattern of KOI8-R characters without a blank).
  std::string Utf8;
  bool KoiOnly = true;
  bool Fold = false;
  bool HasBlank = false;
  bool Ready = false;
  LineString Padded;  // a line padded with its blanks, for a pattern holding one
};

// Whether a string holds letters (its two cases differ): only then does
// the case rule matter.
bool HasLetters(const LineString& s);

}  // namespace vesk
