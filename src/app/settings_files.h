#pragma once
// The per-file settings file and the shared history file, and quitting.

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Start-up: the settings file, then the history file (ui/prompt_history).
void ReadStartupSettings(Editor& ed);
void WriteSettingsFile(Editor& ed);
// Asks to save, writes the settings and history, ends the program; returns
// only when the user goes on editing.
Continuation QuitEditor(Editor& ed);

}  // namespace vesk
