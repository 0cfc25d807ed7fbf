// Decoding and encoding of KOI8-R, DOS 866, Windows 1251 and UTF-8 text. The
// single-byte encodings are tables built once from the code-page tables.

#include "base/unicode_encodings.h"

#include <array>

#include "base/characters.h"
#include "base/charset.h"
#include "base/utf8.h"

namespace vesk {

namespace {

// One single-byte encoding: the characters of 80..FF, and the way back for
// every character below kKoi8Reach (all three encodings' characters lie there,
// the 866 and 1251 ones being KOI8-R characters).
constexpr char32_t kReach = 0x2600;

struct ByteTable {
  std::array<char32_t, 128> High{};
  std::array<uint8_t, kReach> Back{};  // 0: none

  // koi8[i]: the KOI8-R code of byte 0x80 + i.
  template <typename Koi8Codes>
  explicit ByteTable(const Koi8Codes& koi8) {
    for (size_t i = 0; i < 128; ++i) {
      High[i] = CellGlyph(koi8[i]);
      Back[High[i]] = static_cast<uint8_t>(0x80 + i);
    }
  }
};

struct Identity {
  uint8_t operator[](size_t i) const { return static_cast<uint8_t>(0x80 + i); }
};

const ByteTable& TableOf(Encoding e) {
  static const ByteTable koi8{Identity{}};
  // Entries 1..128 of the layout table are the DOS 866 upper half as KOI8-R.
  static const ByteTable dos{LayoutTo};
  static const ByteTable ansi{kAnsiToKoi8};
  switch (e) {
    case Encoding::Cp866:
      return dos;
    case Encoding::Cp1251:
      return ansi;
    default:
      return koi8;
  }
}

}  // namespace

char32_t DecodeByte(Encoding e, uint8_t b) {
  if (b < 0x80) return b;
  if (e == Encoding::Utf8) return RawByteCode(b);
  return TableOf(e).High[b - 0x80u];
}

int EncodeByte(Encoding e, char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (IsRawByte(cp)) return RawByteValue(cp);
  if (e == Encoding::Utf8 || cp >= kReach) return -1;
  const uint8_t b = TableOf(e).Back[cp];
  return b == 0 ? -1 : b;
}

bool CanEncode(Encoding e, char32_t cp) {
  if (e == Encoding::Utf8)
    return !(cp >= 0xD800 && cp <= 0xDFFF && !IsRawByte(cp)) && cp <= 0x10FFFF;
  return EncodeByte(e, cp) >= 0;
}

void DecodeText(Encoding e, std::string_view bytes, std::u32string& out) {
  if (e == Encoding::Utf8) {
    DecodeUtf8Text(bytes, out);
    return;
  }
  const ByteTable& t = TableOf(e);
  out.reserve(out.size() + bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out += b < 0x80 ? char32_t{b} : t.High[b - 0x80u];
  }
}

size_t EncodeText(Encoding e, std::u32string_view text, std::string& out) {
  if (e == Encoding::Utf8) return EncodeUtf8Text(text, out);
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int b = EncodeByte(e, text[i]);
    if (b < 0) return i;
    out += static_cast<char>(b);
  }
  return text.size();
}

}  // namespace vesk
