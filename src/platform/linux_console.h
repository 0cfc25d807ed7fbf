#pragma once
// The Linux virtual console, as far as the editor needs it: telling a VT
// from other terminals, the modifier keys held while a key was read, and the
// console's own cursor-shape request (it has no terminfo capability for it).

#include <string>

namespace vesk::linux_console {

// True when fd is a Linux virtual console (not a pseudo-terminal).
bool IsVirtualConsole(int fd);

// The modifier keys held now, as the keyboard layer wants them: 1 Shift,
// 2 AltGr, 4 Ctrl, 8 Alt. The left/right Shift and Ctrl keys of some keymaps
// count as Shift and Ctrl. -1 when the console does not answer.
int ShiftState(int fd);

// Folds the console's shift-state byte into the four bits above.
int FoldShiftState(unsigned char state);

// The bytes that give the console cursor the insert (underline) or the
// overwrite (full block) shape; the terminal's cnorm resets it.
std::string CursorShapeSequence(bool insert);

}  // namespace vesk::linux_console
