#include "app/main_loop.h"

#include <optional>

#include "app/dispatch.h"
#include "app/familiar_keys.h"
#include "app/keywords.h"
#include "app/menus.h"
#include "app/mouse.h"
#include "app/screen_size.h"
#include "base/key_event.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/restore_ring.h"
#include "core/undo_history.h"
#include "files/file_commands.h"
#include "files/load_save.h"
#include "input/key_macros.h"
#include "platform/console.h"
#include "text/line_history.h"
#include "text/paste.h"
#include "text/typing.h"
#include "ui/cells.h"
#include "ui/key_input.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"
#include "ui/status_line.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

// Where a cycle starts.
enum class Step { Redraw, Reposition, KeepScreen, ReadKeyNow };

uint8_t CharByte(uint32_t key) { return static_cast<uint8_t>(key); }
uint8_t ScanByte(uint32_t key) { return static_cast<uint8_t>(key >> 8); }
uint8_t ShiftByte(uint32_t key) { return static_cast<uint8_t>(key >> 16); }
uint8_t KindByte(uint32_t key) { return static_cast<uint8_t>(key >> 24); }

// A function or cursor key: the function-key numbering; in build A a
// modified function key decoded from its escape sequence; in build B a burst
// folded by counting, which only the console's modified function and cursor
// keys bring. Their character byte is a key number or the last byte of a
// sequence, not a character: typing it would put control bytes (F10 a line
// feed) or stray letters into the text.
bool IsFunctionOrCursorKey(Build build, uint32_t key) {
  const uint8_t kind = KindByte(key);
  const uint8_t scan = ScanByte(key);
  if ((kind & 0x02) != 0 && scan == 0xFF) return true;
  if (build == Build::B) return kind >= 0x04;
  // The fold of an escape sequence the keyboard did not know.
  if (ShiftByte(key) == 0x0F) return true;
  return kind == 0 && ShiftByte(key) == 0x08 && CharByte(key) == 0xFF &&
         (scan >= 0xD1 || (scan >= 0x01 && scan <= 0x09));
}

Step Continue(Editor& ed, Continuation c) {
  switch (c) {
    case Continuation::AfterCommand:
      // Every key press is carried out, held or typed ahead: what keeps a
      // held key responsive is that the terminal is written only once the
      // waiting input is drained.
      return Step::Redraw;
    case Continuation::RestoreMessageRow:
      DrawMessageRow(ed);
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
  return Step::Redraw;
}

// Takes the next key, from the playing keystroke buffer or the keyboard; a
// typed key counts towards the automatic save. False when playback ended at
// this key, which is not used.
bool FetchStep(Editor& ed) {
  Fetched from = FetchKey(ed, From::BufferOrKeyboard);
  if (from == Fetched::PlaybackEnded) return false;
  // A mouse event is no key press: it does not count towards the automatic save.
  if (from == Fetched::Typed && !IsMouseEvent(ed.Keys.CurrentKey)) {
    ed.Keys.KeyCounter++;
    if (ed.Keys.AutoSaveEvery >= 1 && ed.Keys.KeyCounter > ed.Keys.AutoSaveEvery) {
      ed.Keys.KeyCounter = 0;
      AutoSave(ed);
    }
  }
  return true;
}

// Carries out the current key: records it in a running keystroke recording,
// updates what is kept from key to key (the word-extension position, the
// Un-get offer, the last cursor position), then runs its command or types it.
// Nothing when the recording overflowed: that key became the end mark and is
// not executed.
std::optional<Continuation> HandleKey(Editor& ed) {
  // The mouse is never recorded in the keystroke buffer nor typed.
  if (IsMouseEvent(ed.Keys.CurrentKey)) return MouseCommand(ed);
  if (!RecordKey(ed)) {
    StopRecording(ed);
    return std::nullopt;
  }
  uint32_t key = ed.Keys.CurrentKey;
  if (ScanByte(key) == 0xFF || CharByte(key) == 0 || (ShiftByte(key) & 0x0C) != 0)
    ed.Macros.ExtendPosition = 0;
  if (IsUngetKey(ed, key)) return UngetCommand(ed);
  static const NamedKey kMenuKey(kSecondMenuKey);
  if ((key & 0xFFFF) != (key::F10 & 0xFFFF) && key != kMenuKey.In(ed.Variant))
    ed.Files.UngetLast = 0;
  RecordLastState(ed);

  if (key == key::Paste) return PasteFromTerminal(ed);
  // After Ctrl+Q a function key types the character of its number.
  if (ed.Typing.LiteralPending && key >= key::F1 && key <= key::F12)
    return TypeCharacter(ed, static_cast<uint8_t>(key - key::F1 + 1));
  // Familiar mode's keys come first; after its literal-entry key every key
  // goes the usual way, to give its character.
  if (ed.Startup.Familiar && !ed.Typing.LiteralPending) {
    if (const DispatchRow* row = FindFamiliarCommand(ed.Variant, key))
      return row->Command != nullptr ? row->Command(ed) : Continuation::KeepScreen;
  }
  if (const DispatchRow* row = FindCommand(ed.Variant, key)) return row->Command(ed);
  return TypedCharacter(ed);
}

// Whether the current key goes to be typed into the text, as HandleKey routes it.
// The blank (which may expand an abbreviation) and familiar mode's Tab and
// backslash have commands of their own, but type as any character does.
bool TypesCharacter(Editor& ed) {
  const uint32_t key = ed.Keys.CurrentKey;
  if (IsMouseEvent(key) || key == key::Paste || IsUngetKey(ed, key)) return false;
  static const NamedKey space("Space");
  static const NamedKeys familiarTyping({"Tab", "\\"}, {"Tab", "\\"});
  if (key == space.In(ed.Variant)) return true;
  if (ed.Startup.Familiar && !ed.Typing.LiteralPending) {
    if (familiarTyping.Has(ed.Variant, key)) return true;
    if (FindFamiliarCommand(ed.Variant, key)) return false;
  }
  if (FindCommand(ed.Variant, key) != nullptr) return false;
  return (ShiftByte(key) & 0x08) == 0 && !IsFunctionOrCursorKey(ed.Variant, key);
}

// Before a key is carried out: it continues the open undo step (the
// keystroke buffer plays on, or one more character is typed into the line of
// a typing run soon enough), or the open step closes and the key opens one.
void OpenUndoStep(Editor& ed, bool typing) {
  UndoHistory& u = ed.Text.Undo;
  if (u.IsOpen()) {
    bool goesOn = false;
    if (u.OpenKind() == StepKind::Playback) {
      goesOn = true;
    } else if (u.OpenKind() == StepKind::Typing) {
      goesOn = typing && ed.Cursor.CurrentLine == u.TypingLine &&
               ed.Platform.NowMs() - u.TypedAt < UndoHistory::kTypingPauseMs;
    }
    if (!goesOn) EndStep(ed);
  }
  if (u.IsOpen()) return;
  BeginStep(ed, typing ? StepKind::Typing : StepKind::Command);
  u.TypingLine = ed.Cursor.CurrentLine;
}

// After it: a command's step closes, unless it started the keystroke buffer;
// a typing run stays open for the next character (on the line where word
// wrap may have taken the cursor).
void CloseUndoStep(Editor& ed) {
  UndoHistory& u = ed.Text.Undo;
  if (u.IsOpen()) {
    if (Playing(ed)) {
      u.SetOpenKind(StepKind::Playback);
    } else if (u.OpenKind() == StepKind::Typing) {
      u.TypingLine = ed.Cursor.CurrentLine;
      u.TypedAt = ed.Platform.NowMs();
    } else {
      EndStep(ed);
    }
  }
  if (u.TakeDroppedNote()) ShowMessage(ed, LineString(msg::UndoHistoryFull), 1);
}

}  // namespace

