#pragma once
// Starting another program on the editor's terminal (the nested editor, the
// cursor-shape tool): the terminal goes back to its original modes for the
// child and is taken again, repainted in full, when the child has ended.

#include <string>
#include <vector>

namespace vesk {

class Console;

// Runs args[0] with the argument list args (looked up in PATH when it has no
// "/"; never through a shell) and waits for it. Returns its exit status, 128
// + the signal that ended it, or -1 when it could not be started.
int RunChildProgram(Console& console, const std::vector<std::string>& args);

}  // namespace vesk
