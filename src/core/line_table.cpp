// The line table: storage of the lines, the primitives that change them and
// the bookkeeping that keeps every stored line number in step with the text.
// Memory is checked against the editor's budget before each allocation.

#include "core/line_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/messages.h"
#include "core/editor.h"
#include "core/restore_ring.h"

namespace vesk {

namespace {

// A line block of the given allocation: byte 0 the length, then blanks.
std::unique_ptr<uint8_t[]> NewBlock(int allocation) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(allocation) + 1]);
  block[0] = static_cast<uint8_t>(allocation);
  std::memset(&block[1], ' ', static_cast<size_t>(allocation));
  return block;
}

bool IsLine(const Editor& ed, int n) {
  return ed.Text.Lines.Reserved() && n >= 1 && n <= ed.Text.Lines.Count();
}

void ShiftForInsert(Editor& ed, int n) {
  auto up = [n](int& v) {
    if (v >= n) ++v;
  };
  CursorState& c = ed.Cursor;
  for (int k = 1; k <= 3; ++k) up(c.PointedLine[k]);
  for (int k = 1; k <= 2; ++k) {
    up(c.PointedPositionLine[k]);
    up(c.PointedPositionTop[k]);
  }
  if (c.CurrentLine > n) ++c.CurrentLine;
  BlockState& b = ed.Blocks;
  up(b.LineBlockFirst);
  up(b.LineBlockLast);
  up(b.BoxFirstLine);
  up(b.BoxLastLine);
}

// CurrentLine is left to DeleteLine, which adjusts it against the clamped n.
void ShiftForDelete(Editor& ed, int n) {
  auto downOrClear = [n](int& v) {
    if (v > n) {
      --v;
    } else if (v == n) {
      v = 0;
    }
  };
  auto downAbove = [n](int& v) {
    if (v > n) --v;
  };
  auto downFrom = [n](int& v) {
    if (v >= n) --v;
  };
  CursorState& c = ed.Cursor;
  for (int k = 1; k <= 3; ++k) downOrClear(c.PointedLine[k]);
  for (int k = 1; k <= 2; ++k) {
    downOrClear(c.PointedPositionLine[k]);
    downAbove(c.PointedPositionTop[k]);
  }
  BlockState& b = ed.Blocks;
  downAbove(b.LineBlockFirst);
  downAbove(b.BoxFirstLine);
  downFrom(b.LineBlockLast);
  downFrom(b.BoxLastLine);
}

}  // namespace

namespace {
// Loaded characters are kept in chunks of at least this size; a line never
// spans two.
constexpr size_t kStoreChunk = 256 * 1024;
constexpr size_t kHugePage = 2 * 1024 * 1024;
// MADV_POPULATE_WRITE (Linux 5.14); the C library's headers may predate it.
constexpr int kPopulateWrite = 23;
}  // namespace

LineTable::~LineTable() {
  if (entries_ == nullptr) return;
  for (int n = 0; n <= used_; ++n) Release(entries_[n]);
  ::munmap(entries_, kEntriesBytes);
}

