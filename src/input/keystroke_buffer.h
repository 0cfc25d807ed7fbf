#pragma once
// The keystroke buffer: up to 31 key events recorded with Shift+F9 and played
// with F9 as if typed again, and its file kbdbufer.vsk (32 events of 4 bytes,
// least significant byte first). Keys reach the buffer only through the two
// places that fetch keys for editing: the main loop and the prompt line.

#include <array>
#include <cstdint>
#include <string>

#include "base/continuation.h"
#include "ui/key_input.h"

namespace vesk {

struct Editor;

inline constexpr size_t kKeystrokeFileBytes = 4 * kKeystrokeSlots;
inline constexpr const char* kKeystrokeFileName = "kbdbufer.vsk";

// Shift+F9: starts or stops a recording.
Continuation ToggleRecording(Editor& ed);
// F9: plays the buffer (a pending Ctrl+Q literal takes the key instead).
Continuation PlayBuffer(Editor& ed);
// Write the buffer to a file / read it from a file, asking for the name.
Continuation WriteKeystrokeBuffer(Editor& ed);
Continuation ReadKeystrokeBuffer(Editor& ed);
// Option -K at start-up: reads kbdbufer.vsk when it is found, silently.
void LoadKeystrokeBufferAtStart(Editor& ed);

// The 128 bytes of the file for the slots, and the slots from file bytes:
// a short read leaves 0x1A in the slots beyond its end.
std::string KeystrokeFileBytes(const std::array<uint32_t, 33>& slots);
void SlotsFromFileBytes(std::array<uint32_t, 33>& slots, const std::string& bytes);

}  // namespace vesk
