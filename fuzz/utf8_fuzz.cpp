// UTF-8 recognition and the round trip of a UTF-8 file: the scan gives the
// same answer however the bytes are cut into pieces, and a file taken as
// UTF-8, whatever its characters, comes back from a save of its untouched lines
// byte for byte, line ends, trailing blanks and byte order mark included.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/load_save.h"
#include "files/utf8_files.h"
#include "fuzz_support.h"
#include "platform/file_io.h"

using namespace vesk;

namespace {

std::string ReadAll(const std::string& path) {
  std::string s;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) std::abort();
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Utf8Scan whole = ScanUtf8(bytes);
  Utf8Scanner pieces;
  const size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  pieces.Feed(data, cut);
  pieces.Feed(data + cut, size - cut);
  const Utf8Scan split = pieces.Finish();
  if (split.Kind != whole.Kind || split.Bom != whole.Bom) __builtin_trap();

  Editor& ed = fuzz::FreshEditor(size % 2 ? Build::A : Build::B);
  ed.Startup.AskCodePage = false;
  ed.Files.FileName = fuzz::ScratchFile("u.txt", bytes);
  if (!fuzz::Loaded(ed)) return 0;
  fuzz::CheckText(ed);
  const bool utf8 = whole.Kind == Utf8Kind::Utf8 || whole.Kind == Utf8Kind::Foreign;
  if (utf8 != (ed.Files.FileCodePage == FileState::CodePage::UTF8)) __builtin_trap();
  if (!utf8 || ed.Files.LostAtLoad) return 0;
  ed.Text.Modified = true;
  try {
    SaveText(ed);
  } catch (const ScriptExhausted&) {
    return 0;
  }
  if (ed.Text.Modified) return 0;
  if (ReadAll(ed.Files.FileName) != bytes) __builtin_trap();
  return 0;
}