void LineTable::Reserve() {
  if (entries_ != nullptr) {
    for (int n = 0; n <= used_; ++n) Release(entries_[n]);
    ::munmap(entries_, kEntriesBytes);
    entries_ = nullptr;
    used_ = 0;
  }
  // A fresh mapping reads as zeros (empty entries); its pages are only
  // touched as lines arrive.
  void* at =
      ::mmap(nullptr, kEntriesBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  entries_ = static_cast<Entry*>(at);
  auto entry0 = std::make_unique<uint8_t[]>(kEntry0Bytes);
  std::memset(&entry0[1], ' ', kEntry0Bytes - 1);
  entry0[0] = 0;
  SetBlock(0, std::move(entry0));
}

void LineTable::Release(Entry& e) {
  if (e.Owned && !e.InStore) {
    delete[] e.Own;
  } else if (e.Shared != nullptr && --sharedLines_ == 0) {
    store_.clear();
    storeUsed_ = 0;
  }
  e = Entry{};
}

LineTable::Chunk::~Chunk() {
  if (Bytes != nullptr) ::munmap(Bytes, Size);
}

void LineTable::NewChunk(size_t size, bool populate) {
  // A large piece is made of whole huge pages where the kernel offers them:
  // a 2 MB file then costs one page instead of some five hundred.
  if (populate && size >= kHugePage / 2) size = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  store_.emplace_back(static_cast<uint8_t*>(at), size);
  storeUsed_ = 0;
  if (!populate) return;
#ifdef MADV_HUGEPAGE
  ::madvise(at, size, MADV_HUGEPAGE);
#endif
  // The pages are written next anyway; mapping them in one call saves a
  // fault per page (older kernels refuse, and then the faults come as before).
  ::madvise(at, size, kPopulateWrite);
}

void LineTable::ExpectLoaded(size_t bytes) {
  bytes = std::min(bytes, static_cast<size_t>(kMaxLines) * 255);
  if (bytes <= kStoreChunk) return;
  // A text this long fills much of the table as well.
  ::madvise(entries_, kEntriesBytes, kPopulateWrite);
  if (!store_.empty() && storeUsed_ + bytes <= store_.back().Size) return;
  NewChunk(bytes, true);
}

uint8_t* LineTable::Take(size_t size, bool forChanges) {
  if (store_.empty() || storeUsed_ + size > store_.back().Size) {
    // Changes to a large loaded text come in numbers: a huge page for them.
    if (forChanges)
      NewChunk(sharedLines_ >= 8192 ? kHugePage : kStoreChunk, true);
    else
      NewChunk(kStoreChunk, false);
  }
  uint8_t* at = store_.back().Bytes + storeUsed_;
  storeUsed_ += size;
  return at;
}

const uint8_t* LineTable::Keep(const uint8_t* chars, int length) {
  const auto n = static_cast<size_t>(length);
  uint8_t* at = Take(n, false);
  if (n > 0) std::memcpy(at, chars, n);
  return at;
}

uint8_t* LineTable::Block(int n) {
  Entry& e = entries_[static_cast<size_t>(n)];
  if (e.Owned) return e.Own;
  const size_t allocation = e.Allocation;
  const size_t stored = e.Stored;
  uint8_t* block = Take(allocation + 1, true);
  block[0] = e.Allocation;
  if (stored > 0) std::memcpy(&block[1], e.Shared, stored);
  if (allocation > stored) std::memset(&block[1 + stored], ' ', allocation - stored);
  // Still one line of the store: the count stays.
  e.Own = block;
  e.Owned = true;
  e.InStore = true;
  return e.Own;
}

const uint8_t* LineTable::Block(int n) const {
  // Giving a loaded line its block leaves its text as it was.
  return const_cast<LineTable*>(this)->Block(n);
}

const uint8_t* LineTable::Chars(int n) const {
  const Entry& e = entries_[static_cast<size_t>(n)];
  return e.Owned ? e.Own + 1 : e.Shared;
}

int LineTable::Stored(int n) const {
  const Entry& e = entries_[static_cast<size_t>(n)];
  return e.Owned ? e.Allocation : e.Stored;
}

void LineTable::InsertEntry(int n, int count, std::unique_ptr<uint8_t[]> block) {
  used_ = std::max(used_, count);
  std::memmove(&entries_[n + 1], &entries_[n], static_cast<size_t>(count - n) * sizeof(Entry));
  entries_[n] = Entry{};
  SetBlock(n, std::move(block));
}

std::unique_ptr<uint8_t[]> LineTable::RemoveEntry(int n, int count) {
  Entry& e = entries_[n];
  std::unique_ptr<uint8_t[]> removed;
  if (e.Owned && !e.InStore) {
    removed.reset(e.Own);
    e.Owned = false;
    e.Own = nullptr;
  } else {
    // A line of the store leaves the table with a block of its own.
    removed = NewBlock(e.Allocation);
    if (Stored(n) > 0) std::memcpy(&removed[1], Chars(n), static_cast<size_t>(Stored(n)));
    Release(e);
  }
  std::memmove(&entries_[n], &entries_[n + 1], static_cast<size_t>(count - n) * sizeof(Entry));
  entries_[count] = Entry{};
  return removed;
}

void LineTable::EraseEntry(int n, int count) {
  Release(entries_[n]);
  std::memmove(&entries_[n], &entries_[n + 1], static_cast<size_t>(count - n) * sizeof(Entry));
  entries_[count] = Entry{};
}

void LineTable::SetBlock(int n, std::unique_ptr<uint8_t[]> block) {
  used_ = std::max(used_, n);
  Entry& e = entries_[static_cast<size_t>(n)];
  Release(e);
  if (block == nullptr) return;
  e.Allocation = block[0];
  e.Own = block.release();
  e.Owned = true;
}

void LineTable::SetLoaded(int n, const uint8_t* chars, int length, int allocation) {
  used_ = std::max(used_, n);
  Entry& e = entries_[static_cast<size_t>(n)];
  Release(e);
  e.Shared = Keep(chars, length);
  e.Allocation = static_cast<uint8_t>(allocation);
  e.Stored = static_cast<uint8_t>(length);
  ++sharedLines_;
}

bool ReserveLineTable(Editor& ed) {
  if (ed.Text.Lines.Reserved()) return true;
  MemoryBudget& m = ed.Memory;
  if (m.LargestFreeBlock() < LineTable::kTableBytes) return false;
  if (m.LargestFreeBlock() - LineTable::kTableBytes < LineTable::kEntry0Bytes) return false;
  ed.Text.Lines.Reserve();
  m.Take(LineTable::kTableBytes + LineTable::kEntry0Bytes);
  ed.Text.Lines.SetCount(0);
  return true;
}

void StoreEntry0(Editor& ed, const LineString& text) {
  if (!ed.Text.Lines.Reserved()) return;
  uint8_t* block = ed.Text.Lines.Block(0);
  int n = std::min(text.Length(), LineTable::kEntry0Bytes - 1);
  block[0] = static_cast<uint8_t>(n);
  if (n > 0) std::memcpy(&block[1], &text.b[1], static_cast<size_t>(n));
}

LineString GetLine(const Editor& ed, int n) {
  LineString s;
  if (n == 0 && ed.Text.Lines.Reserved()) {
    const uint8_t* block = ed.Text.Lines.Block(0);
    std::memcpy(s.b.data(), block, static_cast<size_t>(block[0]) + 1);
  } else if (IsLine(ed, n)) {
    const LineTable& table = ed.Text.Lines;
    const int stored = table.Stored(n);
    if (stored > 0) std::memcpy(&s.b[1], table.Chars(n), static_cast<size_t>(stored));
    s.SetLength(stored);
    s.PadTo(table.Allocated(n));
  }
  return s;
}

LineString CurrentLineText(const Editor& ed) { return GetLine(ed, ed.Cursor.CurrentLine); }

std::string_view TryAddLine(Editor& ed, int length, int& n) {
  TextState& t = ed.Text;
  t.ErrorFlag = 0;
  const int at = n;
  // A position outside the table is a caller's fault; refuse it quietly rather
  // than write outside the table.
  if (!t.Lines.Reserved() || at < 1 || at > t.Lines.Count() + 1) {
    t.ErrorFlag = 1;
    n = at - 1;
    return {};
  }
  if (t.Lines.Count() >= LineTable::kMaxLines) {
    t.ErrorFlag = 1;
    n = at - 1;
    return msg::TooManyLines;
  }
  length = std::clamp(length, 0, 255);
  if (ed.Memory.LargestFreeBlock() <= static_cast<size_t>(length)) {
    t.ErrorFlag = 1;
    n = at - 1;
    return msg::NotEnoughMemory;
  }
  if (t.Lines.Count() > 0) t.Modified = true;
  t.Lines.SetCount(t.Lines.Count() + 1);
  t.Lines.InsertEntry(at, t.Lines.Count(), NewBlock(length));
  ed.Memory.Take(static_cast<size_t>(length) + 1);
  ShiftForInsert(ed, at);
  return {};
}

void ReplaceLine(Editor& ed, const LineString& text, int n) {
  if (!IsLine(ed, n)) return;
  LineTable& table = ed.Text.Lines;
  LineString s = text;
  int allocation = table.Allocated(n);
  s.PadTo(allocation);
  // Grow to the last non-blank byte, not just TextLength: a trailing colour
  // code past the old allocation would otherwise be cut in half.
  int need = s.LastNonBlank();
  if (allocation < need) {
    if (ed.Memory.LargestFreeBlock() <= static_cast<size_t>(need)) return;
    ed.Memory.Give(static_cast<size_t>(allocation) + 1);
    table.SetBlock(n, NewBlock(need));
    ed.Memory.Take(static_cast<size_t>(need) + 1);
    allocation = need;
  }
  uint8_t* block = table.Block(n);
  if (allocation > 0) std::memcpy(&block[1], &s.b[1], static_cast<size_t>(allocation));
}

void DeleteLine(Editor& ed, int& n) {
  TextState& t = ed.Text;
  const int at = n;
  if (!IsLine(ed, at)) return;
  SaveLineForRestore(ed, at);
  if (t.Lines.Count() == 1) {
    // The text never has zero lines: the only line is blanked instead.
    ed.Cursor.CursorColumn = 1;
    BlankToEnd(ed);
    return;
  }
  ed.Memory.Give(static_cast<size_t>(t.Lines.Allocated(at)) + 1);
  t.Lines.EraseEntry(at, t.Lines.Count());
  ShiftForDelete(ed, at);
  t.Lines.SetCount(t.Lines.Count() - 1);
  const int clamped = std::min(at, t.Lines.Count());
  n = clamped;
  ed.History.LineSaved = false;
  if (ed.Cursor.CurrentLine > clamped) --ed.Cursor.CurrentLine;
  BlockState& b = ed.Blocks;
  if (b.LineBlockLast < b.LineBlockFirst) b.LineBlockFirst = b.LineBlockLast = 0;
  if (b.BoxLastLine < b.BoxFirstLine) b.BoxFirstLine = b.BoxLastLine = 0;
}

void FreeAllLines(Editor& ed) {
  TextState& t = ed.Text;
  if (!t.Lines.Reserved()) return;
  for (int n = 1; n <= t.Lines.Count(); ++n) {
    ed.Memory.Give(static_cast<size_t>(t.Lines.Allocated(n)) + 1);
    t.Lines.SetBlock(n, nullptr);
  }
  t.Lines.SetCount(0);
}

bool AppendLoadedLine(Editor& ed, const LineString& text, int allocation) {
  TextState& t = ed.Text;
  if (!t.Lines.Reserved()) return false;
  int c = std::clamp(std::max(allocation, text.Length()), 0, 255);
  if (ed.Memory.Free() <= static_cast<size_t>(c)) return false;
  if (t.Lines.Count() >= LineTable::kMaxLines) return false;
  t.Lines.SetCount(t.Lines.Count() + 1);
  // Trailing blanks need no storage: the allocation reads as blanks anyway.
  const int stored = std::min(text.LastNonBlank(), c);
  t.Lines.SetLoaded(t.Lines.Count(), &text.b[1], stored, c);
  ed.Memory.Take(static_cast<size_t>(c) + 1);
  return true;
}

void DeleteChars(Editor& ed, int lineNo, int column, int count) {
  if (!IsLine(ed, lineNo)) return;
  LineString s = GetLine(ed, lineNo);
  const int length = s.Length();
  if (column < 1 || column > length || count <= 0) return;
  count = std::min(count, length - column + 1);
  std::memmove(s.b.data() + column, s.b.data() + column + count,
               static_cast<size_t>(length - column - count + 1));
  s.SetLength(length - count);
  ReplaceLine(ed, s, lineNo);
}

void BlankToEnd(Editor& ed) {
  const int n = ed.Cursor.CurrentLine;
  if (!IsLine(ed, n)) return;
  SaveLineForRestore(ed, n);
  uint8_t* block = ed.Text.Lines.Block(n);
  const int allocation = block[0];
  for (int c = std::max(ed.Cursor.CursorColumn, 1); c <= allocation; ++c) block[c] = ' ';
}

}  // namespace vesk
