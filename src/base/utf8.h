#pragma once
// UTF-8, the form of files, pastes and typed characters on a UTF-8 terminal:
// the one decoder every reader of UTF-8 uses, and the encoder. Decoding is
// strict: only the well-formed sequences of Unicode are characters; overlong
// forms, surrogates and values past U+10FFFF are not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// One byte at a time, for bytes that arrive in pieces (a character may be
// split between two reads). Step returns the character the byte completes,
// kMore while a sequence goes on, or kBad for a byte that cannot stand there;
// a sequence is refused at its first wrong byte, and the decoder then starts
// afresh with the byte after it.
class Utf8Decoder {
 public:
  static constexpr int32_t kMore = -1;
  static constexpr int32_t kBad = -2;
  int32_t Step(uint8_t b);
  bool Inside() const { return need_ > 0; }
  void Reset() { need_ = 0; }

 private:
  uint32_t cp_ = 0;
  int need_ = 0;
  // The range the next continuation byte must lie in: narrower than 80..BF
  // right after the lead bytes E0, ED, F0 and F4.
  uint8_t low_ = 0x80;
  uint8_t high_ = 0xBF;
};

// The first character of a run of bytes.
struct Utf8Char {
  enum class Kind {
    Ok,   // Cp is the character of the first Length bytes
    Bad,  // the first Length bytes (a lead byte and the continuation bytes
          // that fit it, or one stray byte) are no character
    Cut,  // the bytes end inside a character that could still be whole
  };
  Kind What = Kind::Cut;
  char32_t Cp = 0;
  size_t Length = 0;
};
Utf8Char DecodeUtf8(std::string_view bytes);

// A two-byte character whole at p[i] (i < n), the common case of Russian
// text, decoded without the decoder; false for anything else. Readers of
// long texts try it first.
inline bool DecodeTwoByteUtf8(const uint8_t* p, size_t i, size_t n, char32_t& cp) {
  if (p[i] < 0xC2 || p[i] > 0xDF || i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) return false;
  cp = (p[i] & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu);
  return true;
}

// Whether bytes are valid UTF-8 (no sequence cut at the end).
bool IsUtf8(std::string_view bytes);

// Appends the UTF-8 form of cp.
void AppendUtf8(std::string& out, char32_t cp);

// Bytes kept as they were: a byte of 80..FF that is no part of a character
// decodes to U+DC80..U+DCFF, a lone surrogate that well-formed UTF-8 never
// gives, and encodes back to that byte, so any run of bytes survives a decode
// and an encode exactly. Bytes below 80 are always characters.
constexpr char32_t kRawByteFirst = 0xDC80;
constexpr char32_t kRawByteLast = 0xDCFF;
constexpr bool IsRawByte(char32_t cp) { return cp >= kRawByteFirst && cp <= kRawByteLast; }
constexpr char32_t RawByteCode(uint8_t b) { return kRawByteFirst + (b - 0x80u); }
constexpr uint8_t RawByteValue(char32_t cp) {
  return static_cast<uint8_t>(cp - kRawByteFirst + 0x80u);
}

// The character that begins at bytes[i] (i < size): a well-formed sequence,
// or, for a byte that begins none (stray, broken, overlong or cut by the
// end), the raw-byte code of that one byte. Returns the bytes taken, 1..4.
size_t DecodeUtf8Kept(std::string_view bytes, size_t i, char32_t& cp);
// Appends the characters of bytes to out, invalid bytes as raw-byte codes.
void DecodeUtf8Text(std::string_view bytes, std::u32string& out);
// Appends text as UTF-8, raw-byte codes as their bytes. Returns text.size(),
// or the position of the first code no UTF-8 holds (another surrogate, a value
// past U+10FFFF); out then holds the bytes of the characters before it.
size_t EncodeUtf8Text(std::u32string_view text, std::string& out);

}  // namespace vesk
