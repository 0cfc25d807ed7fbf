#pragma once
// Paragraph formatting: the reflow of a paragraph to the right margin, with or
// without right justification, the line-length prompt and TAB expansion.

#include <span>

#include "base/command.h"
#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// Reflows the paragraph at or after the cursor (right-justified when
// JustifyMode is Right) and leaves the cursor on the line after it. Only blanks
// are ever added, removed or moved.
void FormatParagraph(Editor& ed);
// Widens the gaps of w, one blank per gap from the left, until its last word
// ends at column r. False when it cannot be done (a blank line, more than 254
// word steps, or text at the end of w that would be pushed off); w is then
// not to be stored.
bool RightJustifyLine(LineString& w, int r, int& steps);
// Ctrl+F outside program sources and "No justify"; Ctrl+Shift+F and
// "Right justify".
Continuation FormatNoJustify(Editor& ed);
Continuation FormatRightJustify(Editor& ed);
// "Line length for format": asks until a number 2..MinLineAllocation is given
// and makes it RightMargin; false when the user gave up.
bool SetFormatLength(Editor& ed);
// "Extend #9": TABs become blanks up to the next multiple of 8 in every line.
// A line whose text would pass 255 characters keeps its remaining TABs, and
// the message row says so.
void ExpandTabs(Editor& ed);
Continuation ExpandTabsCommand(Editor& ed);

std::span<const DispatchRow> ParagraphDispatchRows();

}  // namespace vesk
