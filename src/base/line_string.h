#pragma once
// The byte string every line, prompt answer, file name and message is held
// in. Indexing is 1-based like the algorithms that use it: characters are
// 1..Length(). A string has room for at least 255 characters without asking
// for memory, and grows past that as far as it needs; positions between the
// length and the room keep what was last stored there (blanks when the room
// was made by growing), as callers pad and shorten freely.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

struct LineString {
  // Room that needs no allocation; short lines never leave it.
  static constexpr int kInlineRoom = 255;

  LineString() = default;
  LineString(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely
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
  // read as the byte last stored there (callers pad first where it matters).
  uint8_t& operator[](int i) { return Data()[i]; }
  uint8_t operator[](int i) const { return Data()[i]; }
  // The storage: Data()[1] is the first character.
  uint8_t* Data() { return heap_ ? heap_.get() : inline_.data(); }
  const uint8_t* Data() const { return heap_ ? heap_.get() : inline_.data(); }

  void Assign(std::string_view text) {
    const int n = static_cast<int>(text.size());
    Reserve(n);
    length_ = n;
    if (n) std::memcpy(Data() + 1, text.data(), text.size());
  }
  void Append(std::string_view text) {
    const int n = static_cast<int>(text.size());
    Reserve(length_ + n);
    if (n) std::memcpy(Data() + 1 + length_, text.data(), text.size());
    length_ += n;
  }
  void Append(uint8_t c) {
    Reserve(length_ + 1);
    Data()[++length_] = c;
  }
  // Pads with blanks up to n characters (never shortens).
  void PadTo(int n) {
    if (n <= length_) return;
    Reserve(n);
    std::memset(Data() + 1 + length_, ' ', static_cast<size_t>(n - length_));
    length_ = n;
  }

  // The character at i, a blank outside 1..Length.
  uint8_t CharAt(int i) const { return i >= 1 && i <= length_ ? Data()[i] : ' '; }
  // Position of the last character that is not a blank; 0 when there is none.
  int LastNonBlank() const {
    // Eight blanks at a time: lines are often blanks after their text.
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    const uint8_t* d = Data();
    int i = length_;
    for (uint64_t w = 0; i >= 8; i -= 8) {
      std::memcpy(&w, d + i - 7, sizeof w);
      if (w != kBlanks) break;
    }
    while (i > 0 && d[i] == ' ') --i;
    return i;
  }
  // Removes count characters from p on.
  void Erase(int p, int count) {
    if (p < 1 || p > length_ || count <= 0) return;
    if (count > length_ - p + 1) count = length_ - p + 1;
    uint8_t* at = Data() + p;
    std::memmove(at, at + count, static_cast<size_t>(length_ - p - count + 1));
    length_ -= count;
  }
  // Inserts text at p (at most one past the end); the line grows.
  void Insert(int p, const LineString& text) {
    const int n = text.Length();
    if (p < 1 || p > length_ + 1 || n <= 0) return;
    Reserve(length_ + n);
    uint8_t* d = Data();
    std::memmove(d + p + n, d + p, static_cast<size_t>(length_ - p + 1));
    std::memcpy(d + p, text.Data() + 1, static_cast<size_t>(n));
    length_ += n;
  }

  std::string_view View() const {
    return {reinterpret_cast<const char*>(Data() + 1), static_cast<size_t>(length_)};
  }
  std::string Str() const { return std::string(View()); }

  friend bool operator==(const LineString& x, const LineString& y) { return x.View() == y.View(); }

 private:
  void Grow(int n) {
    // Growing by half again keeps a run of appends linear.
    int room = room_ + room_ / 2;
    if (room < n) room = n;
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[static_cast<size_t>(room) + 1]);
    std::memcpy(bigger.get(), Data(), static_cast<size_t>(room_) + 1);
    std::memset(bigger.get() + room_ + 1, ' ', static_cast<size_t>(room - room_));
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
        heap_.reset(new uint8_t[static_cast<size_t>(o.room_) + 1]);
        room_ = o.room_;
      }
      const int copied = room_ < o.room_ ? room_ : o.room_;
      std::memcpy(heap_.get(), o.heap_.get(), static_cast<size_t>(copied) + 1);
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

  int length_ = 0;
  int room_ = kInlineRoom;
  std::unique_ptr<uint8_t[]> heap_;
  std::array<uint8_t, kInlineRoom + 1> inline_{};
};

}  // namespace vesk
