#pragma once
// The one way in for keys: every key the editor handles, in the main loop or
// in a prompt, question or menu, comes through FetchKey, from the playing
// keystroke buffer or the keyboard, and a running recording takes it there.

namespace vesk {

struct Editor;

inline constexpr int kKeystrokeSlots = 32;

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

}  // namespace vesk
