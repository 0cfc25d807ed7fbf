#pragma once
// Where the editor finds its own data files (shorts.vsk, keydef.vsk,
// kbdbufer.vsk, the help file): the current directory, then the program's
// directory, then the installation's data directory.

#include <functional>
#include <string>

#include "base/line_string.h"

namespace vesk {

struct Editor;

// The name under which the data file can be opened, or "" when it is found
// nowhere. Names longer than 12 characters are looked for only in the current
// directory.
std::string FindDataFile(const Editor& ed, const std::string& name);

// The program's own file: argv[0] when it names one, else what the kernel
// says runs (started through PATH, argv[0] holds no directory).
std::string ProgramFile(const Editor& ed);

// The program's own directory with its final "/", or "" when unknown.
std::string ProgramDirectory(const Editor& ed);

// Reads a data file line by line (each line at most 255 bytes, the rest of a
// longer line skipped) until each returns false or the file ends. Only a
// regular file is read, so a device or a FIFO under the name cannot stall
// the editor. False when it cannot be opened.
bool ReadDataFileLines(const std::string& path, const std::function<bool(const LineString&)>& each);

}  // namespace vesk
