#pragma once
// What the programs print for --help and --version, and the check of the
// command line that runs before the terminal is taken.

#include <string>
#include <vector>

namespace vesk {

std::string UsageText(const std::string& program);
std::string VersionText();

// What to do with the command line before the editor starts.
struct CommandLineCheck {
  enum class Action { Edit, PrintUsage, PrintVersion, Refuse } What = Action::Edit;
  std::string Message;  // for Refuse
};
CommandLineCheck CheckCommandLine(const std::vector<std::string>& args);

}  // namespace vesk
