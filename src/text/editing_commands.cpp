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
  TypingState& k = ed.Typing;
  if (!k.LiteralPending) {
    EnterMove(ed);
    return C::Redraw;
  }
  return TypeCharacter(ed, static_cast<uint8_t>(k.LiteralCode));
}

template <void (*Op)(Editor&), C Next = C::AfterCommand>
C Run(Editor& ed) {
  Op(ed);
  return Next;
}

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

template <int Distance>
C MoveShifted(Editor& ed) {
  ForceShift(ed);
  MoveLines(ed, Distance);
  return C::AfterCommand;
}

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

C Backspace(Editor& ed) {
  BackspaceChar(ed);
  ed.Macros.ExtendPosition = 0;
  return C::AfterCommand;
}

C Tab(Editor& ed) {
  NextTabStop(ed);
  return C::Redraw;
}

C JustifyToLeftMargin(Editor& ed) {
  JustifyToCursor(ed, ed.Text.LeftMargin());
  return C::AfterCommand;
}

C JustifyAtCursor(Editor& ed) {
  JustifyToCursor(ed, ed.Cursor.CursorColumn);
  return C::AfterCommand;
}

C WordLeftDelete(Editor& ed) {
  DeleteWordLeft(ed, false);
  return C::AfterCommand;
}

