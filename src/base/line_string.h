#pragma once
// The length-prefixed byte string every line, prompt answer, file name and
// message is held in: byte 0 is the length, bytes 1..255 the characters.
// Indexing is 1-based like the algorithms that use it; index 0 is the length.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vesk {

struct LineString {
  std::array<uint8_t, 256> b{};

  LineString() = default;
  LineString(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely

  int Length() const { return b[0]; }
  void SetLength(int n) { b[0] = static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n)); }
  bool Empty() const { return b[0] == 0; }

  // 1-based character access; positions past the length read as the stored
  // byte (callers pad first where the algorithm asks for it).
  uint8_t& operator[](int i) { return b[static_cast<size_t>(i)]; }
  uint8_t operator[](int i) const { return b[static_cast<size_t>(i)]; }

  // Assigns at most 255 bytes of text.
  void Assign(std::string_view text) {
    size_t n = text.size() > 255 ? 255 : text.size();
    b[0] = static_cast<uint8_t>(n);
    if (n) std::memcpy(&b[1], text.data(), n);
  }
  // Appends as much of text as fits into 255 bytes.
  void Append(std::string_view text) {
    size_t room = 255 - b[0];
    size_t n = text.size() > room ? room : text.size();
    if (n) std::memcpy(&b[1 + b[0]], text.data(), n);
    b[0] = static_cast<uint8_t>(b[0] + n);
  }
  void Append(uint8_t c) {
    if (b[0] < 255) b[++b[0]] = c;
  }
  // Pads with blanks up to n characters (never shortens).
  void PadTo(int n) {
    if (n > 255) n = 255;
    while (b[0] < n) b[++b[0]] = ' ';
  }

  // The character at i, a blank outside 1..Length.
  uint8_t CharAt(int i) const { return i >= 1 && i <= b[0] ? b[static_cast<size_t>(i)] : ' '; }
  // Position of the last character that is not a blank; 0 when there is none.
  int LastNonBlank() const {
    // Eight blanks at a time: stored lines are mostly blanks after their text.
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    int i = b[0];
    for (uint64_t w = 0; i >= 8; i -= 8) {
      std::memcpy(&w, &b[static_cast<size_t>(i - 7)], sizeof w);
      if (w != kBlanks) break;
    }
    while (i > 0 && b[static_cast<size_t>(i)] == ' ') --i;
    return i;
  }
  // Removes count characters from p on.
  void Erase(int p, int count) {
    const int length = b[0];
    if (p < 1 || p > length || count <= 0) return;
    if (count > length - p + 1) count = length - p + 1;
    uint8_t* at = b.data() + p;
    std::memmove(at, at + count, static_cast<size_t>(length - p - count + 1));
    b[0] = static_cast<uint8_t>(length - count);
  }
  // Inserts text at p (at most one past the end); what passes 255 falls off.
  void Insert(int p, const LineString& text) {
    const int length = b[0];
    int n = text.Length();
    if (n > 255 - p + 1) n = 255 - p + 1;
    if (p < 1 || p > length + 1 || n <= 0) return;
    int kept = length - p + 1;
    if (kept > 255 - p + 1 - n) kept = 255 - p + 1 - n;
    if (kept > 0) std::memmove(b.data() + p + n, b.data() + p, static_cast<size_t>(kept));
    std::memcpy(b.data() + p, text.b.data() + 1, static_cast<size_t>(n));
    b[0] = static_cast<uint8_t>(length + n > 255 ? 255 : length + n);
  }

  std::string_view View() const { return {reinterpret_cast<const char*>(&b[1]), b[0]}; }
  std::string Str() const { return std::string(View()); }

  friend bool operator==(const LineString& x, const LineString& y) { return x.View() == y.View(); }
};

}  // namespace vesk
