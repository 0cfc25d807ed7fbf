#include "ui/prompt_history.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "core/editor.h"
#include "platform/shared_files.h"

namespace vesk {

namespace {

constexpr int kHistorySlots = 16;
constexpr size_t kHistoryEntryLimit = 53;
// The history file holds a few short lines; nothing past its first megabyte
// can belong to it.
constexpr uint64_t kSmallFileReach = 1024 * 1024;

int HistorySlot(int index, int k) {
  return ((index - k) % kHistorySlots + kHistorySlots) % kHistorySlots;
}

}  // namespace

void WriteHistory(Editor& ed) {
  const PromptState& p = ed.Prompt;
  std::string out;
  for (int k = 0; k < kHistorySlots; ++k) {
    std::string entry =
        p.PromptHistory[static_cast<size_t>(HistorySlot(p.PromptHistoryIndex, k))].Str();
    // One entry a line: an answer holding a line end (or a NUL) would shift
    // every later entry, so it is kept for this run only and stored as empty.
    if (entry.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos) entry.clear();
    out += entry;
    out += '\n';
  }
  out += std::to_string(static_cast<int8_t>(ed.Search.SearchMode)) + "\n";
  WriteSharedFile(ed.Files.HistoryFile, out);
}

void ReadHistory(Editor& ed) {
  auto read =
      ReadSharedLines(ed.Files.HistoryFile, kHistorySlots + 1, kHistoryEntryLimit, kSmallFileReach);
  if (!read) return;
  const std::vector<std::string>& lines = *read;
  PromptState& p = ed.Prompt;
  p.PromptHistoryIndex = HistorySlot(p.PromptHistoryIndex, 0);
  for (int k = 0; k < kHistorySlots; ++k) {
    size_t i = static_cast<size_t>(k);
    p.PromptHistory[static_cast<size_t>(HistorySlot(p.PromptHistoryIndex, k))] =
        LineString(i < lines.size() ? std::string_view(lines[i]) : std::string_view());
  }
  if (p.PromptHistoryIndex == 0 && lines.size() > kHistorySlots) {
    if (auto v = ParseNumber(lines[kHistorySlots], -128, 255))
      ed.Search.SearchMode = static_cast<int>(*v & 0xFF);
  }
  ed.Search.SearchString = p.PromptHistory[static_cast<size_t>(p.PromptHistoryIndex)];
}

}  // namespace vesk
