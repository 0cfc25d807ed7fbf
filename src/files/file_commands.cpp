#include "files/file_commands.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/code_pages.h"
#include "files/data_files.h"
#include "files/load_save.h"
#include "files/name_prompt.h"
#include "files/utf8_files.h"
#include "platform/file_io.h"
#include "text/blocks.h"
#include "text/line_edits.h"
#include "ui/cells.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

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
const DispatchRow kRows[] = {
    {"Shift+F1", "Insert a file's lines after the current line", GetFileCommand},
    {"Shift+F2", "Write the line block to a file (added to an existing one)", WriteBlockCommand},
    // Un-get runs before the table is looked at; the row serves the menu.
    {"Ctrl+F1", "Take back the lines of the last Get file", UngetCommand},
};

}  // namespace

Continuation WriteBlockCommand(Editor& ed) {
  const BlockState& b = ed.Blocks;
  if (b.LineBlockFirst == 0) {
    NoBlock(ed);
    return Continuation::RestoreMessageRow;
  }
  // The prompt's keys replace CurrentKey: what started the command is known now.
  static const NamedKey writeBlockKey("Shift+F2");
  const bool byKey = ed.Keys.CurrentKey == writeBlockKey.In(ed.Variant);
  std::string& name = TransferName(ed);
  const int first = b.LineBlockFirst;
  const int last = b.LineBlockLast;
  const bool whole = first == 1 && last == ed.Text.Lines.Count();
  bool append = false;
  for (;;) {
    if (!OpenWithPrompt(ed, name, kOpenAskToWrite)) return Continuation::RestoreMessageRow;
    append = byKey && Exists(name);
    // A file is replaced only when the user says so, the edited one with a
    // question of its own: the block would take the place of the whole text.
    const bool own = SameFile(name, ed.Files.FileName);
    if (!append && !ConfirmReplaceAsking(
                       ed, name, own && !whole ? msg::OwnFileQuestion : msg::FileExistsQuestion))
      continue;
    if (WriteLines(ed, first, last, name, kKeepControls, append)) break;
  }
  // Written whole, the text belongs to the new file from now on; a part
  // written over the edited file leaves the text unlike the file.
  if (whole && !append) {
    ed.Files.FileName = name;
  } else {
    NoteOwnWrite(ed, name);
  }
  return Continuation::RestoreMessageRow;
}

Continuation GetFileCommand(Editor& ed) {
  std::string& name = TransferName(ed);
  UniqueFd file;
  if (!OpenWithPrompt(ed, name, kOpenAskToRead, &file)) return Continuation::RestoreMessageRow;
  // A UTF-8 file comes in with all its characters (without its byte order
  // mark); any other as KOI8-R bytes.
  const Utf8Scan scan = ScanUtf8File(file.Get());
  const bool utf8 = scan.Kind == Utf8Kind::Utf8 || scan.Kind == Utf8Kind::Foreign;
  TextState& t = ed.Text;
  int k = ed.Cursor.CurrentLine;
  t.ErrorFlag = 0;
  LineReader reader(file.Get());
  std::string bytes;
  LineString line;
  for (bool first = true; t.ErrorFlag == 0 && reader.Next(bytes); first = false) {
    if (first && scan.Bom && bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    line.SetLength(0);
    if (utf8)
      AppendCellsOfUtf8(bytes, line);
    else
      line.Append(bytes);
    ++k;
    AddLine(ed, std::max(t.MinLineAllocation, line.Length()), k);
    if (t.ErrorFlag == 0) ReplaceLine(ed, line, k);
  }
  const int error = reader.Error();
  if (error != 0) ShowMessage(ed, WithName(ed, msg::ReadError, name), 1);
  ed.Files.UngetLast = k;
  file.Reset();
  // A file of another code page: the question over the inserted lines only.
  if (k > ed.Cursor.CurrentLine && !utf8) AskCodePageForLines(ed, ed.Cursor.CurrentLine + 1, k);
  return Continuation::RestoreMessageRow;
}

Continuation UngetCommand(Editor& ed) {
  const int n = ed.Cursor.CurrentLine;
  for (int count = ed.Files.UngetLast - n; count > 0 && n + 1 <= ed.Text.Lines.Count(); --count) {
    int at = n + 1;
    DeleteLine(ed, at);
  }
  ed.Files.UngetLast = 0;
  return Continuation::Redraw;
}

bool IsUngetKey(const Editor& ed, uint32_t key) {
  static const NamedKey unget("Ctrl+F1");
  return key == unget.In(ed.Variant);
}

std::span<const DispatchRow> FileCommandDispatchRows() { return kRows; }

}  // namespace vesk
