#pragma once
// Moving the cursor through the text: lines, pages, words, tab stops, the
// ends of the file and scrolling by one line. With Shift held (bits 0 and 1
// of the shift byte of CurrentKey) the line and column moves also grow or
// shrink the marked blocks. Window keeping is the main loop's: these moves
// change CurrentLine, TopLine and CursorColumn and rely on it.

namespace vesk {

struct Editor;

// True when the key being run holds Shift.
bool ShiftHeld(const Editor& ed);
// Makes the key being run hold Shift (and nothing else), for the rows that
// run a move as if Shift were held.
void ForceShift(Editor& ed);

// Line and page moves.
void LineUp(Editor& ed);    // the caller checks CurrentLine > 1
void LineDown(Editor& ed);  // says so on the last line
// Up (distance < 0) or down, one line at a time and never past the ends.
void MoveLines(Editor& ed, int distance);
void PageUp(Editor& ed);
void PageDown(Editor& ed);
void ScreenTop(Editor& ed);
void ScreenBottom(Editor& ed);
void ScreenTopOrBottom(Editor& ed);
void FileTopScreen(Editor& ed);
void FileBottomScreen(Editor& ed);
void ScrollTextUp(Editor& ed);
void ScrollTextDown(Editor& ed);
void CurrentLineToTop(Editor& ed);
void GoToLineNumber(Editor& ed);

// Column moves.
void CharLeft(Editor& ed);
void CharRight(Editor& ed);
void HomeCycle(Editor& ed);
void LineEnd(Editor& ed);
void NextTabStop(Editor& ed);
void PreviousTabStop(Editor& ed);
void WordLeft(Editor& ed);
void WordRight(Editor& ed);
void WordJumpLeft(Editor& ed);
void WordJumpRight(Editor& ed);
// Enter: the next line at the left margin; on the last line a new line.
void EnterMove(Editor& ed);

}  // namespace vesk
