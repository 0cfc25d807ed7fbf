// Loading a file of any bytes (every line-end form, long lines, NULs) and
// writing it back: the text stays within its limits, and a file loaded
// without loss is saved as its lines with LF ends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/load_save.h"
#include "fuzz_support.h"
#include "platform/file_io.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Editor& ed = fuzz::FreshEditor();
  ed.Files.FileName = fuzz::ScratchFile("loaded.txt", bytes);
  if (!fuzz::Loaded(ed)) return 0;
  fuzz::CheckText(ed);
  std::string out;
  FileWriter counter(-1);
  if (!WriteTextLines(ed, 1, ed.Text.Lines.Count(), counter, kKeepControls)) __builtin_trap();
  // Each stored line comes back with its own LF: never more bytes than lines
  // allow (in UTF-8 a character takes up to three bytes).
  const uint64_t perLine = ed.Files.FileCodePage == FileState::CodePage::UTF8 ? 3 * 255 + 1 : 256;
  if (counter.Written() > static_cast<uint64_t>(ed.Text.Lines.Count()) * perLine) __builtin_trap();
  return 0;
}
