#pragma once
// The table of lines that holds the whole text. Entries 1..Count() are the
// lines; entry 0 is the 133-byte buffer through which the status line and the
// choice bars are drawn. There is no limit on the number of lines or on a
// line's length but memory.
//
// A line read from a file keeps the bytes it was read with (trailing blanks,
// NULs and all) in one shared store, with the end it had (LF, CR LF, CR or
// none), and gets a block of cells of its own only when it is changed. The
// bytes of a line without characters beyond ASCII, or of a single-byte file,
// are its cells one for one; a line of a UTF-8 file with other characters is
// decoded when it is fetched. A line's
// allocation is the length the editing commands see it padded to with blanks;
// a loaded line needs no padding stored for it. Saving writes a line whose
// text the user left as it was with exactly the bytes it was read with.
//
// Every change to the set of lines or to a line's storage goes through the
// operations below; they keep the stored line numbers of the editor in step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/characters.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// How a line ended in its file.
enum class LineEnding : uint8_t { None = 0, Lf = 1, CrLf = 2, Cr = 3 };
// The bytes of a line end.
std::string_view LineEndBytes(LineEnding end);

class LineTable {
 public:
  static constexpr int kEntry0Bytes = 133;
  // What the table itself costs a line, charged to the memory budget.
  static constexpr size_t kEntryCost = 24;

  // One line. A loaded line points into the store (Orig); a changed line owns
  // a block of cells ([0] how many it holds, then the characters up to its
  // last non-blank one as a rule; the rest of the allocation reads as blanks).
  // Entries move between slots only through the table's operations.
  struct Entry {
    const uint8_t* Orig = nullptr;  // the bytes as read, in the store; null for a new line
    TextCell* Own = nullptr;        // the changed characters, or null
    uint32_t OrigLength = 0;        // bytes at Orig
    uint32_t Allocation = 0;        // characters the commands see, blank padded
    // The recording that made Own (see Record): a block made in the step now
    // recorded needs no image kept again. It travels with the block.
    uint32_t Step = 0;
    LineEnding End = LineEnding::None;
    bool Utf8 = false;  // Orig is UTF-8 with characters beyond ASCII, decoded when fetched
  };

  LineTable() = default;
  ~LineTable();
  LineTable(const LineTable&) = delete;
  LineTable& operator=(const LineTable&) = delete;

  // Reserves entry 0 (no memory accounting; ReserveLineTable below is the
  // start-up path that checks the budget first).
  void Reserve();
  bool Reserved() const { return reserved_; }
  // Lines 1..Count() hold the text.
  int Count() const { return count_; }

  // The block of line n ([1..Allocated(n)] writable characters); a loaded
  // line gets its block here, so its text counts as changed from then on
  // only if the characters differ when it is saved. keepCharacters false: the
  // caller writes the whole block, so a new one is not filled with the line.
  TextCell* Block(int n, bool keepCharacters = true);
  int Allocated(int n) const { return static_cast<int>(At(n).Allocation); }
  // The characters of line n without giving it a block, appended to out; the
  // rest of the allocation reads as blanks.
  void AppendStored(int n, LineString& out) const;
  // Line n := cells[0..count) (at most its allocation), the rest blanks; its
  // block holds them up to the last non-blank one.
  void Store(int n, const TextCell* cells, int count);
  // Line n's characters where they lie as bytes, one a cell (a loaded line
  // without a block whose bytes need no decoding): Stored(n) of them; null
  // for any other line.
  const uint8_t* StoredBytes(int n) const {
    const Entry& e = At(n);
    return e.Own == nullptr && !e.Utf8 ? e.Orig : nullptr;
  }
  // Its block's characters (Stored(n) of them, the rest of the allocation
  // blanks); null for a line without one.
  const TextCell* StoredCells(int n) const {
    const Entry& e = At(n);
    return e.Own != nullptr ? e.Own + 1 : nullptr;
  }
  // The number of characters StoredBytes, StoredCells or DecodedCells hold.
  int Stored(int n) const;
  // A loaded UTF-8 line without a block: its characters decoded (count of
  // them), valid until another line is decoded; null for any other line. A
  // line fetched several times in a row is decoded once.
  const TextCell* DecodedCells(int n, int& count) const;
  // How line n ended in its file (new lines: the text's usual end).
  LineEnding End(int n) const { return At(n).End; }
  // The bytes line n was read with; empty for a line made in the editor.
  std::string_view Original(int n) const {
    const Entry& e = At(n);
    return {reinterpret_cast<const char*>(e.Orig), e.OrigLength};
  }
  bool Loaded(int n) const { return At(n).Orig != nullptr; }
  // Whether those bytes are UTF-8 beyond ASCII.
  bool OriginalUtf8(int n) const { return At(n).Utf8; }
  // The characters line n was read with, appended to out (none for a new line).
  void AppendOriginalCells(int n, LineString& out) const;
  // What line n costs the memory budget.
  size_t Cost(int n) const { return CostOf(At(n)); }
  static size_t CostOf(const Entry& e) {
    return kEntryCost + e.OrigLength + (e.Own ? BlockCost(e.Allocation) : 0);
  }
  // What a block of that many characters costs.
  static size_t BlockCost(size_t allocation) { return (allocation + 1) * sizeof(TextCell); }