void MainLoop(Editor& ed) {
  DrawMessageRow(ed);
  Step step = Step::Redraw;
  bool wasPlaying = false;
  for (;;) {
    // Nothing was drawn while the keystroke buffer played; when it ended
    // inside a command (a prompt taking its keys), the loop draws it all now.
    if (wasPlaying && !Playing(ed)) step = Step::Redraw;
    wasPlaying = Playing(ed);
    NoteLostFileBytes(ed);
    switch (step) {
      case Step::Redraw:
        // While the keystroke buffer plays nothing is drawn.
        if (Playing(ed)) break;
        DrawWindow(ed);
        [[fallthrough]];
      case Step::Reposition:
        if (Playing(ed)) break;
        if (KeepCursorVisible(ed)) {
          step = Step::Redraw;
          continue;
        }
        DrawStatusLine(ed);
        [[fallthrough]];
      case Step::KeepScreen:
        ed.Con.SetCursorShape(ed.Typing.InsertMode);
        PlaceCursor(ed, ed.Cursor.ScreenColumn, ed.Cursor.ScreenRow);
        [[fallthrough]];
      case Step::ReadKeyNow:
        break;
    }
    ed.Keys.WaitingInMainLoop = true;
    // Only the main loop and the choice bars have a use for the mouse.
    ed.Con.DeliverMouse(true);
    // A new terminal size is taken here, where no command holds a row width.
    if (AwaitKeyOrScreenSize(ed)) {
      ed.Con.DeliverMouse(false);
      ed.Keys.WaitingInMainLoop = false;
      step = Step::Redraw;
      continue;
    }
    const bool fetched = FetchStep(ed);
    ed.Con.DeliverMouse(false);
    ed.Keys.WaitingInMainLoop = false;
    if (!fetched) {
      // The played keys were one step.
      EndStep(ed);
      step = Step::Redraw;
      continue;
    }
    OpenUndoStep(ed, TypesCharacter(ed));
    std::optional<Continuation> c = HandleKey(ed);
    // A key that ended a word-extension offer is handled again as a command.
    while (c && ed.Macros.RedispatchKey) {
      ed.Macros.RedispatchKey = false;
      c = HandleKey(ed);
    }
    CloseUndoStep(ed);
    step = c ? Continue(ed, *c) : Step::Redraw;
  }
}

Continuation TypedCharacter(Editor& ed) {
  KeyState& k = ed.Keys;
  uint32_t key = k.CurrentKey;
  // A character KOI8-R lacks is typed as it is.
  if (IsCharEvent(key)) return TypeCharacter(ed, CellOfChar(CharOfEvent(key)));
  uint8_t c = CharByte(key);

  if (ed.Typing.LiteralPending) return TypeLiteralKey(ed);
  if (CtrlLetterTypesNothing(ed)) return Continuation::KeepScreen;
  if (ed.Variant == Build::A && ed.Typing.DrawingMode) {
    static constexpr char kFrom[] = "./0123456789";
    static constexpr uint8_t kTo[] = {0x81, 0x2F, 0x80, 0x84, 0x89, 0x85,
                                      0x86, 0x8A, 0x87, 0x82, 0x88, 0x83};
    for (int i = 0; i < 12; ++i)
      if (c == static_cast<uint8_t>(kFrom[i])) {
        c = kTo[i];
        break;
      }
  }
  // Alt keys without a command play or define key macros; with macros off
  // they are typed.
  if ((ShiftByte(key) & 0x08) != 0 && ed.Macros.MacrosOn) return MacroKey(ed);
  if (IsFunctionOrCursorKey(ed.Variant, key)) return Continuation::AfterCommand;

  return TypeCharacter(ed, c);
}

}  // namespace vesk
