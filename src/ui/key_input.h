#pragma once
// The one way in for keys: every key the editor handles, in the main loop or
// in a prompt, question or menu, comes through FetchKey. Each wait says where
// its key may come from: the main loop and the prompt line take the keys of a
// playing keystroke buffer before the keyboard (and record what they take
// with RecordKey); a question that waits for one key reads the keyboard only.

namespace vesk {

struct Editor;

inline constexpr int kKeystrokeSlots = 32;

// How the next key was taken.
enum class Fetched {
  Typed,          // read from the keyboard
  Played,         // taken from the playing buffer
  PlaybackEnded,  // the buffer ran out at this key: it is not to be used
};

// Where a wait takes its key from.
enum class From {
  // The playing keystroke buffer, else the keyboard.
  BufferOrKeyboard,
  // The keyboard alone, even while the buffer plays: a message or a menu
  // waiting for a key, a question answered with one key.
  KeyboardOnly,
};

// Takes the next key into CurrentKey. From the buffer while it plays (unless
// KeyboardOnly), else with ReadKey. Playback ends at an end mark or after
// slot 32 has been taken; that key is not used (a prompt ends as cancelled).
Fetched FetchKey(Editor& ed, From from);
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