  // The end new lines get: the first end the loaded text had, else LF.
  LineEnding UsualEnd() const { return usualEnd_; }
  void SetUsualEnd(LineEnding end);

  // Entry moves for the line primitives and the block commands (no
  // bookkeeping of line numbers or memory).
  // A blank line of the given allocation, not yet in the table.
  Entry NewLine(int allocation) const;
  // A copy of line n: the same original bytes, a block of its own if n has one.
  Entry CopyOf(int n) const;
  // Frees what e owns.
  static void Free(Entry& e);
  // Puts entries in at `at`, after which they are lines at..at+size-1; the
  // vector is left empty.
  void InsertEntries(int at, std::vector<Entry>& entries);
  // Removes count lines from n on, freeing them.
  void EraseEntries(int n, int count);
  // Lines first..last move to follow line `after` (outside first..last).
  void MoveEntries(int first, int last, int after);
  // Entry n := e (what n held is freed).
  void SetEntry(int n, Entry e);
  // Appends a line read from a file: its bytes are copied into the store
  // (inStore: they lie in the store already, in a mapped file, and stay).
  // utf8: they are UTF-8 to decode (beyond ASCII); allocation is at least
  // the number of characters they hold.
  void AppendLoaded(const uint8_t* chars, int length, LineEnding end, int allocation,
                    bool utf8 = false, bool inStore = false);
  // A file too big to copy: its first size bytes are mapped read-only into
  // the store, where loaded lines may point (AppendLoaded inStore). Null when
  // the system refuses; the file is then read as any other.
  const uint8_t* MapFile(int fd, size_t size);
  // Whether lines may point into a mapped file.
  bool HoldsMapping() const;
  // The mapped file's bytes become the store's own at the same addresses
  // (before the file itself is overwritten in place); false when memory is
  // short.
  bool DetachMapping();
  // Loading is about to keep up to bytes characters: the store takes them in
  // one piece whose pages are mapped at once instead of one fault at a time.
  void ExpectLoaded(size_t bytes);
  // Frees every line; the store goes with them.
  void Clear();
  // Sets the allocation of line n (at least its stored characters).
  void SetAllocation(int n, int allocation);

  // One reversible change of lines 1..Count(), kept by the undo history.
  // Revert applies its inverse and leaves in its place the record of that
  // inverse, so that undoing and redoing are one operation.
  struct Op {
    enum class Kind : uint8_t { Image, Inserted, Erased, Moved, UsualEnd };
    // Image: line At as it was, the fields of its entry but the recording
    // number (a line put back is never fresh); UsualEnd: End is the old end.
    // Erased: Lines holds the Count entries taken out. A history holds one of
    // these for every line a step changed, so it is kept small.
    union {
      const uint8_t* Orig = nullptr;
      Entry* Lines;
    };
    TextCell* Own = nullptr;
    uint32_t OrigLength = 0;
    uint32_t Allocation = 0;
    int At = 0;  // the (first) line concerned
    // Inserted, Erased: how many lines; Moved: the last line; Image: how many
    // characters the block Own holds (the rest are blanks), kWhole for all.
    int Count = kWhole;
    int After = 0;  // Moved: the line the moved lines now follow
    static constexpr int kWhole = -1;
    LineEnding End = LineEnding::None;
    bool Utf8 = false;
    Kind What = Kind::Image;
    // Image of Count characters all below 0x100 (KOI8-R), kept a byte each
    // in the block Own instead of a cell each.
    bool Narrow = false;

