#pragma once
// The encodings of files and terminals to and from Unicode, as one small
// interface: KOI8-R, DOS 866 and Windows 1251 through the code-page tables the
// editor has always used, and UTF-8 with its invalid bytes kept as raw-byte
// codes (base/utf8.h). Decoding never fails and never loses a byte; encoding
// says which character the encoding lacks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

enum class Encoding : uint8_t { Koi8R, Cp866, Cp1251, Utf8 };

// The single-byte encodings: bytes below 80 are ASCII (control bytes
// included), every byte of 80..FF is one character, and each character comes
// back as the byte it was read from. DOS 866 and Windows 1251 go through their
// KOI8-R conversions, so a byte those tables give a stand-in for (the 866
// numero sign, the 1251 quotation marks) reads as the KOI8-R character of the
// stand-in, as the text has always shown it.
inline bool IsSingleByte(Encoding e) { return e != Encoding::Utf8; }

// The character of one byte of a single-byte encoding; for UTF-8, a byte
// below 80 as itself and any other as its raw-byte code.
char32_t DecodeByte(Encoding e, uint8_t b);
// The byte of cp in a single-byte encoding, or -1 when the encoding lacks it.
// A raw-byte code gives its byte in every encoding (bytes stay as they were
// read). For UTF-8: cp itself below 80, a raw-byte code's byte, else -1.
int EncodeByte(Encoding e, char32_t cp);
// Whether cp can be written in e.
bool CanEncode(Encoding e, char32_t cp);

// Appends the characters of bytes to out.
void DecodeText(Encoding e, std::string_view bytes, std::u32string& out);
// Appends the bytes of text in e. Returns text.size() when every character was
// written; otherwise the position of the first one e lacks, out then holding
// the bytes of the characters before it.
size_t EncodeText(Encoding e, std::u32string_view text, std::string& out);

}  // namespace vesk
