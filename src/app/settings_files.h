#pragma once
// The per-file settings file and the shared history file, and quitting.

#include <string>

#include "base/continuation.h"

namespace vesk {

struct Editor;

// The name of the edited file's settings file, without its directory:
// "VeskINI" for an unnamed text, the file's base name and ".VsIni", and in
// familiar mode its full path made into one name (so that two files of the
// same name in different directories keep their own places).
std::string SettingsFileName(const Editor& ed);
// The full path of a file (made absolute, links resolved as far as they
// exist) as one file name: "%" is written "%25" and "/" "%2F". A name too
// long for the system keeps its end and gets a hash of the whole.
std::string PathAsFileName(const std::string& path);

// Start-up: the settings file, then the history file (ui/prompt_history).
// When the settings file does not exist, olderName (if not empty) is read
// in its place: the name an older run kept the same file's settings under.
void ReadStartupSettings(Editor& ed, const std::string& olderName = {});
void WriteSettingsFile(Editor& ed);
// Asks to save, writes the settings and history, ends the program; returns
// only when the user goes on editing.
Continuation QuitEditor(Editor& ed);

}  // namespace vesk