    // What an op keeps is freed by FreeOp only, so it is never copied.
    Op() = default;
    Op(const Op&) = delete;
    Op& operator=(const Op&) = delete;
    Op(Op&&) = default;
    Op& operator=(Op&&) = default;
    ~Op() = default;

    // The image as an entry of the table, and an entry kept as the image.
    Entry Line() const {
      Entry e;
      e.Orig = Orig;
      e.Own = Own;
      e.OrigLength = OrigLength;
      e.Allocation = Allocation;
      e.End = End;
      e.Utf8 = Utf8;
      return e;
    }
    void SetLine(const Entry& e) {
      Orig = e.Orig;
      Own = e.Own;
      OrigLength = e.OrigLength;
      Allocation = e.Allocation;
      End = e.End;
      Utf8 = e.Utf8;
    }
  };
  // While ops is set, every change of lines 1..Count() is appended to it. A
  // line's first change keeps the line as it was (a loaded line's entry only,
  // its bytes stay in the store); later changes of it, and changes of lines
  // made while recording, keep nothing more. Null ends the recording.
  void Record(std::vector<Op>* ops);
  bool Recording() const { return ops_ != nullptr; }
  // Whether lines were changed without a recording since the last call.
  bool TakeUnrecorded();
  // Applies the inverse of op (see Op) and returns by how much the lines'
  // cost (CostOf) grew; below 0 when it shrank. Nothing is recorded.
  long long Revert(Op& op);
  // Whether op is a line image equal to its line now: the same characters
  // and allocation, the same original bytes and end.
  bool Unchanged(const Op& op) const;
  // What op keeps in memory besides the table.
  static size_t OpBytes(const Op& op);
  // Frees what op keeps.
  static void FreeOp(Op& op);

 private:
  // Entry n lies before the gap or after it.
  size_t Slot(int n) const {
    const auto i = static_cast<size_t>(n);
    return i < gapAt_ ? i : i + capacity_ - static_cast<size_t>(count_) - 1;
  }
  Entry& At(int n) { return entries_[Slot(n)]; }
  const Entry& At(int n) const { return entries_[Slot(n)]; }
  void MakeRoom(size_t lines);
  // Moves the gap to lie before entry n (1..Count()+1).
  void MoveGap(size_t n);
  const uint8_t* Keep(const uint8_t* chars, size_t length);
  // The cells of a loaded line's bytes.
  void Decode(const Entry& e, LineString& out) const;
  // The cells of a UTF-8 line's bytes, in decoded_ (at most its allocation).
  const LineString& Decoded(const Entry& e) const;
  // Before line n changes: keeps its image when the recording needs one.
  void KeepImage(int n);
  // An image kept out of the table holds its characters without the blanks
  // that pad them (Compact); put back, it gets its whole block again (Expand).
  static void Compact(Op& op);
  static void Expand(Op& op);
  // A change that a recording may have to keep: false when none runs.
  bool Recorded();
  // The cells e's block holds that count (never past the allocation).
  static uint32_t Kept(const Entry& e) { return std::min<uint32_t>(e.Own[0], e.Allocation); }
  // Whether e's block was made in the recording now running.
  bool Fresh(const Entry& e) const { return e.Own != nullptr && e.Step == step_; }

  // One piece of the shared store, mapped on its own: anonymous memory, or a
  // file mapped read-only (File).
  struct Chunk {
    uint8_t* Bytes = nullptr;
    size_t Size = 0;
    bool File = false;
    Chunk(uint8_t* bytes, size_t size, bool file = false) : Bytes(bytes), Size(size), File(file) {}
    Chunk(Chunk&& o) noexcept : Bytes(o.Bytes), Size(o.Size), File(o.File) { o.Bytes = nullptr; }
    Chunk& operator=(Chunk&&) = delete;
    ~Chunk();
  };
  void NewChunk(size_t size, bool populate);

