#pragma once
// Where the editor finds its own data files (shorts.vsk, keydef.vsk,
// kbdbufer.vsk, the help file): the current directory, then the program's
// directory, then the installation's data directory.

#include <string>

namespace vesk {

struct Editor;

// The name under which the data file can be opened, or "" when it is found
// nowhere. Names longer than 12 characters are looked for only in the current
// directory.
std::string FindDataFile(const Editor& ed, const std::string& name);

// The program's own directory with its final "/", or "" when unknown.
std::string ProgramDirectory(const Editor& ed);

}  // namespace vesk
