#include "ui/prompt_history.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "core/editor.h"
#include "platform/shared_files.h"
#include "ui/stored_text.h"

namespace vesk {

namespace {

constexpr int kHistorySlots = 16;
constexpr int kHistoryEntryLimit = 53;
// Bytes a stored character may take (a cluster of a base and marks in UTF-8).
constexpr size_t kBytesPerCharacter = 16;
// The history file holds a few short lines; nothing past its first megabyte
// can belong to it.
constexpr uint64_t kSmallFileReach = 1024 * 1024;

int HistorySlot(int index, int k) {
  return ((index - k) % kHistorySlots + kHistorySlots) % kHistorySlots;
}

}  // namespace

void WriteHistory(Editor& ed) {
  const PromptState& p = ed.Prompt;
  // KOI8-R bytes as always, unless an entry holds a character KOI8-R lacks:
  // then UTF-8, and a marker line after the search mode says so (older
  // programs read no further than the search mode).
  bool utf8 = false;
  for (const LineString& entry : p.PromptHistory) utf8 = utf8 || !AllKoi8(entry);
  std::string out;
  for (int k = 0; k < kHistorySlots; ++k) {
    std::string entry = StoredBytes(
        p.PromptHistory[static_cast<size_t>(HistorySlot(p.PromptHistoryIndex, k))], utf8);
    // One entry a line: an answer holding a line end (or a NUL) would shift
    // every later entry, so it is kept for this run only and stored as empty.
    if (entry.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos) entry.clear();
    out += entry;
    out += '\n';
  }
  out += std::to_string(static_cast<int8_t>(ed.Search.SearchMode)) + "\n";
  if (utf8) {
    out += kUtf8MarkerLine;
    out += '\n';
  }
  WriteSharedFile(ed.Files.HistoryFile, out);
}

void ReadHistory(Editor& ed) {
  // An entry of UTF-8 takes up to a few bytes a character.
  auto read = ReadSharedLines(ed.Files.HistoryFile, kHistorySlots + 2,
                              static_cast<size_t>(kHistoryEntryLimit) * kBytesPerCharacter,
                              kSmallFileReach);
  if (!read) return;
  const std::vector<std::string>& lines = *read;
  const bool utf8 = lines.size() > kHistorySlots + 1 && lines[kHistorySlots + 1] == kUtf8MarkerLine;
  PromptState& p = ed.Prompt;
  p.PromptHistoryIndex = HistorySlot(p.PromptHistoryIndex, 0);
  for (int k = 0; k < kHistorySlots; ++k) {
    size_t i = static_cast<size_t>(k);
    LineString entry = StoredText(i < lines.size() ? std::string_view(lines[i]) : "", utf8);
    ShortenWhole(entry, kHistoryEntryLimit);
    p.PromptHistory[static_cast<size_t>(HistorySlot(p.PromptHistoryIndex, k))] = entry;
  }
  if (p.PromptHistoryIndex == 0 && lines.size() > kHistorySlots) {
    if (auto v = ParseNumber(lines[kHistorySlots], -128, 255))
      ed.Search.SearchMode = static_cast<int>(*v & 0xFF);
  }
  ed.Search.SearchString = p.PromptHistory[static_cast<size_t>(p.PromptHistoryIndex)];
}

}  // namespace vesk
