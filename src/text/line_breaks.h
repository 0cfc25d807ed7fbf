#pragma once
// Enter and BackSpace across line breaks as other editors have them (familiar
// mode): Enter splits the line and keeps its indent, BackSpace at the first
// column joins the line to the one above.

namespace vesk {

struct Editor;

// The text from the cursor on goes to a new line below, after the blanks and
// TABs the line begins with (as far as they lie left of the cursor); the
// cursor follows it. At the end of a line it opens an indented line below.
// With the line table full, the message and nothing else.
void SplitLineKeepingIndent(Editor& ed);

// The current line is appended to the one above and removed; the cursor
// stands where the two met. Nothing on the first line; a pause and nothing
// else when the two would not fit in one line.
void JoinWithLineAbove(Editor& ed);

}  // namespace vesk
