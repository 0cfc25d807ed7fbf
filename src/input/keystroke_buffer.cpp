#include "input/keystroke_buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/messages.h"
#include "core/editor.h"
#include "files/data_files.h"
#include "files/load_save.h"
#include "files/name_prompt.h"
#include "platform/file_io.h"
#include "text/typing.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

constexpr uint8_t kPastEnd = 0x1A;  // what a read beyond the end of the file yields

LineString Text(std::string_view s) { return LineString(s); }

// Reads at most kKeystrokeFileBytes of a regular file. False when it cannot
// be opened; `complete` is false after a read error (bytes holds what came).
bool ReadKeystrokeFile(const std::string& path, std::string& bytes, bool& complete) {
  UniqueFd fd;
  if (OpenForReading(path, fd) != 0) return false;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  bytes.clear();
  complete = true;
  char buf[kKeystrokeFileBytes];
  while (bytes.size() < kKeystrokeFileBytes) {
    ssize_t n = ::read(fd.Get(), buf, kKeystrokeFileBytes - bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      complete = false;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Slots from what was read: after a read error only the slots read whole
// take new values.
void ApplyRead(Editor& ed, std::string bytes, bool complete) {
  if (!complete) {
    std::array<uint32_t, 33>& slots = ed.Macros.KeystrokeSlots;
    std::array<uint32_t, 33> read = slots;
    SlotsFromFileBytes(read, bytes);
    for (size_t k = 1; k <= bytes.size() / 4; ++k) slots[k] = read[k];
    return;
  }
  SlotsFromFileBytes(ed.Macros.KeystrokeSlots, bytes);
}

}  // namespace

std::string KeystrokeFileBytes(const std::array<uint32_t, 33>& slots) {
  std::string out;
  out.reserve(kKeystrokeFileBytes);
  for (int k = 1; k <= kKeystrokeSlots; ++k)
    for (int b = 0; b < 4; ++b) out += static_cast<char>(slots[static_cast<size_t>(k)] >> (8 * b));
  return out;
}

void SlotsFromFileBytes(std::array<uint32_t, 33>& slots, const std::string& bytes) {
  for (size_t k = 1; k <= kKeystrokeSlots; ++k) {
    uint32_t event = 0;
    for (size_t b = 0; b < 4; ++b) {
      size_t at = (k - 1) * 4 + b;
      uint8_t byte = at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : kPastEnd;
      event |= static_cast<uint32_t>(byte) << (8 * b);
    }
    slots[k] = event;
  }
}

Continuation ToggleRecording(Editor& ed) {
  if (!RecordingRuns(ed)) {
    StartRecording(ed);
    return Continuation::AfterCommand;
  }
  StopRecording(ed);
  return Continuation::Redraw;
}

Continuation PlayBuffer(Editor& ed) {
  if (ed.Typing.LiteralPending) return TypeLiteralKey(ed);
  // A played F9 would start the buffer over and over without end.
  if (Playing(ed)) return Continuation::ReadKeyNow;
  ed.Macros.PlayIndex = 1;
  return Continuation::ReadKeyNow;
}

Continuation WriteKeystrokeBuffer(Editor& ed) {
  std::string name = kKeystrokeFileName;
  while (OpenWithPrompt(ed, name, 1)) {
    const std::string bytes = KeystrokeFileBytes(ed.Macros.KeystrokeSlots);
    ReplaceOptions options;
    options.CreateMode = static_cast<int>(OwnDataFileMode());
    int err = ReplaceFile(
        name, [&](FileWriter& out) { return out.Write(bytes) && out.Flush(); }, &options);
    if (err == 0) {
      NoteOwnWrite(ed, name);
      ShowMessage(ed, Text(msg::KeystrokeFileOk), 1);
      break;
    }
    ShowMessage(ed, WriteErrorMessage(ed, err, name), 1);
  }
  return Continuation::Redraw;
}

Continuation ReadKeystrokeBuffer(Editor& ed) {
  std::string name = kKeystrokeFileName;
  bool open = OpenWithPrompt(ed, name, 0);
  // Keys that others could have put into the file are not played.
  if (open && !AcceptDataFile(ed, name)) open = false;
  if (!open) {
    // The name may be one of the editor's data files kept beside the program.
    std::string found = FindDataFile(ed, name);
    if (found.empty()) return Continuation::Redraw;
    name = found;
    open = OpenWithPrompt(ed, name, 0);
  }
  std::string bytes;
  bool complete = true;
  if (open && ReadKeystrokeFile(name, bytes, complete)) {
    ShowMessage(ed, Text(msg::KeystrokeFileOk), 1);
    ApplyRead(ed, bytes, complete);
  }
  return Continuation::Redraw;
}

void LoadKeystrokeBufferAtStart(Editor& ed) {
  std::string found = FindDataFile(ed, kKeystrokeFileName);
  if (found.empty()) return;
  std::string bytes;
  bool complete = true;
  if (ReadKeystrokeFile(found, bytes, complete)) ApplyRead(ed, bytes, complete);
}

}  // namespace vesk
