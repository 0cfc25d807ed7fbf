#pragma once
// The one way the unit tests make a fresh editor: an Editor on an in-memory
// console that records what rows 1 and 2 showed, with its line table, timed
// messages that take no time, and optionally the start values of start-up.
// The text and files fixtures are conveniences over it.

#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"

namespace vesk::test {

// Line n's text without trailing blanks.
inline std::string TextLine(const Editor& ed, int n) {
  std::string s = GetLine(ed, n).Str();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

inline std::vector<std::string> TextLines(const Editor& ed) {
  std::vector<std::string> out;
  for (int n = 1; n <= ed.Text.Lines.Count(); ++n) out.push_back(TextLine(ed, n));
  return out;
}

struct FreshEditor {
  enum class Start {
    Bare,         // the values of a constructed Editor
    StartValues,  // the values start-up sets before reading options
  };

  MemoryConsole Con;
  Editor Ed;

  explicit FreshEditor(Build variant = Build::A, Start start = Start::Bare) : Ed(Con, variant) {
    Con.RecordRows = true;
    if (start == Start::StartValues) SetStartValues(Ed);
    Ed.Platform.TimedMessageMs = 0;
    if (!ReserveLineTable(Ed)) throw std::runtime_error("no memory for the line table");
  }

  // Replaces the text with these lines, each allocated as loading does
  // (at least `allocation` bytes), unmodified.
  void SetText(const std::vector<std::string>& lines, int allocation) {
    FreeAllLines(Ed);
    for (const auto& l : lines)
      if (!AppendLoadedLine(Ed, LineString(l), allocation))
        throw std::runtime_error("could not store a line");
    Ed.Text.Modified = false;
  }

  std::string Line(int n) const { return TextLine(Ed, n); }
  std::vector<std::string> Lines() const { return TextLines(Ed); }
};

}  // namespace vesk::test
