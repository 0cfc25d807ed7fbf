/*
 * Decodes UTF-8 strictly and encodes it back. Utf8Decoder::Step is the state machine that
 * DecodeUtf8, IsUtf8 and DecodeUtf8Kept all drive, and DecodeTwoByteUtf8 is tried first as a
 * shortcut for two-byte characters. DecodeUtf8Text and EncodeUtf8Text carry whole texts through
 * raw-byte codes, so any run of bytes comes back unchanged. Each caller makes its own decoder, so
 * no state is shared between calls.
 */
#include "base/utf8.h"

namespace vesk {

int32_t Utf8Decoder::Step(uint8_t b) {
  if (need_ == 0) {
    if (b < 0x80) return b;
    low_ = 0x80;
    high_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      cp_ = b & 0x1Fu, need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp_ = b & 0x0Fu, need_ = 2;
      if (b == 0xE0) low_ = 0xA0;   // below: overlong
      if (b == 0xED) high_ = 0x9F;  // above: surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp_ = b & 0x07u, need_ = 3;
      if (b == 0xF0) low_ = 0x90;   // below: overlong
      if (b == 0xF4) high_ = 0x8F;  // above: past U+10FFFF
    } else {
      return kBad;  // a continuation byte, C0, C1 (overlong only) or F5..FF
    }
    return kMore;
  }
  // A wrong continuation byte ends the sequence and returns the decoder to its start state, but
  // the byte itself is consumed here; DecodeUtf8 reports only the bytes before it, so its caller
  // can retry that byte as a lead.
  if (b < low_ || b > high_) {
    need_ = 0;
    return kBad;
  }
  // Only the first continuation byte has a narrowed range; the ones after it take 80..BF again.
  low_ = 0x80;
  high_ = 0xBF;
  // For E2 82 AC: cp_ starts at 2, becomes (2<<6)|02 = 0x82, then (0x82<<6)|2C = 0x20AC.
  cp_ = (cp_ << 6) | (b & 0x3Fu);
  if (--need_ > 0) return kMore;
  return static_cast<int32_t>(cp_);
}

Utf8Char DecodeUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!bytes.empty() && p[0] < 0x80) return {Utf8Char::Kind::Ok, p[0], 1};
  char32_t cp;
  if (DecodeTwoByteUtf8(p, 0, bytes.size(), cp)) return {Utf8Char::Kind::Ok, cp, 2};
  Utf8Decoder d;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int32_t r = d.Step(p[i]);
    if (r >= 0) return {Utf8Char::Kind::Ok, static_cast<char32_t>(r), i + 1};
    // The byte that broke the sequence may begin the next character.
    if (r == Utf8Decoder::kBad) return {Utf8Char::Kind::Bad, 0, i == 0 ? 1 : i};
  }
  // Every byte was a lead or a fitting continuation, but the sequence is not finished yet.
  return {Utf8Char::Kind::Cut, 0, bytes.size()};
}

bool IsUtf8(std::string_view bytes) {
  Utf8Decoder d;
  for (char c : bytes)
    if (d.Step(static_cast<uint8_t>(c)) == Utf8Decoder::kBad) return false;
  // A sequence cut at the end makes the text invalid; an empty text is valid.
  return !d.Inside();
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For U+044F: 0xC0|0x11 = D1, then 0x80|0x0F = 8F.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t DecodeUtf8Kept(std::string_view bytes, size_t i, char32_t& cp) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (p[i] < 0x80) {
    cp = p[i];
    return 1;
  }
  if (DecodeTwoByteUtf8(p, i, bytes.size(), cp)) return 2;
  // A Bad or Cut result from here both fall back to keeping the single byte at i.
  const Utf8Char c = DecodeUtf8(bytes.substr(i));
  if (c.What == Utf8Char::Kind::Ok) {
    cp = c.Cp;
    return c.Length;
  }
  // Only the first byte is kept here: the bytes after it may begin a character.
  cp = RawByteCode(p[i]);
  return 1;
}

void DecodeUtf8Text(std::string_view bytes, std::u32string& out) {
  out.reserve(out.size() + bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    // Each step takes 1 to 4 bytes and yields exactly one code, so the loop always ends.
    i += DecodeUtf8Kept(bytes, i, cp);
    out += cp;
  }
}

size_t EncodeUtf8Text(std::u32string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i];
    // Raw-byte codes lie inside the surrogate range, so this test must come before the surrogate
    // refusal below.
    if (IsRawByte(cp)) {
      out += static_cast<char>(RawByteValue(cp));
    } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return i;
    } else {
      AppendUtf8(out, cp);
    }
  }
  return text.size();
}

}  // namespace vesk
