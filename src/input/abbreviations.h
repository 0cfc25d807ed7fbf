#pragma once
// The typing aids fed by shorts.vsk: lines holding a BEL (code 7) are
// abbreviations ("teh" BEL "the"), expanded when a blank is typed after them;
// the other lines are templates that the Extend command ("\") offers, before
// the words of the text, to complete the word before the cursor.

#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

inline constexpr int kShortsListLimit = 100;
inline constexpr const char* kShortsFileName = "shorts.vsk";

// Reads shorts.vsk (current directory, then beside the program) into the two
// lists. Not found: the lists stay as they are; found but unreadable: empty.
void ReadShorts(Editor& ed);
// Space, before the blank is typed: true when an abbreviation before the
// cursor was expanded (its blank, if any, typed with it).
bool ExpandAbbreviation(Editor& ed);
// The search of the Extend command: offers templates, then words of the text.
// Leaves ExtendPosition > 0 while the characters of an accepted candidate
// can still be taken one at a time; asks for the key that ended an offer to
// be handled as a command.
void ExtendWord(Editor& ed);

// A text from shorts.vsk or keydef.vsk as it may be typed: without control
// characters other than TAB (an escape sequence typed into the text would
// reach the terminal of whoever shows the saved file).
LineString TypableText(const LineString& s);

// Commands.
Continuation SpaceKey(Editor& ed);
// "\" and the Extend menu's "Extend line/word".
Continuation ExtendCommand(Editor& ed);
// The Extend menu's "Re-read shorts.vsk": no message.
Continuation RereadShorts(Editor& ed);
// Esc-blank: reads the file again and says so.
Continuation RereadShortsWithMessage(Editor& ed);

}  // namespace vesk
