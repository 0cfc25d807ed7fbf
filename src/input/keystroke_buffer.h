#pragma once
// The keystroke buffer: up to 31 key events recorded with Shift+F9 and played
// with F9 as if typed again, and its file kbdbufer.vsk (32 events of 4 bytes,
// least significant byte first). Keys reach the buffer only through the two
// places that fetch keys for editing: the main loop and the prompt line.

#include <array>
#include <cstdint>
#include <string>

#include "base/continuation.h"

namespace vesk {

struct Editor;

inline constexpr int kKeystrokeSlots = 32;
inline constexpr size_t kKeystrokeFileBytes = 4 * kKeystrokeSlots;
inline constexpr const char* kKeystrokeFileName = "kbdbufer.vsk";

// How the next key was taken.
enum class Fetched {
  Typed,          // read from the keyboard
  Played,         // taken from the playing buffer
  PlaybackEnded,  // the buffer ran out at this key: it is not to be used
};

// Takes the next key into CurrentKey: from the buffer while it plays, else
// with ReadKey. Playback ends at an end mark or after slot 32 has been taken;
// that key is not used (a prompt ends as cancelled).
Fetched FetchKey(Editor& ed);
// While a recording runs, appends CurrentKey. False when that overflowed the
// buffer: the overflow message has been shown and the recording must stop
// (StopRecording) without the key being used.
bool RecordKey(Editor& ed);

bool RecordingRuns(const Editor& ed);
bool Playing(const Editor& ed);
// Starts a recording with its message.
void StartRecording(Editor& ed);
// Turns the key just recorded (CurrentKey) into the end mark and ends the
// recording with its message; nothing when no recording runs.
void StopRecording(Editor& ed);

// Shift+F9: starts or stops a recording.
Continuation ToggleRecording(Editor& ed);
// The menu's "Begin forming buffer": Shift+F9 with the shift byte set to 3.
Continuation BeginFormingBuffer(Editor& ed);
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
