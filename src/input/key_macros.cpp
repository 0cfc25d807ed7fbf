#include "input/key_macros.h"

#include "core/dispatch.h"
#include "core/editor.h"
#include "input/keystroke_buffer.h"

namespace vesk {

namespace {

const DispatchRow kRows[] = {
    {"Shift+F9", "Begin or end recording the keystroke buffer", 0x0008EBFF, 0x0203FF09,
     ToggleRecording},
    {"F9", "Play the keystroke buffer", 0x0200FF09, 0x0200FF09, PlayBuffer},
    {"Esc-F9", "Write the keystroke buffer to a file", 0x000F8433, 0x100714F4,
     WriteKeystrokeBuffer},
    {"Ctrl+F9", "Read the keystroke buffer from a file", 0x0008F9FF, 0x0D0411B7,
     ReadKeystrokeBuffer},
};

}  // namespace

std::span<const DispatchRow> MacroDispatchRows() { return kRows; }

}  // namespace vesk
