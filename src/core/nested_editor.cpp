/*
 * Starts a second editor on another file. The question command runs first, then the platform's
 * runner if one is set, and the screen is flushed afterwards.
 */
#include "core/nested_editor.h"

#include "core/editor.h"
#include "core/menu_tree.h"
#include "screen/cells.h"

namespace vesk {

std::vector<std::string> NestedEditorArguments(const Editor& ed, const std::string& name) {
  std::vector<std::string> args{ed.Startup.ProgramPath};
  const std::vector<std::string>& own = ed.Startup.Args;
  // All own arguments but the last are kept, and the name takes the last one's place; e.g. {"-k",
  // "old.txt"} with "new.txt" gives {ProgramPath, "-k", "new.txt"}.
  if (!own.empty()) args.insert(args.end(), own.begin(), own.end() - 1);
  args.push_back(name);
  return args;
}

void RunNestedEditor(Editor& ed, const std::string& name) {
  if (const NamedCommand* question = FindNamedCommand("SaveMacrosQuestion")) question->Command(ed);
  if (ed.Platform.RunProgram) ed.Platform.RunProgram(NestedEditorArguments(ed, name));
  FlushScreen(ed, true);
}

}  // namespace vesk
