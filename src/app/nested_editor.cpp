/*
 * Runs another file in a child copy of the editor on the same terminal. NestedEditorArguments
 * builds the child's argument list from this program's path and this run's options.
 * RunNestedEditor runs it through the platform hook, then reads the abbreviation or key-definition
 * file again if that was the file edited. EditOtherCommand asks for a name and looks it up as data
 * files are looked up.
 */
#include "app/nested_editor.h"

#include "app/usage.h"
#include "base/messages.h"
#include "core/editor.h"
#include "files/data_files.h"
#include "files/name_prompt.h"
#include "input/abbreviations.h"
#include "input/key_macros.h"
#include "platform/file_io.h"
#include "ui/cells.h"
#include "ui/message_row.h"

namespace vesk {

std::vector<std::string> NestedEditorArguments(const Editor& ed, const std::string& name) {
  const std::string self = ProgramFile(ed);
  // When ProgramFile gives nothing, the bare name "vesktext" is used.
  std::vector<std::string> args{self.empty() ? "vesktext" : self};
  const std::vector<std::string> own = SplitCommandLine(ed.Startup.Args).Options;
  args.insert(args.end(), own.begin(), own.end());
  if (name.starts_with("-")) args.push_back("--");
  args.push_back(name);
  return args;
}

void RunNestedEditor(Editor& ed, const std::string& path) {
  SaveMacrosQuestion(ed);
  const std::vector<std::string> args = NestedEditorArguments(ed, path);
  // Without a RunProgram hook the status is -1, which shows the same message as a child that could
  // not start.
  const int status = ed.Platform.RunProgram ? ed.Platform.RunProgram(args) : -1;
  if (status < 0) ShowMessage(ed, WithName(ed, msg::CannotStartEditor, args[0]), 1);
  // What the user changed there is used here from now on.
  const std::string base = BaseName(path);
  // Only the base name is compared, so a file of that name in any directory counts.
  if (base == kShortsFileName) ReadShorts(ed);
  if (base == kKeyDefFileName) KeyDefFile(ed, kKeyDefSilent);
  FlushScreen(ed, true);
}

void EditInNestedEditor(Editor& ed, const std::string& name) {
  const std::string found = FindFileToEdit(ed, name);
  // A name not found among the data files is passed on as typed.
  RunNestedEditor(ed, found.empty() ? name : found);
}

Continuation EditOtherCommand(Editor& ed) {
  std::string name = ed.Files.EditOtherName;
  // A cancelled prompt leaves the name offered last time unchanged.
  if (!OpenWithPrompt(ed, name, kOpenAskName)) return Continuation::RestoreMessageRow;
  ed.Files.EditOtherName = name;
  EditInNestedEditor(ed, name);
  return Continuation::RestoreMessageRow;
}

}  // namespace vesk
