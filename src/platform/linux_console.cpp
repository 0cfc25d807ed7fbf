#include "platform/linux_console.h"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>

namespace vesk::linux_console {

namespace {

// Bits of the console's shift-state byte (the KG_* key groups).
constexpr unsigned kShift = 1u << KG_SHIFT;
constexpr unsigned kAltGr = 1u << KG_ALTGR;
constexpr unsigned kCtrl = 1u << KG_CTRL;
constexpr unsigned kAlt = 1u << KG_ALT;
constexpr unsigned kShiftLR = (1u << KG_SHIFTL) | (1u << KG_SHIFTR);
constexpr unsigned kCtrlLR = (1u << KG_CTRLL) | (1u << KG_CTRLR);

}  // namespace

bool IsVirtualConsole(int fd) {
  // Only the console keyboard driver answers the keyboard-type request.
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0 && (type == KB_101 || type == KB_84);
}

int FoldShiftState(unsigned char state) {
  int folded = 0;
  if (state & (kShift | kShiftLR)) folded |= 1;
  if (state & kAltGr) folded |= 2;
  if (state & (kCtrl | kCtrlLR)) folded |= 4;
  if (state & kAlt) folded |= 8;
  return folded;
}

int ShiftState(int fd) {
  char request = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &request) != 0) return -1;
  return FoldShiftState(static_cast<unsigned char>(request));
}

std::string CursorShapeSequence(bool insert) {
  // CSI ? n c: 2 underline, 6 full block.
  return insert ? "\x1b[?2c" : "\x1b[?6c";
}

}  // namespace vesk::linux_console
