#pragma once
// The string of text cells (base/text_cell.h) every line, prompt answer, file
// name and message is held in; a text made of bytes converts to it byte for
// cell, as KOI8-R. Indexing is 1-based like the algorithms that use it:
// characters are 1..Length(). A string has room for at least 255 characters without asking
// for memory, and grows past that as far as it needs; positions between the
// length and the room keep what was last stored there (blanks when the room
// was made by growing), as callers pad and shorten freely.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/text_cell.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk {

struct LineString {
  // Room that needs no allocation; short lines never leave it.
  static constexpr int kInlineRoom = 255;

  LineString() = default;
  LineString(std::string_view text) { Assign(text); }               // NOLINT: texts convert freely
  LineString(const char* text) { Assign(std::string_view(text)); }  // NOLINT: as above
  LineString(const std::string& text) { Assign(std::string_view(text)); }  // NOLINT: as above
  LineString(const LineString& o) { CopyFrom(o); }
  LineString(LineString&& o) noexcept { MoveFrom(o); }
  LineString& operator=(const LineString& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  LineString& operator=(LineString&& o) noexcept {
    if (this != &o) MoveFrom(o);
    return *this;
  }
  ~LineString() = default;

  int Length() const { return length_; }
  // Positions 1..Room() may be read and written without growing.
  int Room() const { return room_; }
  void SetLength(int n) {
    if (n < 0) n = 0;
    if (n > room_) Grow(n);
    length_ = n;
  }
  bool Empty() const { return length_ == 0; }
  // Makes room for n characters (the length stays).
  void Reserve(int n) {
    if (n > room_) Grow(n);
  }

  // 1-based character access within the room; positions past the length
  // read as the cell last stored there (callers pad first where it matters).
  TextCell& operator[](int i) { return Data()[i]; }
  TextCell operator[](int i) const { return Data()[i]; }
  // The storage: Data()[1] is the first character.
  TextCell* Data() { return heap_ ? heap_.get() : inline_.data(); }
  const TextCell* Data() const { return heap_ ? heap_.get() : inline_.data(); }

  // The text's bytes, each one cell.
  void Assign(std::string_view text) {
    const int n = static_cast<int>(text.size());
    // What was there is overwritten: nothing of it is kept when growing.
    if (n > room_) Grow(n, 0);
    length_ = n;
    WidenInto(Data() + 1, text);
  }
  void Assign(const TextCell* cells, int n) {
    if (n > room_) Grow(n, 0);
    length_ = n;
    if (n > 0) std::memcpy(Data() + 1, cells, static_cast<size_t>(n) * sizeof(TextCell));
  }
  void Append(std::string_view text) {
    const int n = static_cast<int>(text.size());
    Reserve(length_ + n);
    WidenInto(Data() + 1 + length_, text);
    length_ += n;
  }
  void Append(const char* text) { Append(std::string_view(text)); }
  void Append(const std::string& text) { Append(std::string_view(text)); }
  void Append(const LineString& text) { Append(text.Data() + 1, text.Length()); }
  void Append(const TextCell* cells, int n) {
    if (n <= 0) return;
    Reserve(length_ + n);
    std::memcpy(Data() + 1 + length_, cells, static_cast<size_t>(n) * sizeof(TextCell));
    length_ += n;
  }
  void Append(TextCell c) {
    Reserve(length_ + 1);
    Data()[++length_] = c;
  }
  void Append(char c) { Append(static_cast<TextCell>(static_cast<uint8_t>(c))); }
  void Append(uint8_t c) { Append(static_cast<TextCell>(c)); }
  void Append(int c) { Append(static_cast<TextCell>(c)); }
  // Pads with blanks up to n characters (never shortens).
  void PadTo(int n) {
    if (n <= length_) return;
    Reserve(n);
    Fill(Data() + 1 + length_, n - length_);
    length_ = n;
  }

  // The character at i, a blank outside 1..Length.
  TextCell CharAt(int i) const { return i >= 1 && i <= length_ ? Data()[i] : ' '; }
  // Position of the last character that is not a blank; 0 when there is none.
  int LastNonBlank() const {
    // Two blanks at a time: lines are often blanks after their text.
    constexpr uint64_t kBlanks = 0x0000002000000020ull;
    const TextCell* d = Data();
    int i = length_;
    for (uint64_t w = 0; i >= 2; i -= 2) {
      std::memcpy(&w, d + i - 1, sizeof w);
      if (w != kBlanks) break;
    }
    while (i > 0 && d[i] == ' ') --i;
    return i;
  }
  // Removes count characters from p on.
  void Erase(int p, int count) {
    if (p < 1 || p > length_ || count <= 0) return;
    if (count > length_ - p + 1) count = length_ - p + 1;
    TextCell* at = Data() + p;
    std::memmove(at, at + count, static_cast<size_t>(length_ - p - count + 1) * sizeof(TextCell));
    length_ -= count;
  }
  // Inserts text at p (at most one past the end); the line grows.
  void Insert(int p, const LineString& text) {
    const int n = text.Length();
    if (p < 1 || p > length_ + 1 || n <= 0) return;
    Reserve(length_ + n);
    TextCell* d = Data();
    std::memmove(d + p + n, d + p, static_cast<size_t>(length_ - p + 1) * sizeof(TextCell));
    std::memcpy(d + p, text.Data() + 1, static_cast<size_t>(n) * sizeof(TextCell));
    length_ += n;
  }

  // The text as bytes: KOI8-R cells as their bytes, other characters as
  // their UTF-8 (AppendCellsAsBytes).
  std::string Str() const {
    std::string s;
    AppendCellsAsBytes(Data() + 1, static_cast<size_t>(length_), s);
    return s;
  }
  // The cells as a view, for searching and comparing.
  std::basic_string_view<TextCell> Cells() const {
    return {Data() + 1, static_cast<size_t>(length_)};
  }

  friend bool operator==(const LineString& x, const LineString& y) {
    return x.Cells() == y.Cells();
  }

 private:
  // Room for n characters; the first `kept` positions keep what they hold,
  // the text about to be stored goes to kept+1..n and the rest reads as
  // blanks.
  void Grow(int n) { Grow(n, room_); }
  void Grow(int n, int kept) {
    // Growing by half again keeps a run of appends linear.
    int room = room_ + room_ / 2;
    if (room < n) room = n;
    std::unique_ptr<TextCell[]> bigger(new TextCell[static_cast<size_t>(room) + 1]);
    std::memcpy(bigger.get(), Data(), (static_cast<size_t>(kept) + 1) * sizeof(TextCell));
    const int blankFrom = kept == room_ ? room_ : n;
    Fill(bigger.get() + blankFrom + 1, room - blankFrom);
    heap_ = std::move(bigger);
    room_ = room;
  }
  void CopyFrom(const LineString& o) {
    if (o.heap_ == nullptr) {
      heap_.reset();
      room_ = kInlineRoom;
      inline_ = o.inline_;
    } else {
      if (room_ < o.length_ || heap_ == nullptr) {
        heap_.reset(new TextCell[static_cast<size_t>(o.room_) + 1]);
        room_ = o.room_;
      }
      const int copied = room_ < o.room_ ? room_ : o.room_;
      std::memcpy(heap_.get(), o.heap_.get(), (static_cast<size_t>(copied) + 1) * sizeof(TextCell));
    }
    length_ = o.length_;
  }
  void MoveFrom(LineString& o) {
    if (o.heap_ == nullptr) {
      heap_.reset();
      room_ = kInlineRoom;
      inline_ = o.inline_;
    } else {
      heap_ = std::move(o.heap_);
      room_ = o.room_;
      o.room_ = kInlineRoom;
    }
    length_ = o.length_;
    o.length_ = 0;
  }

  // Blanks and widened bytes, sixteen bytes at a time where the processor
  // has the instructions (lines are padded and loaded by the thousand).
  static void Fill(TextCell* at, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi32(' ');
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), blanks);
#endif
    for (; i < n; ++i) at[i] = ' ';
  }
  static void WidenInto(TextCell* at, std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
#if defined(__SSE2__)
    if (n >= 16) i = WidenBlocks(at, p, n);
#endif
    for (; i < n; ++i) at[i] = p[i];
  }
#if defined(__SSE2__)
  // The whole blocks of sixteen bytes; returns where they end. Kept out of
  // line: a caller's short constant text would make the compiler warn about
  // a loop that never runs for it.
  [[gnu::noinline]] static size_t WidenBlocks(TextCell* at, const uint8_t* p, size_t n) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i lo = _mm_unpacklo_epi8(b, zero);
      const __m128i hi = _mm_unpackhi_epi8(b, zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi16(lo, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 4), _mm_unpackhi_epi16(lo, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 8), _mm_unpacklo_epi16(hi, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 12), _mm_unpackhi_epi16(hi, zero));
    }
    return i;
  }
#endif

  int length_ = 0;
  int room_ = kInlineRoom;
  std::unique_ptr<TextCell[]> heap_;
  std::array<TextCell, kInlineRoom + 1> inline_{};
};

}  // namespace vesk
