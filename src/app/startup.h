#pragma once
// Start-up, the command line and the final exit.

#include <string>
#include <vector>

#include "base/variant.h"

namespace vesk {

class Console;
struct Editor;

struct RunOptions {
  // Where the editor's data files are looked up after the current directory.
  std::string ProgramPath;
};

// Runs the editor on a console with the command-line arguments (without the
// program name) until it ends; returns the exit code.
int RunEditor(Editor& ed, const std::vector<std::string>& args);

// The start-up steps, exposed for tests.
void SetStartValues(Editor& ed);
void ProcessOptions(Editor& ed, const std::string& optionText);
void ComputeTabStops(Editor& ed);
void DrawCreditsScreen(Editor& ed);

}  // namespace vesk
