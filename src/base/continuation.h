#pragma once

namespace vesk {

// What a command leaves for the main loop to bring up to date before it
// reads the next key. While the keystroke buffer plays, nothing is drawn.
enum class Continuation {
  // As Redraw. Commands that ran to their end return it; keys typed ahead are
  // all carried out, none is dropped.
  AfterCommand,
  // Puts the idle message row back, then Redraw.
  RestoreMessageRow,
  // Draws the whole text window, scrolls it to the cursor if need be, draws
  // the status line and places the cursor.
  Redraw,
  // Keeps the window as drawn unless the cursor left it (then Redraw); draws
  // the status line and places the cursor.
  Reposition,
  // Draws nothing; sets the cursor's shape and places it.
  KeepScreen,
  // Touches nothing, not even the cursor: the next key is read at once.
  ReadKeyNow,
};

}  // namespace vesk