const DispatchRow kRows[] = {
    // Line and page moves.
    {"Up", "Line up", 0x0200FF21, 0x0200FF21, Up},
    {"Down", "Line down", 0x0200FF27, 0x0200FF27, Run<LineDown, C::RestoreMessageRow>},
    {"PgUp", "Page up", 0x0200FF22, 0x0200FF22, Run<PageUp>},
    {"PgDn", "Page down", 0x0200FF28, 0x0200FF28, Run<PageDown>},
    {"Shift+Up", "Line up, marking lines", 0x00081EFF, 0x0C0330C2, ShiftUp},
    {"Shift+Down", "Line down, marking lines", 0x000830FF, 0x0C0332CD, RunShifted<LineDown>},
    {"Alt+Up", "Four lines up", 0x03089800, 0x09082000, Move<-4>},
    {"Alt+Down", "Four lines down", 0x0308A000, 0x09081800, Move<4>},
    {"Alt+Shift+Up", "Four lines up, marking lines", 0x000F9E61, 0x0B0B9800, MoveShifted<-4>},
    {"Alt+Shift+Down", "Four lines down, marking lines", 0x000FB062, 0x0B0BA000, MoveShifted<4>},
    {"Ctrl+Up", "Eight lines up", 0x00081E61, 0x0D042EC3, Move<-8>},
    {"Ctrl+Down", "Eight lines down", 0x00083062, 0x0D0431CE, Move<8>},
    {"Ctrl+Shift+Up", "Eight lines up, marking lines", 0x11181EFF, 0x03078D00, MoveShifted<-8>},
    {"Ctrl+Shift+Down", "Eight lines down, marking lines", 0x111830FF, 0x03079100, MoveShifted<8>},
    {"Shift+Home", "Top or bottom line of the screen", 0x000801FF, 0x0C0329C0,
     Run<ScreenTopOrBottom>},
    {"Ctrl+Del", "Top or bottom line of the screen", 0x000804FF, 0x0D041197,
     Run<ScreenTopOrBottom>},
    {"Ctrl+Home", "First screen of the text", 0x000808FF, 0x0D041EC1, Run<FileTopScreen>},
    {"Ctrl+End", "Last screen of the text", 0x000809FF, 0x0D0426CC, Run<FileBottomScreen>},
    {"Ctrl+PgUp", "Scroll the text up one line", 0x000806FF, 0x0D0421C6, Run<ScrollTextUp>},
    {"Ctrl+PgDn", "Scroll the text down one line", 0x000807FF, 0x0D0419D0, Run<ScrollTextDown>},
    {"F5", "Current line to the top of the screen", 0x0200FF05, 0x0200FF05, Run<CurrentLineToTop>},
    {"F4", "Go to a line by its number", 0x0200FF04, 0x0200FF04, Run<GoToLineNumber>},
    {"Enter", "Next line at the left margin; on the last line a new line", 0x00001C0D, 0x00001C0D,
     EnterCommand},

    // Column moves.
    {"Left", "Character left", 0x0200FF23, 0x0200FF23, Run<CharLeft>},
    {"Right", "Character right", 0x0200FF25, 0x0200FF25, Run<CharRight>},
    {"Shift+Left", "Character left, marking a box", 0x000820FF, 0x0C0322C7, RunShifted<CharLeft>},
    {"Shift+Right", "Character right, marking a box", 0x00082EFF, 0x0C0317C9,
     RunShifted<CharRight>},
    {"Home", "First character, left margin, column 1", 0x0200FF20, 0x0200FF20, Run<HomeCycle>},
    {"End", "End of the line", 0x0200FF26, 0x0200FF26, Run<LineEnd>},
    {"Tab", "Next tab stop", 0x00000F09, 0x00000F09, Tab},
    {"Shift+Tab", "Previous tab stop", 0x03080F00, 0x03080F00, Run<PreviousTabStop>},
    {"Ctrl+Left", "Word left", 0x00082064, 0x0D0423C8, Run<WordLeft>},
    {"Ctrl+Right", "Word right", 0x00082E63, 0x0D0424CA, Run<WordRight>},
    {"Ctrl+Shift+Left", "Word left, marking a box", 0x00009B00, 0x03077300, RunShifted<WordLeft>},
    {"Ctrl+Shift+Right", "Word right, marking a box", 0x00009D00, 0x03077400,
     RunShifted<WordRight>},
    {"Alt+Left", "Start of the word before", 0x03089B00, 0x1200FF26, Run<WordJumpLeft>},
    {"Alt+Right", "Start of the next word", 0x03089D00, 0x22000231, Run<WordJumpRight>},

    // Marks and jumps.
    {"Alt+1", "Point line 1", 0x03087800, 0x08087800, WithMark<PointLine, 1>},
    {"Alt+2", "Point line 2", 0x03087900, 0x08087900, WithMark<PointLine, 2>},
    {"Alt+3", "Point line 3", 0x03087A00, 0x08087A00, WithMark<PointLine, 3>},
    {"Alt+4", "Go to pointed line 1", 0x03087B00, 0x08087B00, WithMark<GoToPointedLine, 1>},
    {"Alt+5", "Go to pointed line 2", 0x03087C00, 0x08087C00, WithMark<GoToPointedLine, 2>},
    {"Alt+6", "Go to pointed line 3", 0x03087D00, 0x08087D00, WithMark<GoToPointedLine, 3>},
    {"Alt+7", "Point position 1", 0x03087E00, 0x08087E00, WithMark<PointPosition, 1>},
    {"Alt+8", "Point position 2", 0x03087F00, 0x08087F00, WithMark<PointPosition, 2>},
    {"Alt+9", "Go to pointed position 1", 0x03088000, 0x08088000, WithMark<GoToPointedPosition, 1>},
    {"Alt+0", "Go to pointed position 2", 0x03088100, 0x08088100, WithMark<GoToPointedPosition, 2>},
    {"Alt+-", "Point the cursor column", 0x03088200, 0x08088200, Run<PointColumn, C::ReadKeyNow>},
    {"Alt+=", "Go to the pointed column", 0x03088300, 0x08088300, Run<GoToPointedColumn>},
    {"Ctrl+F12", "Mark or unmark the line for F12", 0x0008FCFF, 0x0D0415B9, Run<ToggleF12Mark>},
    {"F12", "Next line marked for F12", 0x0200FF0C, 0x0200FF0C, Run<GoToNextF12Line>},
    {"Ctrl+F3", "Get back to the place before the last jump", 0x0008F3FF, 0x0D0410B1, Run<GetBack>},

    // Typing and line editing.
    {"Ins", "Insert or overwrite", 0x0200FF29, 0x0200FF29, Run<ToggleInsertMode>},
    {"Shift+Enter", "Toggle the length limitation", 0x10001C0D, 0x00031C0D, Run<ToggleLengthLimit>},
    {"Shift+Del", "Toggle the length limitation", 0x100805FF, 0x00082CBA, Run<ToggleLengthLimit>},
    {"Esc-M", "Toggle the length limitation", 0x0008324D, 0x0C0329BE, Run<ToggleLengthLimit>},
    {"Shift+Del~2", "Toggle the length limitation", 0x000805FF, 0x0C032BBC, Run<ToggleLengthLimit>},
    {"BackSpace", "Delete the character left of the cursor", 0x00000E08, 0x00000E08, Backspace},
    {"Del", "Delete the character at the cursor, or the marked block", 0x0200FF2A, 0x0200FF2A,
     DeleteKey},
    {"Alt+W", "Delete the word", 0x03081100, 0x09081500, Run<DeleteWord>},
    {"Ctrl+BackSpace", "Delete the word left of the cursor", 0x11110E08, 0x0D042F96,
     WordLeftDelete},
    {"Ctrl+Y", "Delete the line", 0x00001519, 0x00041519, Run<DeleteLineCommand>},
    {"F3", "Add an empty line", 0x0200FF03, 0x0200FF03, Run<AddEmptyLine, C::RestoreMessageRow>},
    {"F8", "Duplicate the line", 0x0200FF08, 0x0200FF08, Run<DuplicateLine, C::RestoreMessageRow>},
    {"Alt+S", "Split the line at the cursor", 0x03081F00, 0x09082900,
     Run<SplitLine, C::RestoreMessageRow>},
    {"Alt+J", "Join the next line at the cursor", 0x03082400, 0x09082E00,
     Run<JoinLine, C::RestoreMessageRow>},
    {"Alt+A", "Move the line's text to the cursor", 0x03081E00, 0x09081F00, JustifyAtCursor},
    {"Ctrl+L", "Move the line's text to the left margin", 0x0000260C, 0x0004260C,
     JustifyToLeftMargin},
};

}  // namespace

std::span<const DispatchRow> EditingDispatchRows() { return kRows; }

}  // namespace vesk