  // The entries, in one heap block. The unused
  // slots form a gap that follows the last place lines were added or
  // removed: a line added near the top of a long text moves the entries
  // between the gap and there, not every entry below it.
  Entry* entries_ = nullptr;
  size_t capacity_ = 0;
  size_t gapAt_ = 1;  // entries 0..gapAt_-1 lie before the gap
  bool reserved_ = false;
  int count_ = 0;  // lines of the text
  std::vector<Chunk> store_;
  size_t storeUsed_ = 0;  // bytes used in the last store chunk
  // The cells of the UTF-8 bytes decoded last: a line is fetched several
  // times in a row (searched, kept for restore, replaced), decoded once.
  mutable const uint8_t* decodedOrig_ = nullptr;
  mutable uint32_t decodedLength_ = 0;
  mutable int decodedShown_ = 0;  // of them, those within the line's allocation
  mutable LineString decoded_;
  LineEnding usualEnd_ = LineEnding::Lf;
  std::vector<Op>* ops_ = nullptr;
  // The number of the recording now running; entries whose Step is it hold
  // blocks made while recording (see Fresh).
  uint32_t step_ = 1;
  bool unrecorded_ = false;
  friend bool ReserveLineTable(Editor& ed);
};

// Start-up: checks the memory budget for entry 0 and reserves it; false
// (nothing reserved, no message) when memory is short.
bool ReserveLineTable(Editor& ed);
// Stores text (at most 132 characters) as the entry-0 buffer that the status
// line and the choice bars are drawn through.
void StoreEntry0(Editor& ed, const LineString& text);

// Line n as a LineString of its whole allocation (entry 0 included); an
// empty string for a line that does not exist.
LineString GetLine(const Editor& ed, int n);
// The same into out, which keeps its room: no string is made or moved.
void ReadLine(const Editor& ed, int n, LineString& out);
// The current line as a LineString.
LineString CurrentLineText(const Editor& ed);

// Inserts a blank line of the given allocation at n. On failure sets
// ErrorFlag to 1, decrements n and returns the message for the user (empty
// for a position outside the text, which is the caller's fault). AddLine
// (text/line_edits) is the same with the message shown.
std::string_view TryAddLine(Editor& ed, int length, int& n);
// Stores text as line n, growing its allocation when the text needs it (and
// to at least minAllocation); without memory to grow, nothing is stored and
// nothing is said.
void ReplaceLine(Editor& ed, const LineString& text, int n, int minAllocation = 0);
// Removes line n (the only line is blanked instead); n is clamped to the count.
void DeleteLine(Editor& ed, int& n);
// Frees every line (loading starts over); the count becomes 0. The undo
// history goes with them.
void FreeAllLines(Editor& ed);
// The stored line numbers (cursor, marks, blocks) follow count lines put in
// at n (count > 0) or taken out from n on (count < 0).
void ShiftLineNumbers(Editor& ed, int n, int count);
// Appends a line while loading, its bytes as read: allocation max(allocation,
// its characters), no bookkeeping. utf8: the bytes are UTF-8 (else each byte
// is a KOI8-R character). false when memory is short (nothing stored, no
// message).
// inStore: the bytes lie in the table's mapped file and stay there.
bool AppendLoadedLine(Editor& ed, std::string_view bytes, int allocation,
                      LineEnding end = LineEnding::Lf, bool utf8 = false, bool inStore = false);
// The same for a line of characters: stored as KOI8-R bytes when it has no
// other characters, else as UTF-8.
bool AppendLoadedLine(Editor& ed, const LineString& text, int allocation,
                      LineEnding end = LineEnding::Lf);

// Whether line n would be written differently from how it was read: its
// characters differ other than in trailing blanks and NULs. New lines are
// always changed.
bool LineChanged(const Editor& ed, int n);

// Removes count characters of line n from column on; the tail becomes blanks.
void DeleteChars(Editor& ed, int lineNo, int column, int count);
// The "To end of line" command (Ctrl+K).
void BlankToEnd(Editor& ed);

}  // namespace vesk
