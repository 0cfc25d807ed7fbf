/*
 * Finds and reads the user's options file. OptionsFilePath picks its place from the environment.
 * ReadOptionsFile reads it through LineReader and keeps the text of the lines that fit, then hands
 * that text to ParseOptionsText. ParseOptionsText splits it into words and sorts each word into
 * the options or the problem messages.
 */
#include "app/options_file.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/usage.h"
#include "base/messages.h"
#include "platform/file_io.h"

namespace vesk {

namespace {

// A configuration file is a few lines; anything past this is no part of it.
constexpr size_t kReach = 64 * 1024;

std::string Problem(int line, std::string_view what, std::string_view word) {
  return std::string(msg::OptionsFileLine) + std::to_string(line) + std::string(what) +
         std::string(word);
}

}  // namespace

std::string OptionsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over and the HOME path is tried instead.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/vesktext/options";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/vesktext/options";
  return {};
}

OptionsFile ParseOptionsText(std::string_view text) {
  OptionsFile r;
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After the last line `at` ends at size()+1, which ends the loop, so a final newline adds no
    // empty line.
    at = end + 1;
    ++number;
    size_t p = 0;
    for (;;) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
      // "#" begins a comment only as a word's first character; "a#b" is one word.
      if (p >= line.size() || line[p] == '#') break;
      size_t q = p;
      while (q < line.size() && line[q] != ' ' && line[q] != '\t' && line[q] != '\r') ++q;
      std::string word(line.substr(p, q - p));
      p = q;
      if (IsEditorOption(word))
        r.Options.push_back(word);
      else if (word[0] == '-')
        r.Problems.push_back(Problem(number, msg::OptionsFileUnknown, word));
      else
        r.Problems.push_back(Problem(number, msg::OptionsFileNotOption, word));
    }
  }
  return r;
}

OptionsFile ReadOptionsFile(const std::string& path) {
  if (path.empty()) return {};
  UniqueFd fd;
  int err = OpenForReading(path, fd);
  // A missing file, or a path through something that is not a directory, counts as no file and
  // raises no problem.
  if (err == ENOENT || err == ENOTDIR) return {};
  OptionsFile r;
  if (err != 0) {
    r.Problems.push_back(std::string(msg::OptionsFileUnreadable) + path);
    return r;
  }
  std::string text;
  std::vector<int> tooLong;
  LineReader reader(fd.Get(), 4096, kReach, 255);
  LineString line;
  for (int number = 1; reader.Next(line); ++number) {
    // A line cut by the reader could leave half a directory name: it is left out whole.
    if (reader.LastLineCut())
      tooLong.push_back(number);
    else
      text.append(line.Str());
    // The newline is added for cut lines too, so the line numbers in ParseOptionsText's messages
    // match the file's.
    text += '\n';
  }
  if (reader.Error() != 0) {
    r.Problems.push_back(std::string(msg::OptionsFileUnreadable) + path);
    return r;
  }
  r = ParseOptionsText(text);
  // Cut lines are reported after the parse's own problems, not in line order.
  for (int number : tooLong) r.Problems.push_back(Problem(number, msg::OptionsFileLineTooLong, ""));
  return r;
}

}  // namespace vesk
