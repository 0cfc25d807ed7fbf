#pragma once
// What the programs print for --help and --version, the command line split
// into options and file names, and the check of it that runs before the
// terminal is taken.

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

std::string UsageText(const std::string& program);
std::string VersionText();

// Whether word is one of the editor's options: "-" and a known letter in
// either case ("-W", "-t4", "-X/tmp/"). What follows the letter is its
// argument and is not checked here.
bool IsEditorOption(std::string_view word);

// The command line taken apart: every argument that begins with "-" is an
// option, the others are files, and after "--" everything is a file.
struct CommandLine {
  std::vector<std::string> Options;  // in their order
  std::vector<std::string> Files;    // edited one after another
  std::string Unknown;               // the first option the editor does not have
};
CommandLine SplitCommandLine(const std::vector<std::string>& args);

// What to do with the command line before the editor starts.
struct CommandLineCheck {
  enum class Action { Edit, PrintUsage, PrintVersion, Refuse } What = Action::Edit;
  std::string Message;  // for Refuse
};
CommandLineCheck CheckCommandLine(const std::vector<std::string>& args);

}  // namespace vesk
