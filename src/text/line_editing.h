#pragma once
// The line commands: deleting characters, words and lines, adding,
// duplicating, splitting and joining lines, and moving a line's text to a
// column. Each saves the line for restore before its first change.

#include "base/continuation.h"

namespace vesk {

struct Editor;

// BackSpace: the character left of the cursor; never joins lines.
void BackspaceChar(Editor& ed);
// Del: asks first when a block is marked; past the end of the text it joins
// the next line.
Continuation DeleteKey(Editor& ed);
// The character under the cursor, without saving the line first.
void DeleteCharAtCursor(Editor& ed);
// Ctrl+Y; asks before deleting the last line.
void DeleteLineCommand(Editor& ed);
// F3: a blank line after the current one, the cursor on it at the left margin.
void AddEmptyLine(Editor& ed);
// F8: a copy of the current line after it, the cursor on the copy.
void DuplicateLine(Editor& ed);
// Alt+S: the text from the cursor on goes to a new line after this one.
void SplitLine(Editor& ed);
// Alt+J: the next line's text (or as many of its words as fit within the
// right margin) replaces what stands from the cursor on.
void JoinLine(Editor& ed);
// Alt+W: the word under the cursor with the blanks after it.
void DeleteWord(Editor& ed);
// Ctrl+BackSpace: the word left of the cursor. With keepDelimiter (Alt+W,
// or a blank before the cursor) a delimiter ending the word stays.
void DeleteWordLeft(Editor& ed, bool keepDelimiter);
// Moves the line's text so that it starts at the target column; a text that
// would no longer fit in a line stays where it is.
void JustifyToCursor(Editor& ed, int target);

}  // namespace vesk
