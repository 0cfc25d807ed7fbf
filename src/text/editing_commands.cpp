// Key rows of cursor movement, marks, typing and line editing. Commands end
// with AfterCommand unless their row says otherwise. Enter and Tab keep the
// keys that follow them: pasted text arrives as a burst of keys, and those
// two are part of it.

#include "text/editing_commands.h"

#include "base/key_names.h"
#include "core/editor.h"
#include "text/cursor_moves.h"
#include "text/line_editing.h"
#include "text/marks.h"
#include "text/typing.h"

namespace vesk {

namespace {

using C = Continuation;

// Enter types the code collected after Ctrl+Q, as the typed-character path does.
C EnterCommand(Editor& ed) {
  // With a Ctrl+Q code pending, Enter types that code instead of moving. The cast keeps only the
  // low byte of LiteralCode. Without a pending code the move returns Redraw rather than
  // AfterCommand, the same continuation Up and Tab return.
  TypingState& k = ed.Typing;
  if (!k.LiteralPending) {
    EnterMove(ed);
    return C::Redraw;
  }
  return TypeCharacter(ed, static_cast<uint8_t>(k.LiteralCode));
}

// Wraps a void command as a row handler. Next picks the continuation handed back, so Down can use
// Run<LineDown, C::RestoreMessageRow> while most rows take the AfterCommand default.
template <void (*Op)(Editor&), C Next = C::AfterCommand>
C Run(Editor& ed) {
  Op(ed);
  return Next;
}

// ForceShift runs before the move, so the move marks as if Shift alone were held, whatever
// modifiers the key that ran this row actually carries.
template <void (*Op)(Editor&), C Next = C::AfterCommand>
C RunShifted(Editor& ed) {
  ForceShift(ed);
  Op(ed);
  return Next;
}

template <int Distance>
C Move(Editor& ed) {
  MoveLines(ed, Distance);
  return C::AfterCommand;
}

// The same as Move, but Shift is forced first, so the lines passed over are marked.
template <int Distance>
C MoveShifted(Editor& ed) {
  ForceShift(ed);
  MoveLines(ed, Distance);
  return C::AfterCommand;
}

// Binds the mark slot K at compile time: WithMark<PointLine, 2> calls PointLine(ed, 2).
template <void (*Op)(Editor&, int), int K>
C WithMark(Editor& ed) {
  Op(ed, K);
  return C::AfterCommand;
}

C Up(Editor& ed) {
  if (ed.Cursor.CurrentLine > 1) LineUp(ed);
  return C::Redraw;
}

C ShiftUp(Editor& ed) {
  ForceShift(ed);
  if (ed.Cursor.CurrentLine > 1) LineUp(ed);
  return C::AfterCommand;
}

// ExtendPosition is cleared after every BackSpace, even at column 1, where BackspaceChar changes
// nothing.
C Backspace(Editor& ed) {
  BackspaceChar(ed);
  ed.Macros.ExtendPosition = 0;
  return C::AfterCommand;
}

// Returns Redraw, as unshifted Enter and Up do, rather than AfterCommand.
C Tab(Editor& ed) {
  NextTabStop(ed);
  return C::Redraw;
}

// The target is the left margin. JustifyToCursor clamps any target below 1 to column 1.
C JustifyToLeftMargin(Editor& ed) {
  JustifyToCursor(ed, ed.Text.LeftMargin());
  return C::AfterCommand;
}

// The cursor column is the target. With the cursor at 5 and the text starting at 9, the text moves
// four columns left.
C JustifyAtCursor(Editor& ed) {
  JustifyToCursor(ed, ed.Cursor.CursorColumn);
  return C::AfterCommand;
}

// Passing false means a delimiter ending the word is deleted as well. The exception is a blank
// just left of the cursor, where DeleteWordLeft keeps the delimiter anyway.
C WordLeftDelete(Editor& ed) {
  DeleteWordLeft(ed, false);
  return C::AfterCommand;
}

// Each key name has its own row, even where handlers repeat. Shift+Home and Ctrl+Del share one
// move, and four rows run ToggleLengthLimit. Alt+- alone hands back ReadKeyNow.
const DispatchRow kRows[] = {
    // Line and page moves.
    {"Up", "Line up", Up},
    {"Down", "Line down", Run<LineDown, C::RestoreMessageRow>},
    {"PgUp", "Page up", Run<PageUp>},
    {"PgDn", "Page down", Run<PageDown>},
    {"Shift+Up", "Line up, marking lines", ShiftUp},
    {"Shift+Down", "Line down, marking lines", RunShifted<LineDown>},
    {"Alt+Up", "Four lines up", Move<-4>},
    {"Alt+Down", "Four lines down", Move<4>},
    {"Alt+Shift+Up", "Four lines up, marking lines", MoveShifted<-4>},
    {"Alt+Shift+Down", "Four lines down, marking lines", MoveShifted<4>},
    {"Ctrl+Up", "Eight lines up", Move<-8>},
    {"Ctrl+Down", "Eight lines down", Move<8>},
    {"Ctrl+Shift+Up", "Eight lines up, marking lines", MoveShifted<-8>},
    {"Ctrl+Shift+Down", "Eight lines down, marking lines", MoveShifted<8>},
    {"Shift+Home", "Top or bottom line of the screen", Run<ScreenTopOrBottom>},
    {"Ctrl+Del", "Top or bottom line of the screen", Run<ScreenTopOrBottom>},
    {"Ctrl+Home", "First screen of the text", Run<FileTopScreen>},
    {"Ctrl+End", "Last screen of the text", Run<FileBottomScreen>},
    {"Ctrl+PgUp", "Scroll the text up one line", Run<ScrollTextUp>},
    {"Ctrl+PgDn", "Scroll the text down one line", Run<ScrollTextDown>},
    {"F5", "Current line to the top of the screen", Run<CurrentLineToTop>},
    {"F4", "Go to a line by its number", Run<GoToLineNumber>},
    {"Enter", "Next line at the left margin; on the last line a new line", EnterCommand},

    // Column moves.
    {"Left", "Character left", Run<CharLeft>},
    {"Right", "Character right", Run<CharRight>},
    {"Shift+Left", "Character left, marking a box", RunShifted<CharLeft>},
    {"Shift+Right", "Character right, marking a box", RunShifted<CharRight>},
    {"Home", "First character, left margin, column 1", Run<HomeCycle>},
    {"End", "End of the line", Run<LineEnd>},
    {"Tab", "Next tab stop", Tab},
    {"Shift+Tab", "Previous tab stop", Run<PreviousTabStop>},
    {"Ctrl+Left", "Word left", Run<WordLeft>},
    {"Ctrl+Right", "Word right", Run<WordRight>},
    {"Ctrl+Shift+Left", "Word left, marking a box", RunShifted<WordLeft>},
    {"Ctrl+Shift+Right", "Word right, marking a box", RunShifted<WordRight>},
    {"Alt+Left", "Start of the word before", Run<WordJumpLeft>},
    {"Alt+Right", "Start of the next word", Run<WordJumpRight>},

    // Marks and jumps.
    {"Alt+1", "Point line 1", WithMark<PointLine, 1>},
    {"Alt+2", "Point line 2", WithMark<PointLine, 2>},
    {"Alt+3", "Point line 3", WithMark<PointLine, 3>},
    {"Alt+4", "Go to pointed line 1", WithMark<GoToPointedLine, 1>},
    {"Alt+5", "Go to pointed line 2", WithMark<GoToPointedLine, 2>},
    {"Alt+6", "Go to pointed line 3", WithMark<GoToPointedLine, 3>},
    {"Alt+7", "Point position 1", WithMark<PointPosition, 1>},
    {"Alt+8", "Point position 2", WithMark<PointPosition, 2>},
    {"Alt+9", "Go to pointed position 1", WithMark<GoToPointedPosition, 1>},
    {"Alt+0", "Go to pointed position 2", WithMark<GoToPointedPosition, 2>},
    {"Alt+-", "Point the cursor column", Run<PointColumn, C::ReadKeyNow>},
    {"Alt+=", "Go to the pointed column", Run<GoToPointedColumn>},
    {"Ctrl+F12", "Mark or unmark the line for F12", Run<ToggleF12Mark>},
    {"F12", "Next line marked for F12", Run<GoToNextF12Line>},
    {"Ctrl+F3", "Get back to the place before the last jump", Run<GetBack>},

    // Typing and line editing.
    {"Ins", "Insert or overwrite", Run<ToggleInsertMode>},
    {"Shift+Enter", "Toggle the length limitation", Run<ToggleLengthLimit>},
    {"Shift+Del", "Toggle the length limitation", Run<ToggleLengthLimit>},
    {"Esc-M", "Toggle the length limitation", Run<ToggleLengthLimit>},
    {"Shift+Del~2", "Toggle the length limitation", Run<ToggleLengthLimit>},
    {"BackSpace", "Delete the character left of the cursor", Backspace},
    {"Del", "Delete the character at the cursor, or the marked block", DeleteKey},
    {"Alt+W", "Delete the word", Run<DeleteWord>},
    {"Ctrl+BackSpace", "Delete the word left of the cursor", WordLeftDelete},
    {"Ctrl+Y", "Delete the line", Run<DeleteLineCommand>},
    {"F3", "Add an empty line", Run<AddEmptyLine, C::RestoreMessageRow>},
    {"F8", "Duplicate the line", Run<DuplicateLine, C::RestoreMessageRow>},
    {"Alt+S", "Split the line at the cursor", Run<SplitLine, C::RestoreMessageRow>},
    {"Alt+J", "Join the next line at the cursor", Run<JoinLine, C::RestoreMessageRow>},
    {"Alt+A", "Move the line's text to the cursor", JustifyAtCursor},
    {"Ctrl+L", "Move the line's text to the left margin", JustifyToLeftMargin},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run of the program.
std::span<const DispatchRow> EditingDispatchRows() { return kRows; }

}  // namespace vesk
