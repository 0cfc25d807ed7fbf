/*
 * Runs the editor's endless key cycle. Each pass redraws the window, shifts TopLine or
 * HorizontalShift until the cursor is on screen, then draws the status line and places the cursor.
 * It then reads one key and runs the auto-save count and the pre-dispatch resets. The key goes to
 * paste, to a command-table row, or to typing, in that order. The Continuation a command returns
 * picks the Step where the next pass begins, so a command can skip any of the drawing work.
 */
#include "core/main_loop.h"

#include "core/dispatch.h"
#include "core/editor.h"
#include "files/file_commands.h"
#include "files/load_save.h"
#include "input/key_event.h"
#include "input/key_reader.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/message_row.h"
#include "screen/status_line.h"
#include "display/text_window.h"
#include "text/line_history.h"
#include "text/paste.h"
#include "text/typing.h"

namespace vesk {

namespace {

// Where a cycle starts.
enum class Step { Redraw, Reposition, KeepScreen, ReadKeyNow };

// A key packs the character in bits 0-7, a scan byte in bits 8-15 and shift flags in bits 16-23;
// e.g. 0x00081E61 gives char 0x61, scan 0x1E, shift 0x08.
uint8_t CharByte(uint32_t key) { return static_cast<uint8_t>(key); }
uint8_t ScanByte(uint32_t key) { return static_cast<uint8_t>(key >> 8); }
uint8_t ShiftByte(uint32_t key) { return static_cast<uint8_t>(key >> 16); }


// `pressed` is the key press the command was dispatched for.
Step Continue(Editor& ed, Continuation c, uint32_t pressed) {
  switch (c) {
    case Continuation::AfterCommand:
      // A key held down must not queue up cycles: one waiting repeat of the
      // same key goes. Any other key waiting (typed ahead, pasted) is kept,
      // so that nothing the user typed is lost.
      if (KeyPressed(ed)) {
        // The current key is saved and restored around ReadKey so that discarding or keeping the
        // waiting key leaves CurrentKey as it was dispatched.
        uint32_t current = ed.Keys.CurrentKey;
        ReadKey(ed);
        if (ed.Keys.CurrentKey != pressed) UnreadKey(ed, ed.Keys.CurrentKey);
        ed.Keys.CurrentKey = current;
      }
      return Step::Redraw;
    // Redraws the message row and clears ReplacePending before the normal full redraw.
    case Continuation::RestoreMessageRow:
      DrawMessageRow(ed);
      ed.Keys.ReplacePending = false;
      return Step::Redraw;
    case Continuation::Redraw:
      return Step::Redraw;
    case Continuation::Reposition:
      return Step::Reposition;
    case Continuation::KeepScreen:
      return Step::KeepScreen;
    case Continuation::ReadKeyNow:
      return Step::ReadKeyNow;
  }
  // Only reached for a value outside the listed enumerators; it falls back to a full redraw.
  return Step::Redraw;
}

// Steps 7 to 10 of the cycle: fetch a key, pre-dispatch, dispatch.
Continuation FetchAndDispatch(Editor& ed, uint32_t& pressed) {
  ReadKey(ed);
  pressed = ed.Keys.CurrentKey;
  ed.Keys.KeyCounter++;
  // AutoSaveEvery below 1 turns auto-save off. With 100, the save comes on the 101st key, because
  // the counter is compared with > and then restarts from 0.
  if (ed.Keys.AutoSaveEvery >= 1 && ed.Keys.KeyCounter > ed.Keys.AutoSaveEvery) {
    ed.Keys.KeyCounter = 0;
    AutoSave(ed);
  }

  uint32_t key = ed.Keys.CurrentKey;
  // ExtendPosition is dropped for a key with scan byte 0xFF, with no character byte, or with shift
  // bits 0x0C set.
  if (ScanByte(key) == 0xFF || CharByte(key) == 0 || (ShiftByte(key) & 0x0C) != 0)
    ed.Keys.ExtendPosition = 0;
  // The un-get key is tested before UngetLast is cleared, so a repeated un-get still sees its
  // state.
  if (IsUngetKey(ed, key)) return UngetCommand(ed);
  // Only the character and scan bytes are compared, so F10 with any shift flags keeps UngetLast.
  if ((key & 0xFFFF) != (key::F10 & 0xFFFF)) ed.Keys.UngetLast = 0;
  // Runs before dispatch, so the last-state pair holds the line as it was before this command.
  RecordLastState(ed);

  if (key == key::Paste) return PasteFromTerminal(ed);
  if (const DispatchRow* row = FindCommand(ed.Variant, key)) return row->Command(ed);
  return TypedCharacter(ed);
}

}  // namespace

// The window's text starts at screen row 3. Each call fixes one direction, returns true, and is
// repeated by MainLoop until it returns false. E.g. height 25, TopLine 10, CurrentLine 40: row 33
// > 25, so TopLine becomes 18 and the row becomes 25. For width 80, column 85 and shift 0,
// HalfScreenShift gives shift 40 (column 45), otherwise shift 5 (column 80).
bool KeepCursorVisible(Editor& ed) {
  CursorState& c = ed.Cursor;
  int width = ed.Screen.ScreenWidth;
  int height = ed.Screen.ScreenHeight;
  c.ScreenColumn = c.CursorColumn - c.HorizontalShift;
  c.ScreenRow = c.CurrentLine - c.TopLine + 3;
  if (c.ScreenRow < 3) {
    c.TopLine += c.ScreenRow - 3;
    return true;
  }
  if (c.ScreenRow > height) {
    c.TopLine += c.ScreenRow - height;
    return true;
  }
  if (c.ScreenColumn > width) {
    c.HorizontalShift = c.HalfScreenShift ? c.HorizontalShift + width / 2 : c.CursorColumn - width;
    return true;
  }
  if (c.ScreenColumn < 1) {
    c.HorizontalShift = c.HalfScreenShift ? c.HorizontalShift - width / 2 : c.CursorColumn - 1;
    if (c.HorizontalShift < 0) c.HorizontalShift = 0;
    return true;
  }
  return false;
}

// Never returns; leaving the editor has to happen inside a command.
void MainLoop(Editor& ed) {
  DrawMessageRow(ed);
  Step step = Step::Redraw;
  for (;;) {
    switch (step) {
      case Step::Redraw:
        DrawWindow(ed);
        [[fallthrough]];
      case Step::Reposition:
        // A changed TopLine or shift needs the window drawn again, and the check is then repeated.
        if (KeepCursorVisible(ed)) {
          step = Step::Redraw;
          continue;
        }
        DrawStatusLine(ed);
        [[fallthrough]];
      case Step::KeepScreen:
        ed.Con.SetCursorShape(ed.Text.InsertMode);
        PlaceCursor(ed, ed.Cursor.ScreenColumn, ed.Cursor.ScreenRow);
        ed.Cursor.RedrawTop = ed.Cursor.TopLine;
        [[fallthrough]];
      case Step::ReadKeyNow:
        break;
    }
    uint32_t pressed = 0;
    Continuation c = FetchAndDispatch(ed, pressed);
    step = Continue(ed, c, pressed);
  }
}

// After a literal prefix, codes 1-12 are typed as they are. Letters '@'..'_' map to 1..31 and
// '`'..'~' to 1..30. Digits build LiteralCode in decimal mod 256 without typing anything, e.g. 2,
// 6, 5 give 9. Any other byte cancels the prefix.
Continuation TypedCharacter(Editor& ed) {
  KeyState& k = ed.Keys;
  uint32_t key = k.CurrentKey;
  uint8_t c = CharByte(key);

  if (k.LiteralPending) {
    if (c >= 1 && c <= 12) {
      // inserted below
    } else if (c >= '0' && c <= '9') {
      k.LiteralCode = (k.LiteralCode * 10 + (c - '0')) % 256;
      return Continuation::KeepScreen;
    } else if (c >= 65 && c <= 95) {
      c = static_cast<uint8_t>(c - 64);
    } else if (c >= 97 && c <= 126) {
      c = static_cast<uint8_t>(c - 96);
    } else {
      k.LiteralPending = false;
      return Continuation::AfterCommand;
    }
  } else {
    if (ed.Variant == Build::A && ed.Text.DrawingMode) {
      static constexpr char kFrom[] = "./0123456789";
      static constexpr uint8_t kTo[] = {0x81, 0x2F, 0x80, 0x84, 0x89, 0x85,
                                        0x86, 0x8A, 0x87, 0x82, 0x88, 0x83};
      // kFrom[i] becomes kTo[i]; characters not in kFrom are typed unchanged.
      for (int i = 0; i < 12; ++i)
        if (c == static_cast<uint8_t>(kFrom[i])) {
          c = kTo[i];
          break;
        }
    }
    if ((ShiftByte(key) & 0x08) != 0) {
      // Alt keys without a command are for key macros; until a key has a
      // macro there is nothing to type for them.
      return Continuation::AfterCommand;
    }
  }

  return TypeCharacter(ed, c);
}

Continuation TypeCharacter(Editor& ed, uint8_t c) {
  KeyState& k = ed.Keys;
  k.LiteralPending = false;
  k.LiteralCode = 0;
  k.ExtendPosition = 0;
  Continuation next = InsertChar(ed, c);
  // After inserting 0x81 or 0xA1 the column steps back onto it and the variant's Down command
  // runs. If there is no such row, InsertChar's continuation is returned.
  if (c == 0x81 || c == 0xA1) {
    // A vertical line continues downwards.
    ed.Cursor.CursorColumn -= 1;
    // Clears the shift byte so the Down command sees the key without its flags.
    k.CurrentKey &= 0xFF00FFFFu;
    if (const DispatchRow* down = FindCommand(ed.Variant, key::Down)) return down->Command(ed);
  }
  return next;
}

}  // namespace vesk
