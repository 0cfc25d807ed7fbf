// A clipboard file of any bytes (no kind line, long rows, NULs, another
// program's text) is pasted within the line limits: every line stays a line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "text/clipboard.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Editor& ed = fuzz::FreshEditor(size % 2 ? Build::A : Build::B);
  const int lines = 1 + (size ? data[0] % 8 : 0);
  for (int n = 1; n <= lines; ++n) AppendLoadedLine(ed, LineString("some text here"), 254);
  ed.Cursor.CurrentLine = 1 + (size > 1 ? data[1] % lines : 0);
  ed.Cursor.CursorColumn = 1 + (size > 2 ? data[2] : 0);
  ed.Files.ClipFile = fuzz::ScratchFile("VeskClip", bytes);
  try {
    PasteClipboard(ed);
  } catch (const ScriptExhausted&) {
    return 0;  // a question waits for an answer: nothing more to check
  }
  fuzz::CheckText(ed);
  return 0;
}
