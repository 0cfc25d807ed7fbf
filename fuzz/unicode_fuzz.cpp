// Any bytes through the encodings and back: UTF-8 with its invalid bytes
// kept, and each single-byte code page, give back every byte; the decoded
// text's clusters, steps left and widths hold together.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "base/unicode_encodings.h"
#include "base/utf8.h"

using namespace vesk;

namespace {

void RoundTrip(Encoding e, std::string_view bytes, std::u32string& text) {
  text.clear();
  DecodeText(e, bytes, text);
  std::string back;
  if (EncodeText(e, text, back) != text.size() || back != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u32string text;
  for (Encoding e : {Encoding::Koi8R, Encoding::Cp866, Encoding::Cp1251}) {
    RoundTrip(e, bytes, text);
    if (text.size() != size) __builtin_trap();
  }
  RoundTrip(Encoding::Utf8, bytes, text);
  // Raw-byte codes exactly where the bytes are not UTF-8.
  bool raw = false;
  for (char32_t c : text) raw |= IsRawByte(c);
  if (raw == IsUtf8(bytes)) __builtin_trap();

  // Clusters cover the text, each step left lands on the start of the
  // cluster before, and the columns add up.
  int width = 0;
  size_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t next = NextClusterStart(text, i);
    if (next <= i || next > text.size()) __builtin_trap();
    if (i > 0 && PreviousClusterStart(text, i) != previous) __builtin_trap();
    if (PreviousClusterStart(text, next) != i) __builtin_trap();
    const int w = ClusterWidth(text.substr(i, next - i));
    if (w < 0 || static_cast<size_t>(w) > 2 * (next - i)) __builtin_trap();
    width += w;
    previous = i;
    i = next;
  }
  if (width != TextWidth(text)) __builtin_trap();
  return 0;
}
