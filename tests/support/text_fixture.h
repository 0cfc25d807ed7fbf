#pragma once
// An editor with a reserved line table and the start values that start-up
// gives, without the rest of the program.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "support/recording_console.h"

namespace vesk::test {

// A text of n lines: "line 1\n" .. "line n\n".
inline std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

struct TextEditor {
  RecordingConsole Con;
  Editor Ed{Con, Build::A};

  // Start-up with the given lines, each allocated as loading does.
  explicit TextEditor(const std::vector<std::string>& lines = {""}, int minAllocation = 254,
                      Build variant = Build::A)
      : Ed(Con, variant) {
    Ed.Text.MinLineAllocation = minAllocation;
    Ed.Text.BlankLine.PadTo(255);
    Ed.Text.BlankLine.SetLength(minAllocation);
    Ed.Platform.TimedMessageMs = 0;
    if (!ReserveLineTable(Ed)) throw std::runtime_error("no memory for the line table");
    for (const auto& l : lines) {
      if (!AppendLoadedLine(Ed, LineString(l), minAllocation))
        throw std::runtime_error("could not load a line");
    }
    Ed.Text.Modified = false;
    Ed.Cursor.CurrentLine = 1;
    Ed.Cursor.CursorColumn = 1;
  }

  std::string Line(int n) const { return TextLine(Ed, n); }
  std::vector<std::string> Lines() const { return TextLines(Ed); }
  int Allocated(int n) const { return Ed.Text.Lines.Allocated(n); }
  // Bytes the budget should hold for the table and the current lines.
  size_t ExpectedUse() const {
    size_t used = LineTable::kTableBytes + LineTable::kEntry0Bytes;
    for (int n = 1; n <= Ed.Text.LineCount; ++n) used += static_cast<size_t>(Allocated(n)) + 1;
    return used;
  }
  // Leaves exactly `free` bytes of memory.
  void LeaveFree(size_t free) { Ed.Memory.SetLimit(Ed.Memory.Used() + free); }
};

}  // namespace vesk::test
