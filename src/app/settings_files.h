#pragma once
// The per-file settings file and the shared history file, and quitting.

#include <optional>
#include <string_view>

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Start-up: the settings file, then the history file.
void ReadStartupSettings(Editor& ed);
void WriteSettingsFile(Editor& ed);
void ReadHistory(Editor& ed);
void WriteHistory(Editor& ed);
// Asks to save, writes the settings and history, ends the program; returns
// only when the user goes on editing.
Continuation QuitEditor(Editor& ed);

// A decimal number alone on its line (blanks around it allowed) within
// [low, high]; nothing for anything else. Settings fields and typed answers.
std::optional<long> ParseNumber(std::string_view s, long low, long high);

}  // namespace vesk
