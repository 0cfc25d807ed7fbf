#pragma once

namespace vesk {

// How a command hands back to the main loop.
enum class Continuation {
  AfterCommand,       // drop one waiting key press, then Redraw
  RestoreMessageRow,  // idle message row, then Redraw
  Redraw,             // full cycle
  Reposition,         // keep the window as drawn, fix the cursor and status line
  KeepScreen,         // draw nothing, place the cursor and read
  ReadKeyNow,         // not even the cursor is placed
};

}  // namespace vesk
