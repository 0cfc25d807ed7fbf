// The editor's own data files as anybody could have left them: shorts.vsk,
// keydef.vsk and kbdbufer.vsk of any bytes are read within their limits.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "input/abbreviations.h"
#include "input/key_macros.h"
#include "input/keystroke_buffer.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The data files are looked for in the current directory.
  static const bool inScratch = ::chdir(fuzz::ScratchDir().c_str()) == 0;
  if (!inScratch) std::abort();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first two bytes split the input between the three files.
  const size_t a = size > 1 ? std::min<size_t>(data[0] * 16u, size) : size;
  const size_t b = size > 1 ? std::min<size_t>(a + data[1] * 16u, size) : size;
  Editor& ed = fuzz::FreshEditor(size % 2 ? Build::A : Build::B);
  ed.Macros = MacroState{};
  AppendLoadedLine(ed, LineString("line"), 7);
  fuzz::ScratchFile("shorts.vsk", bytes.substr(0, a));
  fuzz::ScratchFile("keydef.vsk", bytes.substr(a, b - a));
  fuzz::ScratchFile("kbdbufer.vsk", bytes.substr(b));
  ReadShorts(ed);
  KeyDefFile(ed, kKeyDefSilent);
  LoadKeystrokeBufferAtStart(ed);
  const MacroState& m = ed.Macros;
  if (m.Abbreviations.size() > 100 || m.Templates.size() > 100) __builtin_trap();
  fuzz::CheckText(ed);
  return 0;
}
