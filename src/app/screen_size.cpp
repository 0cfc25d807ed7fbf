/*
 * Applies a terminal resize. TakeScreenSize notes the message row's last cell before the console
 * takes its new size. It then copies the new size into the screen state and redraws or widens that
 * row.
 */
#include "app/screen_size.h"

#include <algorithm>

#include "core/editor.h"
#include "input/keystroke_buffer.h"
#include "platform/console.h"
#include "ui/message_row.h"
#include "ui/text_window.h"

namespace vesk {

bool TakeScreenSize(Editor& ed) {
  Console& con = ed.Con;
  if (!con.SizeChanged()) return false;
  const int oldWidth = std::min(ed.Screen.ScreenWidth, con.Width());
  const bool plainRow = ShowsMessageRow(ed);
  const Cell lastCell = oldWidth >= 1 ? con.At(kMessageRow, oldWidth) : kBlankCell;

  con.TakeNewSize();
  ed.Screen.ScreenWidth = con.Width();
  ed.Screen.ScreenHeight = con.Height();
  ed.Cursor.PageLines = con.Height() - 3;
  // Repeated until the window no longer has to move.
  while (KeepCursorVisible(ed)) {
  }

  if (plainRow) {
    DrawMessageRow(ed);
  } else {
    // A message runs on in the colour its row ended in, as it was drawn.
    const Cell blank = MakeCell(CellAttr(lastCell), ' ');
    for (int c = oldWidth + 1; c <= con.Width(); ++c) con.At(kMessageRow, c) = blank;
  }
  return true;
}

bool AwaitKeyOrScreenSize(Editor& ed) {
  // While keys are being played back there is no wait, only the size check.
  if (!Playing(ed)) ed.Con.WaitForKeyOrSize();
  return TakeScreenSize(ed);
}

}  // namespace vesk
