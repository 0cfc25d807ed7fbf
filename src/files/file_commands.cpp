#include "files/file_commands.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/messages.h"
#include "files/data_files.h"
#include "files/file_io.h"
#include "files/load_save.h"
#include "files/name_prompt.h"
#include "input/key_names.h"
#include "screen/cells.h"
#include "screen/message_row.h"
#include "text/blocks.h"
#include "text/line_table.h"

namespace vesk {

namespace {

constexpr uint32_t kWriteBlockKeyA = 0x0008E2FF;
constexpr uint32_t kWriteBlockKeyB = 0x0C0319B0;
constexpr uint32_t kUngetKeyA = 0x0008F1FF;
constexpr uint32_t kUngetKeyB = 0x0D0418AF;

bool Exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

// The offered name: the edited file's until the user has given one.
std::string& TransferName(Editor& ed) {
  std::string& name = ed.Files.TransferName;
  if (name.empty()) name = ed.Files.FileName;
  return name;
}

// The program to start as the nested editor: argv[0] when it names a path,
// else the running program itself (started through PATH).
std::string OwnExecutable(const Editor& ed) {
  const std::string& path = ed.Startup.ProgramPath;
  if (path.find('/') != std::string::npos) return path;
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : path;
}

Continuation EditShorts(Editor& ed) {
  EditInNestedEditor(ed, "shorts.vsk");
  return Continuation::RestoreMessageRow;
}

const DispatchRow kRows[] = {
    {"Shift+F1", "Insert a file's lines after the current line", 0x0008E1FF, 0x0C0331AE,
     GetFileCommand},
    {"Shift+F2", "Write the line block to a file (added to an existing one)", kWriteBlockKeyA,
     kWriteBlockKeyB, WriteBlockCommand},
    {"Ctrl+F4", "Edit another file in a nested editor", 0x0008F4FF, 0x0D0413B2, EditOtherCommand},
    {"Alt+F4", "Edit the abbreviation file in a nested editor", kNoEvent, 0x0208FF04, EditShorts},
};

}  // namespace

Continuation WriteBlockCommand(Editor& ed) {
  const BlockState& b = ed.Blocks;
  if (b.LineBlockFirst == 0) {
    NoBlock(ed);
    return Continuation::RestoreMessageRow;
  }
  // The prompt's keys replace CurrentKey: what started the command is known now.
  const uint32_t writeBlockKey = ed.Variant == Build::A ? kWriteBlockKeyA : kWriteBlockKeyB;
  const bool byKey = ed.Keys.CurrentKey == writeBlockKey;
  std::string& name = TransferName(ed);
  const int first = b.LineBlockFirst;
  const int last = b.LineBlockLast;
  for (;;) {
    if (!OpenWithPrompt(ed, name, kOpenAskToWrite)) return Continuation::RestoreMessageRow;
    const bool append = byKey && Exists(name);
    if (WriteLines(ed, first, last, name, kKeepControls, append)) break;
  }
  // Written whole, the text belongs to the new file from now on.
  if (first == 1 && last == ed.Text.LineCount) ed.Files.FileName = name;
  return Continuation::RestoreMessageRow;
}

Continuation GetFileCommand(Editor& ed) {
  std::string& name = TransferName(ed);
  UniqueFd file;
  if (!OpenWithPrompt(ed, name, kOpenAskToRead, &file)) return Continuation::RestoreMessageRow;
  TextState& t = ed.Text;
  int k = ed.Cursor.CurrentLine;
  LineReader reader(file.Get());
  LineString line;
  t.ErrorFlag = 0;
  while (t.ErrorFlag == 0 && reader.Next(line)) {
    ++k;
    AddLine(ed, std::max(t.MinLineAllocation, line.Length()), k);
    if (t.ErrorFlag == 0) ReplaceLine(ed, line, k);
  }
  if (reader.Error() != 0) ShowMessage(ed, WithName(msg::ReadError, name), 1);
  ed.Keys.UngetLast = k;
  file.Reset();
  // The code-page question over the inserted lines CurrentLine + 1 .. k,
  // when AskCodePage is on, joins here (converting those lines only).
  return Continuation::RestoreMessageRow;
}

Continuation UngetCommand(Editor& ed) {
  const int n = ed.Cursor.CurrentLine;
  for (int count = ed.Keys.UngetLast - n; count > 0 && n + 1 <= ed.Text.LineCount; --count) {
    int at = n + 1;
    DeleteLine(ed, at);
  }
  ed.Keys.UngetLast = 0;
  return Continuation::Redraw;
}

Continuation EditOtherCommand(Editor& ed) {
  std::string name = ed.Files.EditOtherName;
  if (!OpenWithPrompt(ed, name, kOpenAskName)) return Continuation::RestoreMessageRow;
  ed.Files.EditOtherName = name;
  EditInNestedEditor(ed, name);
  return Continuation::RestoreMessageRow;
}

void EditInNestedEditor(Editor& ed, const std::string& name) {
  const std::string found = FindDataFile(ed, name);
  // The key-macro saving question joins here, before the child may read keydef.vsk.
  std::vector<std::string> args{OwnExecutable(ed)};
  const std::vector<std::string>& own = ed.Startup.Args;
  // The same options; the file, the last argument of this run, is replaced.
  for (size_t i = 0; i + 1 < own.size(); ++i) args.push_back(own[i]);
  args.push_back(found.empty() ? name : found);
  const int status = ed.Platform.RunProgram ? ed.Platform.RunProgram(args) : -1;
  if (status < 0) ShowMessage(ed, WithName(msg::CannotStartEditor, args[0]), 1);
  // A changed shorts.vsk (word macros) or keydef.vsk (key definitions) is
  // read again here, by the name as entered.
  FlushScreen(ed, true);
}

bool IsUngetKey(const Editor& ed, uint32_t key) {
  return key == (ed.Variant == Build::A ? kUngetKeyA : kUngetKeyB);
}

std::span<const DispatchRow> FileCommandDispatchRows() { return kRows; }

}  // namespace vesk
