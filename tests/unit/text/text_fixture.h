#pragma once
// An editor with a reserved line table and the start values that start-up
// gives, without the rest of the program; the console keeps every picture of
// the message row that was flushed, so that timed messages can be checked
// after they have been taken down again.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "screen/memory_console.h"
#include "text/line_table.h"

namespace vesk::test {

class MessageRecordingConsole : public MemoryConsole {
 public:
  void FlushScreen(bool force) override {
    MemoryConsole::FlushScreen(force);
    std::string row;
    for (int c = 1; c <= Width(); ++c) row += static_cast<char>(At(2, c) & 0xFF);
    if (MessageRows.empty() || MessageRows.back() != row) MessageRows.push_back(row);
  }
  // True when some flushed picture of row 2 began with text.
  bool Showed(std::string_view text) const {
    return std::any_of(MessageRows.begin(), MessageRows.end(),
                       [&](const std::string& r) { return r.starts_with(text); });
  }
  std::vector<std::string> MessageRows;
};

struct TextEditor {
  MessageRecordingConsole Con;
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

  // Line n's text without trailing blanks.
  std::string Line(int n) const {
    std::string s = GetLine(Ed, n).Str();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int n = 1; n <= Ed.Text.LineCount; ++n) out.push_back(Line(n));
    return out;
  }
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
