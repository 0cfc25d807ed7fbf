#include "files/name_prompt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/editor.h"
#include "core/messages.h"
#include "files/file_io.h"
#include "input/key_event.h"
#include "input/key_reader.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/message_row.h"
#include "screen/status_line.h"
#include "text/characters.h"

namespace vesk {

namespace {

constexpr size_t kFileNameLimit = 127;
constexpr int kRow = 2;
constexpr int kFirstColumn = 28;  // the answer starts after the 27-character label space
constexpr uint8_t kAnswerAttr = 0x5A;


LineString WithName(std::string_view text, const std::string& name) {
  LineString s(text);
  s.Append(name);
  return s;
}

bool Readable(const std::string& name) {
  UniqueFd fd;
  if (OpenForReading(name, fd) != 0) return false;
  struct stat st;
  return ::fstat(fd.Get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Whether the file could be written, found out without touching it.
bool Writable(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0)
    return !S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
  if (errno != ENOENT) return false;
  std::string dir = DirName(name);
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Deletes the character at offset i of the answer; false when the cursor is past its end.
bool DeleteAt(std::string& answer, int i) {
  if (i < 0 || i >= static_cast<int>(answer.size())) return false;
  answer.erase(static_cast<size_t>(i), 1);
  return true;
}

}  // namespace

bool FileNameInput(Editor& ed, std::string& answer) {
  const int width = std::min(ed.Screen.ScreenWidth, ed.Con.Width());
  ShowMessage(ed, LineString(msg::EnterFileName), 22);
  int column = kFirstColumn;
  bool started = false;
  auto answerEnd = [&] { return kFirstColumn - 1 + static_cast<int>(answer.size()); };

  for (;;) {
    for (int c = kFirstColumn; c < width; ++c) PutCell(ed, c, kRow, ' ', 0x07);
    for (int i = 0; i < static_cast<int>(answer.size()) && kFirstColumn + i <= width; ++i)
      PutCell(ed, kFirstColumn + i, kRow, static_cast<uint8_t>(answer[i]), kAnswerAttr);
    FlushScreen(ed, false);
    PlaceCursor(ed, std::min(column, width), kRow);

    ReadKey(ed);
    uint32_t key = ed.Keys.CurrentKey;
    uint8_t ch = static_cast<uint8_t>(key);
    uint8_t shift = static_cast<uint8_t>(key >> 16);
    uint8_t kind = static_cast<uint8_t>(key >> 24);

    if (key == key::Esc) return false;
    if (ch == 0x0D) return true;  // Enter in every form it arrives in
    switch (key) {
      case key::BackSpace:
        if (column > kFirstColumn) {
          --column;
          started |= DeleteAt(answer, column - kFirstColumn);
        }
        continue;
      case key::Del:
        started |= DeleteAt(answer, column - kFirstColumn);
        continue;
      case key::Home:
        column = kFirstColumn;
        started = true;
        continue;
      case key::End:
        column = answerEnd() + 1;
        continue;
      case key::Left:
        if (column > kFirstColumn) --column;
        started = true;
        continue;
      case key::Right:
        if (column <= answerEnd()) ++column;
        started = true;
        continue;
      default:
        break;
    }
    // Only printable characters go into a name; other keys are ignored.
    if (kind != 0 || (shift & 0x0C) != 0 || ch < 0x20 || ch == 0x7F) continue;
    if (ed.Text.RussianLayout) ch = LatinToCyrillic(ch);
    if (!started && column == kFirstColumn) answer.clear();  // typing at once replaces the proposal
    started = true;
    // The last column stays free, so the cursor never leaves the row.
    if (answerEnd() + 1 >= width || answer.size() >= kFileNameLimit) continue;
    answer.insert(static_cast<size_t>(column - kFirstColumn), 1, static_cast<char>(ch));
    if (column < width) ++column;
  }
}

bool OpenWithPrompt(Editor& ed, std::string& name, int mode) {
  const bool asks = mode == 0 || mode == 1 || mode == 4;
  for (;;) {
    ed.Text.ErrorFlag = 0;
    if (asks) {
      bool entered = FileNameInput(ed, name);
      DrawStatusLine(ed);
      if (!entered) {
        ed.Text.ErrorFlag = 1;
        break;
      }
    }
    // A name is used whole or refused: a shortened one would open another file.
    if (!name.empty() && !PathFits(name)) {
      ShowMessage(ed, LineString(msg::NameTooLong), 1);
      if (asks) continue;
      ed.Text.ErrorFlag = 1;
      break;
    }
    if (name.empty()) {
      ShowMessage(ed, LineString(msg::FileNotFound), 1);
      if (mode == 0) continue;
      ed.Text.ErrorFlag = 1;
      break;
    }
    if (mode == 4) break;
    if (mode == 1 || mode == 3) {
      if (Writable(name)) break;
      ShowMessage(ed, LineString(msg::WriteError), 1);
    } else {
      if (Readable(name)) break;
      ShowMessage(ed, WithName(msg::FileNotFound, name), 1);
    }
    if (!asks) {
      ed.Text.ErrorFlag = 1;
      break;
    }
  }
  DrawMessageRow(ed);
  return ed.Text.ErrorFlag == 0;
}

}  // namespace vesk
