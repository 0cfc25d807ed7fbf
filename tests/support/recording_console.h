#pragma once
// Test consoles and helpers shared by the unit tests: a console that keeps
// every flushed picture of the top two rows (timed messages can be checked
// after they were taken down), and the text of an editor's lines.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"

namespace vesk::test {

class RecordingConsole : public MemoryConsole {
 public:
  void FlushScreen(bool force) override {
    MemoryConsole::FlushScreen(force);
    Record(2, MessageRows);
    Record(1, TopRows);
  }
  // True when some flushed picture of the message row began with text.
  bool Showed(std::string_view text) const { return Any(MessageRows, text); }
  bool ShowedOnTop(std::string_view text) const { return Any(TopRows, text); }
  // Plain keys: a character c arrives as (scan << 8) | c, scan 0 being fine.
  void Type(std::string_view text) {
    for (char c : text) PushKey(static_cast<uint8_t>(c));
  }

  // The first key read while a choice bar stood on row 1 saw these attributes.
  uint32_t ReadRawKey() override {
    if (FirstBarAttributes.empty() && RowText(1).find('|') != std::string::npos)
      for (int c = 1; c <= Width(); ++c) FirstBarAttributes.push_back(At(1, c) >> 8);
    return MemoryConsole::ReadRawKey();
  }

  std::vector<std::string> MessageRows;
  std::vector<std::string> TopRows;
  std::vector<uint8_t> FirstBarAttributes;

 private:
  std::string RowText(int row) const {
    std::string text;
    for (int c = 1; c <= Width(); ++c) text += static_cast<char>(At(row, c) & 0xFF);
    return text;
  }
  void Record(int row, std::vector<std::string>& rows) {
    std::string text = RowText(row);
    if (rows.empty() || rows.back() != text) rows.push_back(text);
  }
  static bool Any(const std::vector<std::string>& rows, std::string_view text) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& r) { return r.find(text) != std::string::npos; });
  }
};

// Line n's text without trailing blanks.
inline std::string TextLine(const Editor& ed, int n) {
  std::string s = GetLine(ed, n).Str();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

inline std::vector<std::string> TextLines(const Editor& ed) {
  std::vector<std::string> out;
  for (int n = 1; n <= ed.Text.LineCount; ++n) out.push_back(TextLine(ed, n));
  return out;
}

}  // namespace vesk::test
