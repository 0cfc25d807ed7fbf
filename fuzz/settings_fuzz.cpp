// The settings and history files as anybody could have left them: reading
// them never crashes, and every position read is brought inside the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/settings_files.h"
#include "fuzz_support.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte splits the input between the two files.
  size_t split = size ? std::min<size_t>(data[0] * 4u, size) : 0;
  Editor& ed = fuzz::FreshEditor();
  ed.Files.SettingsFile = fuzz::ScratchFile("text.VsIni", bytes.substr(0, split));
  ed.Files.HistoryFile = fuzz::ScratchFile("VeskSS", bytes.substr(split));
  int lines = 1 + (size ? data[size - 1] % 40 : 0);
  for (int n = 1; n <= lines; ++n) AppendLoadedLine(ed, LineString("line"), 7);
  ReadStartupSettings(ed);
  const CursorState& c = ed.Cursor;
  if (c.CurrentLine < 1 || c.CurrentLine > lines || c.TopLine < 1 || c.TopLine > lines)
    __builtin_trap();
  if (c.CursorColumn < 1 || c.CursorColumn > 256) __builtin_trap();
  for (int i = 1; i <= 3; ++i)
    if (c.PointedLine[i] < 0 || c.PointedLine[i] > lines) __builtin_trap();
  const PromptState& p = ed.Prompt;
  if (p.PromptHistoryIndex < 0 || p.PromptHistoryIndex > 15) __builtin_trap();
  for (const auto& entry : p.PromptHistory)
    if (entry.Length() > 53) __builtin_trap();
  return 0;
}
