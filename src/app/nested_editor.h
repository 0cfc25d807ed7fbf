#pragma once
// Another file in a nested run of the editor itself on the same terminal
// (the help file, Edit other, the abbreviation file): the options of this
// run, that file last.

#include <string>
#include <vector>

#include "base/continuation.h"

namespace vesk {

struct Editor;

// The argument list of the nested run: this program, the options of this
// run's command line (not its files), then name ("--" before a name that
// begins with "-").
std::vector<std::string> NestedEditorArguments(const Editor& ed, const std::string& name);

// Asks whether changed key macros are to be saved first (the child may read
// them), runs the nested editor on path without a shell, waits for it,
// reads shorts.vsk or keydef.vsk again when that was the file edited, and
// repaints the whole screen.
void RunNestedEditor(Editor& ed, const std::string& path);

// The same for a name looked up as the editor's data files are.
void EditInNestedEditor(Editor& ed, const std::string& name);

// Ctrl+F4: another file in a nested editor on the same terminal.
Continuation EditOtherCommand(Editor& ed);

}  // namespace vesk
