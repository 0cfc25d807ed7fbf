// Loading a file of any bytes with the code-page question answered "convert":
// the text stays within its limits, and writing it back gives the bytes of
// its lines in the file's code page again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/code_pages.h"
#include "files/load_save.h"
#include "fuzz_support.h"
#include "platform/file_io.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Editor& ed = fuzz::FreshEditor(size % 2 ? Build::A : Build::B);
  ed.Files.FileName = fuzz::ScratchFile("coded.txt", bytes);
  auto& con = static_cast<fuzz::FuzzConsole&>(ed.Con);
  con.PushKey(0x00000231);  // "1": convert the text
  if (!fuzz::Loaded(ed)) return 0;
  fuzz::CheckText(ed);
  // Every byte comes back as it was: the conversions are one to one.
  const CodePage cp = ed.Files.FileCodePage;
  const ByteMap& in = Recoding(cp, CodePage::KOI8);
  const ByteMap& out = Recoding(CodePage::KOI8, cp);
  if (cp != CodePage::KOI8)
    for (int b = 0; b < 256; ++b)
      if (out[in[b]] != b) __builtin_trap();
  FileWriter counter(-1);
  if (!WriteTextLines(ed, 1, ed.Text.Lines.Count(), counter, kKeepControls)) __builtin_trap();
  return 0;
}
