#pragma once
// Texts the editor keeps in its own files (the history file, keydef.vsk,
// shorts.vsk): KOI8-R bytes, as they always were, while every character of
// the file is a KOI8-R one; otherwise UTF-8, which the file says with a
// marker line ("utf-8") that older files lack. A file without the marker is
// KOI8-R, so every file written before reads the same.

#include <string>
#include <string_view>

#include "base/line_string.h"

namespace vesk {

inline constexpr std::string_view kUtf8MarkerLine = "utf-8";

// Whether every character of s is a KOI8-R one (a KOI8-R file can hold it).
bool AllKoi8(const LineString& s);
// The bytes of s in a stored file: its KOI8-R bytes, or its UTF-8 (a raw-byte
// cell as its byte).
std::string StoredBytes(const LineString& s, bool utf8);
// The text of a stored line's bytes.
LineString StoredText(std::string_view bytes, bool utf8);
// Shortens s to at most n cells, never between a wide character and its
// tail: a character that would be cut goes whole.
void ShortenWhole(LineString& s, int n);

}  // namespace vesk
