#pragma once
// An editor holding a given text, for the tests of commands that work on it.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "support/fresh_editor.h"

namespace vesk::test {

// A text of n lines: "line 1\n" .. "line n\n".
inline std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// The lines given, the cursor on line 1, column 1; the start values are
// those of a constructed Editor, with the line allocation and blank line set.
struct TextEditor : FreshEditor {
  explicit TextEditor(const std::vector<std::string>& lines = {""}, int minAllocation = 254,
                      Build variant = Build::A)
      : FreshEditor(variant) {
    Ed.Text.MinLineAllocation = minAllocation;
    Ed.Text.BlankLine.PadTo(255);
    Ed.Text.BlankLine.SetLength(minAllocation);
    SetText(lines, minAllocation);
    Ed.Cursor.CurrentLine = 1;
    Ed.Cursor.CursorColumn = 1;
  }

  int Allocated(int n) const { return Ed.Text.Lines.Allocated(n); }
  // Bytes the budget should hold for the table and the current lines.
  size_t ExpectedUse() const {
    size_t used = LineTable::kEntry0Bytes;
    for (int n = 1; n <= Ed.Text.Lines.Count(); ++n) used += Ed.Text.Lines.Cost(n);
    return used;
  }
  // Leaves exactly `free` bytes of memory.
  void LeaveFree(size_t free) { Ed.Memory.SetLimit(Ed.Memory.Used() + free); }
};

}  // namespace vesk::test
