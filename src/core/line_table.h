#pragma once
// The table of lines that holds the whole text. Entries 1..LineCount are the
// lines; entry 0 is the 133-byte buffer through which the status line and the
// choice bars are drawn. A line's block holds its allocated length in byte 0
// and that many characters after it; the unused tail is blanks.
//
// Lines read from a file keep their characters in one shared store and get a
// block of their own only when they are first changed (or a block is asked
// for): loading makes no allocation per line and touches no padding. The
// memory budget counts every line at its full allocation all the same.
//
// Every change to the set of lines or to a line's storage goes through the
// operations below; they keep the stored line numbers of the editor in step.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/characters.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

class LineTable {
 public:
  static constexpr int kMaxLines = 24575;         // last usable entry
  static constexpr size_t kTableBytes = 0x18000;  // the pointer block, reserved at start-up
  static constexpr int kEntry0Bytes = 133;

  LineTable() = default;
  ~LineTable();
  LineTable(const LineTable&) = delete;
  LineTable& operator=(const LineTable&) = delete;

  // Reserves the table and entry 0 (no memory accounting; ReserveLineTable
  // below is the start-up path that checks the budget first).
  void Reserve();
  bool Reserved() const { return entries_ != nullptr; }
  // Lines 1..Count() hold the text. The line operations below and the block
  // moves (text/blocks_table) keep it in step with the entries.
  int Count() const { return count_; }
  void SetCount(int count) { count_ = count; }

  // The block of entry n: byte 0 is the allocated length. A loaded line gets
  // its block here, so the pointer stays valid until the entry is replaced or
  // removed.
  uint8_t* Block(int n);
  const uint8_t* Block(int n) const;
  int Allocated(int n) const { return entries_[static_cast<size_t>(n)].Allocation; }
  // The characters of entry n without giving it a block: Stored(n) bytes at
  // Chars(n); the rest of the allocation reads as blanks.
  const uint8_t* Chars(int n) const;
  int Stored(int n) const;

  // Low-level table moves used by the line primitives (no bookkeeping).
  // Entries n..count-1 move down by one and block becomes entry n.
  void InsertEntry(int n, int count, std::unique_ptr<uint8_t[]> block);
  // Entry n is taken out and entries n+1..count move up by one.
  std::unique_ptr<uint8_t[]> RemoveEntry(int n, int count);
  // As RemoveEntry, but the line's storage is simply released.
  void EraseEntry(int n, int count);
  void SetBlock(int n, std::unique_ptr<uint8_t[]> block);
  // Entry n := a loaded line of the given allocation whose first length
  // characters are chars (copied into the shared store); length <= allocation.
  void SetLoaded(int n, const uint8_t* chars, int length, int allocation);
  // Loading is about to keep up to bytes characters: the store takes them in
  // one piece whose pages are mapped at once instead of one fault at a time.
  void ExpectLoaded(size_t bytes);

 private:
  // A line either owns a block or points into the shared store. A loaded
  // line that is changed gets its block carved from the store (InStore), so
  // that changing many lines costs no allocation each; a block that must grow
  // moves to the heap.
  struct Entry {
    union {
      uint8_t* Own;
      const uint8_t* Shared;
    };
    uint8_t Allocation;
    uint8_t Stored;  // shared lines: characters in the store
    bool Owned;
    bool InStore;  // an owned block carved from the store
  };

  void Release(Entry& e);
  const uint8_t* Keep(const uint8_t* chars, int length);
  // size bytes of the store: for loaded characters in plain pieces, for the
  // blocks of changed lines in pieces mapped at once.
  uint8_t* Take(size_t size, bool forChanges);

  static constexpr size_t kEntriesBytes = (static_cast<size_t>(kMaxLines) + 1) * sizeof(Entry);
  Entry* entries_ = nullptr;  // kMaxLines + 1, zero-filled pages touched as used
  // One piece of the shared store, mapped on its own.
  struct Chunk {
    uint8_t* Bytes = nullptr;
    size_t Size = 0;
    Chunk(uint8_t* bytes, size_t size) : Bytes(bytes), Size(size) {}
    Chunk(Chunk&& o) noexcept : Bytes(o.Bytes), Size(o.Size) { o.Bytes = nullptr; }
    Chunk& operator=(Chunk&&) = delete;
    ~Chunk();
  };
  void NewChunk(size_t size, bool populate);

  std::vector<Chunk> store_;
  size_t storeUsed_ = 0;  // bytes used in the last store chunk
  int used_ = 0;          // no entry past this one was ever set
  int count_ = 0;         // lines of the text
  int sharedLines_ = 0;   // lines in the store; it is given back when none is left
};

// Start-up: checks the memory budget for the table block and entry 0 and
// reserves both; false (nothing reserved, no message) when memory is short.
bool ReserveLineTable(Editor& ed);
// Stores text (at most 132 characters) as the entry-0 buffer that the status
// line and the choice bars are drawn through.
void StoreEntry0(Editor& ed, const LineString& text);

// Line n as a LineString of its whole allocation (entry 0 included); an
// empty string for a line that does not exist.
LineString GetLine(const Editor& ed, int n);
// The current line as a LineString.
LineString CurrentLineText(const Editor& ed);

// Inserts a blank line of the given allocation at n. On failure sets
// ErrorFlag to 1, decrements n and returns the message for the user (empty
// for a position outside the text, which is the caller's fault). AddLine
// (text/line_edits) is the same with the message shown.
std::string_view TryAddLine(Editor& ed, int length, int& n);
// Stores text as line n, growing its allocation when the text needs it;
// without memory to grow, nothing is stored and nothing is said.
void ReplaceLine(Editor& ed, const LineString& text, int n);
// Removes line n (the only line is blanked instead); n is clamped to LineCount.
void DeleteLine(Editor& ed, int& n);
// Frees every line (loading starts over); LineCount becomes 0.
void FreeAllLines(Editor& ed);
// Appends a line while loading: allocation max(minLength, text), no bookkeeping.
// Returns false when memory or the table is short (nothing stored, no message).
bool AppendLoadedLine(Editor& ed, const LineString& text, int allocation);

// Removes count characters of line n from column on; the tail becomes blanks.
void DeleteChars(Editor& ed, int lineNo, int column, int count);
// The "To end of line" command (Ctrl+K).
void BlankToEnd(Editor& ed);

}  // namespace vesk
