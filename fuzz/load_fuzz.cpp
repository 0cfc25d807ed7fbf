// Loading a file of any bytes (every line-end form, long lines, NULs) and
// writing it back: a text that loading left unchanged (no code page
// converted) is written back byte for byte, and any text in no more bytes
// than its characters in UTF-8 and its line ends take.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/load_save.h"
#include "files/utf8_files.h"
#include "fuzz_support.h"
#include "platform/file_io.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Editor& ed = fuzz::FreshEditor();
  ed.Files.FileName = fuzz::ScratchFile("loaded.txt", bytes);
  if (!fuzz::Loaded(ed)) return 0;
  fuzz::CheckText(ed);
  FileWriter counter(-1);
  if (!WriteTextLines(ed, 1, ed.Text.Lines.Count(), counter, kKeepControls)) __builtin_trap();
  // A KOI8-R byte takes at most three in UTF-8; a line end at most two.
  const uint64_t lines = static_cast<uint64_t>(ed.Text.Lines.Count());
  if (counter.Written() > 3 * static_cast<uint64_t>(size) + 2 * lines) __builtin_trap();
  if (ed.Text.Modified || ed.Files.LostAtLoad) return 0;
  const std::string path = fuzz::ScratchFile("written.txt", "");
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) std::abort();
  FileWriter out(fd);
  if (!WriteUtf8Mark(ed, 1, out) ||
      !WriteTextLines(ed, 1, ed.Text.Lines.Count(), out, kKeepControls) || !out.Flush())
    __builtin_trap();
  ::close(fd);
  std::string back;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) std::abort();
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) back.append(buf, n);
  std::fclose(f);
  if (back != bytes) __builtin_trap();
  return 0;
}
