#pragma once
// Where the editor finds its own data files (shorts.vsk, keydef.vsk,
// kbdbufer.vsk, the help file): the current directory, then the directory
// the program was started from (a symbolic link's own), then the program's
// real directory, then the installation's data directory.

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "base/line_string.h"

namespace vesk {

struct Editor;

// The name under which the data file can be opened, or "" when it is found
// nowhere. These files act for the user (they type text and play keys), so
// one in the current directory is used only when it is safe (SafeDataFile);
// else the next place is looked at and the message row says, once, which
// file was passed over. Names longer than 12 characters are looked for only
// in the current directory.
std::string FindDataFile(Editor& ed, const std::string& name);

// The same lookup for a file the user will see in the nested editor (Edit
// other): the current directory's file is taken as it is.
std::string FindFileToEdit(const Editor& ed, const std::string& name);

// The directories looked in after the current one, each with its final "/".
std::vector<std::string> DataDirectories(const Editor& ed);

// Whether a data file may act for the user: owned by the user or by root and
// writable by nobody else.
bool SafeDataFile(const struct stat& st);

// For a data file the user named (the keystroke buffer's Read): false, with
// the message row telling once, when it is not safe.
bool AcceptDataFile(Editor& ed, const std::string& path);

// The program's own file: argv[0] when it names one, else what the kernel
// says runs (started through PATH, argv[0] holds no directory).
std::string ProgramFile(const Editor& ed);

// The program's own directory with its final "/", or "" when unknown.
std::string ProgramDirectory(const Editor& ed);

// Reads a data file line by line (each line at most 255 characters, the rest
// of a longer line skipped) until each returns false or the file ends. The
// lines are KOI8-R bytes, or UTF-8 when the first line is the marker line of
// ui/stored_text.h (not passed on); with recognise, also when the file's
// bytes are UTF-8 holding characters of more than one byte (a byte order mark
// left out), as a file written by hand in a UTF-8 editor is. Only a regular
// file is read, so a device or a FIFO under the name cannot stall the editor.
// False when it cannot be opened.
bool ReadDataFileLines(const std::string& path, const std::function<bool(const LineString&)>& each,
                       bool recognise = false);

}  // namespace vesk
