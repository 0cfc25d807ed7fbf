// Drawing a line of arbitrary bytes (colour codes, control characters,
// Cyrillic) at any horizontal shift, in either build, on screens of any
// width the editor accepts.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "ui/text_window.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const Build build = data[0] & 1 ? Build::B : Build::A;
  const int width = 20 + data[1] % 113;  // 20..132 columns
  const int shift = data[2];             // text position before the first column
  const int source = data[3] % 3;        // colour markup, comments, plain
  std::string_view text(reinterpret_cast<const char*>(data + 4), std::min<size_t>(size - 4, 255));
  Editor& ed = fuzz::FreshEditor(build, width, 25);
  ed.Text.SourceMode = source == 2 ? TextState::Source::Program : TextState::Source::Plain;
  AppendLoadedLine(ed, LineString(text), 7);
  ed.Cursor.TopLine = 1;
  ed.Cursor.CurrentLine = 1;
  DrawLine(ed, shift, 1, 3);
  DrawWindow(ed);
  DrawEntry0(ed, LineString(text.substr(0, std::min<size_t>(text.size(), 132))), 2);
  return 0;
}
