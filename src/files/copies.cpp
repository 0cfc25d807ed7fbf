// Write to other and the brace copies.

#include "files/copies.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/messages.h"
#include "core/editor.h"
#include "files/load_save.h"
#include "files/name_prompt.h"
#include "platform/file_io.h"
#include "ui/cells.h"
#include "ui/file_names.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"

namespace vesk {

namespace {

// The name is drawn in this colour, and the blanks after it wipe out what was left of a longer
// name shown before.
constexpr uint8_t kNameAttribute = 0x0B;
constexpr int kNameTrailingBlanks = 11;

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file could be created or replaced by the user at that name.
bool CanCreate(const std::string& path) {
  // An existing path must be a file writable by the user, not a directory. A new path needs an
  // existing parent directory that the user can write and search. An empty path or one ending in
  // "/" never qualifies.
  if (path.empty() || path.back() == '/') return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    return ::access(path.c_str(), W_OK) == 0;
  }
  const std::string dir = DirName(path);
  return IsDirectory(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

void ShowInvalidPath(Editor& ed, const std::string& name) {
  LineString s(msg::InvalidPath);
  s.Append(FileNameCells(ed, name));
  s.Append(msg::InvalidPathEnd);
  ShowMessage(ed, s, 1);
}

}  // namespace

// For path "docs" and base "a.txt" the candidates are, in order, "./docs/a.txt", "../docs/a.txt",
// "/docs/a.txt", "docs/a.txt" and "docs". An empty path first becomes "/", so d.front() always has
// a character.
std::vector<std::string> CopyNames(const std::string& path, const std::string& baseName) {
  std::string d = path;
  if (d.empty() || d.back() != '/') d += '/';
  if (d.front() != '/') d.insert(d.begin(), '/');
  return {"." + d + baseName, ".." + d + baseName, d + baseName, d.substr(1) + baseName, path};
}

// Returns false, with nothing written or shown, when the path cannot be created. Only the
// kKeepControls mode shows the name on row 1.
bool TryWriteCopy(Editor& ed, const std::string& path, int mode) {
  if (!CanCreate(path)) return false;
  if (mode == kKeepControls) {
    LineString shown = FileNameCells(ed, path);
    for (int i = 0; i < kNameTrailingBlanks; ++i) shown.Append(static_cast<uint8_t>(' '));
    PutText(ed, 1, 1, shown, kNameAttribute);
  }
  WriteLines(ed, 1, ed.Text.Lines.Count(), path, mode);
  return true;
}

// Without a file name there is nothing to write. The prompt repeats while the answer is empty, and
// a nonzero ErrorFlag ends the command.
Continuation WriteToOther(Editor& ed) {
  if (ed.Files.FileName.empty()) return Continuation::KeepScreen;
  LineString answer;
  do {
    ShowMessage(ed, LineString(msg::NewPath), 22);
    answer = LineString();
    PromptInput(ed, answer, kPromptPlain);
    if (ed.Text.ErrorFlag != 0) {
      DrawMessageRow(ed);
      return Continuation::KeepScreen;
    }
  } while (answer.Empty());
  DrawMessageRow(ed);
  const std::string path = FileNameBytes(ed, answer);
  // Only the first creatable candidate is used. Declining the replacement ends the command without
  // trying the others.
  for (const std::string& name : CopyNames(path, BaseName(ed.Files.FileName))) {
    if (!CanCreate(name)) continue;
    if (ConfirmReplace(ed, name)) TryWriteCopy(ed, name, kKeepControls);
    return Continuation::KeepScreen;
  }
  ShowInvalidPath(ed, path);
  return Continuation::KeepScreen;
}

// Each of "{" and "}" whose first occurrence is in the name gives a copy named without it;
// "a{b.txt" gives "ab.txt". A name holding both gives two copies, each with one brace still in it.
void BraceCopies(Editor& ed) {
  const std::string& name = ed.Files.FileName;
  struct Brace {
    char Mark;
    int Mode;
  };
  for (Brace b : {Brace{'{', kControlsAsBlanks}, Brace{'}', kControlsAsNumbers}}) {
    const size_t at = name.find(b.Mark);
    if (at == std::string::npos) continue;
    std::string copy = name;
    copy.erase(at, 1);
    if (!TryWriteCopy(ed, copy, b.Mode)) ShowInvalidPath(ed, copy);
  }
}

std::span<const DispatchRow> CopiesDispatchRows() {
  static const DispatchRow rows[] = {
      {"Ctrl+F2", "Write the text with its name into another directory", WriteToOther},
  };
  return rows;
}

}  // namespace vesk
