#pragma once
// The configuration file: command-line options the user wants in every run,
// read before the command line, whose options come later and so win.

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct OptionsFile {
  std::vector<std::string> Options;   // in their order
  std::vector<std::string> Problems;  // one message a fault, naming its line
};

// $XDG_CONFIG_HOME/vesktext/options when XDG_CONFIG_HOME is an absolute
// path, else $HOME/.config/vesktext/options; empty when neither is known.
std::string OptionsFilePath();

// The options of the file's text: words separated by blanks or TABs, one or
// more to a line; a "#" at the start of a word begins a comment that runs to
// the end of the line. A word that is not one of the editor's options is left
// out and reported with its line number.
OptionsFile ParseOptionsText(std::string_view text);

// Reads and parses the file at path. A missing file (or an empty path) gives
// nothing; one that exists but cannot be read gives a problem, and so does a
// line longer than 255 bytes, which is left out.
OptionsFile ReadOptionsFile(const std::string& path);

}  // namespace vesk
