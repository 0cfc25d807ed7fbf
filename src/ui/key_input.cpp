#include "ui/key_input.h"

#include <cstdint>

#include "base/line_string.h"
#include "base/messages.h"
#include "core/editor.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

bool IsEndMark(uint32_t event) { return (event & 0xFFFF) == 0; }
LineString Text(std::string_view s) { return LineString(s); }

}  // namespace

bool RecordingRuns(const Editor& ed) { return ed.Macros.RecordCount > 0; }
bool Playing(const Editor& ed) { return ed.Macros.PlayIndex > 0; }

Fetched FetchKey(Editor& ed, From from) {
  if (from == From::KeyboardOnly) {
    // Playback stays where it is: the loop's next key still comes from it.
    ReadKey(ed);
    return Fetched::Typed;
  }
  MacroState& m = ed.Macros;
  if (m.PlayIndex > 0) {
    ed.Keys.CurrentKey = m.KeystrokeSlots[static_cast<size_t>(m.PlayIndex)];
    ++m.PlayIndex;
    if (IsEndMark(ed.Keys.CurrentKey) || m.PlayIndex > kKeystrokeSlots) {
      m.PlayIndex = 0;
      return Fetched::PlaybackEnded;
    }
    return Fetched::Played;
  }
  ReadKey(ed);
  return Fetched::Typed;
}

bool RecordKey(Editor& ed) {
  MacroState& m = ed.Macros;
  if (m.RecordCount <= 0) return true;
  m.KeystrokeSlots[static_cast<size_t>(m.RecordCount)] = ed.Keys.CurrentKey;
  ++m.RecordCount;
  if (m.RecordCount <= kKeystrokeSlots) return true;
  ShowMessage(ed, Text(msg::TooManyKeystrokes), 1);
  return false;
}

void StartRecording(Editor& ed) {
  ed.Macros.RecordCount = 1;
  ShowMessage(ed, Text(msg::RecordingStarted), 22);
}

void StopRecording(Editor& ed) {
  MacroState& m = ed.Macros;
  if (m.RecordCount <= 0) return;
  // The slot of the key that ended the recording becomes the end mark; a
  // stop before any key was recorded marks slot 1.
  m.RecordCount = m.RecordCount > 1 ? m.RecordCount - 1 : 1;
  m.KeystrokeSlots[static_cast<size_t>(m.RecordCount)] = ed.Keys.CurrentKey & 0xFFFF0000u;
  m.RecordCount = 0;
  ShowMessage(ed, Text(msg::RecordingStopped), 1);
}

}  // namespace vesk
