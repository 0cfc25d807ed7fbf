// The line table: storage of the lines, the primitives that change them and
// the bookkeeping that keeps every stored line number in step with the text.
// Memory is checked against the editor's budget before each allocation.

#include "core/line_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "core/restore_ring.h"
#include "platform/file_io.h"

namespace vesk {

namespace {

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
constexpr size_t kFirstCapacity = 64 * 1024;  // entries mapped at first

// A block of cells: [0] says how many follow it.
TextCell* NewOwnBlock(size_t kept) {
  auto* block = new TextCell[kept + 1];
  block[0] = static_cast<TextCell>(kept);
  return block;
}

void FillBlanks(TextCell* at, size_t n) { std::fill(at, at + n, TextCell{' '}); }
}  // namespace

LineTable::~LineTable() {
  if (entries_ == nullptr) return;
  Clear();
  Free(At(0));
  std::free(entries_);
}

void LineTable::Reserve() {
  if (entries_ == nullptr) MakeRoom(kFirstCapacity);
  Clear();
  Free(At(0));
  Entry& e0 = At(0);
  e0.Own = NewOwnBlock(kEntry0Bytes - 1);
  FillBlanks(e0.Own + 1, kEntry0Bytes - 1);
  e0.Allocation = 0;
  reserved_ = true;
}

void LineTable::MoveGap(size_t n) {
  if (n == gapAt_) return;
  const size_t gap = capacity_ - static_cast<size_t>(count_) - 1;
  if (gap > 0 && n < gapAt_) {
    std::memmove(entries_ + n + gap, entries_ + n, (gapAt_ - n) * sizeof(Entry));
  } else if (gap > 0) {
    std::memmove(entries_ + gapAt_, entries_ + gapAt_ + gap, (n - gapAt_) * sizeof(Entry));
  }
  gapAt_ = n;
}

void LineTable::MakeRoom(size_t lines) {
  if (lines <= capacity_) return;
  // The new room joins the gap at the end.
  if (entries_ != nullptr) MoveGap(static_cast<size_t>(count_) + 1);
  const size_t capacity = std::max({lines, capacity_ * 2, kFirstCapacity});
  // From the heap, where a large block grows by moving page tables, not
  // entries; its pointers stay visible to the leak checker.
  // The first block comes zeroed from the system, its pages touched only as
  // lines fill them: a small text costs the entries it has.
  void* at = entries_ == nullptr ? std::calloc(capacity, sizeof(Entry))
                                 : std::realloc(entries_, capacity * sizeof(Entry));
  if (at == nullptr) throw std::bad_alloc();
  if (entries_ != nullptr)
    std::memset(static_cast<void*>(static_cast<Entry*>(at) + capacity_), 0,
                (capacity - capacity_) * sizeof(Entry));
  entries_ = static_cast<Entry*>(at);
  capacity_ = capacity;
}

void LineTable::Free(Entry& e) {
  delete[] e.Own;
  e = Entry{};
}

void LineTable::Clear() {
  if (count_ > 0) unrecorded_ = true;
  for (int n = 1; n <= count_; ++n) Free(At(n));
  count_ = 0;
  gapAt_ = 1;
  store_.clear();
  storeUsed_ = 0;
  decodedOrig_ = nullptr;
  usualEnd_ = LineEnding::Lf;
}

LineTable::Chunk::~Chunk() {
  if (Bytes == nullptr) return;
  if (File)
    UnmapFile(Bytes, Size);
  else
    ::munmap(Bytes, Size);
}

const uint8_t* LineTable::MapFile(int fd, size_t size) {
  const uint8_t* at = MapFileReadOnly(fd, size);
  if (at == nullptr) return nullptr;
  // Bytes kept later go to a chunk of their own, never into the file.
  store_.emplace_back(const_cast<uint8_t*>(at), size, true);
  storeUsed_ = size;
  return at;
}

bool LineTable::HoldsMapping() const {
  return std::any_of(store_.begin(), store_.end(), [](const Chunk& c) { return c.File; });
}

bool LineTable::DetachMapping() {
  for (Chunk& c : store_) {
    if (!c.File) continue;
    if (!DetachMappedFile(c.Bytes, c.Size)) return false;
    c.File = false;
  }
  return true;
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
  if (bytes <= kStoreChunk) return;
  if (!store_.empty() && !store_.back().File && storeUsed_ + bytes <= store_.back().Size) return;
  NewChunk(bytes, true);
}

const uint8_t* LineTable::Keep(const uint8_t* chars, size_t length) {
  if (store_.empty() || store_.back().File || storeUsed_ + length > store_.back().Size)
    NewChunk(std::max(length, kStoreChunk), length > kStoreChunk);
  uint8_t* at = store_.back().Bytes + storeUsed_;
  storeUsed_ += length;
  if (length > 0) std::memcpy(at, chars, length);
  return at;
}

const LineString& LineTable::Decoded(const Entry& e) const {
  // The store's bytes never change while they are kept, nor do the cells
  // they decode to.
  if (e.Orig != decodedOrig_ || e.OrigLength != decodedLength_) {
    decoded_.SetLength(0);
    AppendCellsOfUtf8({reinterpret_cast<const char*>(e.Orig), e.OrigLength}, decoded_);
    decodedOrig_ = e.Orig;
    decodedLength_ = e.OrigLength;
  }
  decodedShown_ = std::min(decoded_.Length(), static_cast<int>(e.Allocation));
  return decoded_;
}

void LineTable::Decode(const Entry& e, LineString& out) const {
  if (e.Utf8) {
    const LineString& cells = Decoded(e);
    // Never more than the allocation.
    out.Append(cells.Data() + 1, decodedShown_);
    return;
  }
  out.Append(std::string_view(reinterpret_cast<const char*>(e.Orig),
                              std::min(e.OrigLength, e.Allocation)));
}

const TextCell* LineTable::DecodedCells(int n, int& count) const {
  const Entry& e = At(n);
  if (e.Own != nullptr || !e.Utf8) return nullptr;
  const LineString& cells = Decoded(e);
  count = decodedShown_;
  return cells.Data() + 1;
}

bool LineTable::Recorded() {
  if (ops_ != nullptr) return true;
  unrecorded_ = true;
  return false;
}

bool LineTable::TakeUnrecorded() {
  const bool was = unrecorded_;
  unrecorded_ = false;
  return was;
}

void LineTable::Record(std::vector<Op>* ops) {
  ops_ = ops;
  // Blocks made before are no longer fresh; 0 is never a recording's number.
  if (++step_ == 0) step_ = 1;
}

void LineTable::KeepImage(int n) {
  if (n == 0 || !Recorded()) return;
  Entry& e = At(n);
  if (Fresh(e)) return;
  Op op;
  op.What = Op::Kind::Image;
  op.At = n;
  op.SetLine(e);
  if (e.Own != nullptr) {
    // The image takes a copy of the characters; the line goes on in its block.
    op.SetLine(CopyOf(n));
    Compact(op);
    e.Step = step_;
  }
  ops_->push_back(std::move(op));
}

// A step keeps one op for every line it changed.
static_assert(sizeof(LineTable::Op) <= 40, "an undo record grew");

namespace {
// The cells a narrow image of n characters takes.
size_t NarrowCells(size_t n) { return (n + sizeof(TextCell) - 1) / sizeof(TextCell); }
}  // namespace

void LineTable::Compact(Op& op) {
  TextCell* const own = op.Own;
  if (op.What != Op::Kind::Image || own == nullptr || op.Count != Op::kWhole) return;
  uint32_t kept = std::min<uint32_t>(own[0], op.Allocation);
  while (kept > 0 && own[kept] == ' ') --kept;
  // Nearly every line holds KOI8-R characters only: a byte each is enough.
  const bool narrow = std::all_of(own + 1, own + 1 + kept, [](TextCell c) { return c < 0x100; });
  // Otherwise a few blanks are not worth a block of their own.
  if (!narrow && own[0] - kept < 16) return;
  TextCell* block = NewOwnBlock(narrow ? NarrowCells(kept) : kept);
  if (narrow) {
    auto* bytes = reinterpret_cast<uint8_t*>(block + 1);
    for (uint32_t i = 0; i < kept; ++i) bytes[i] = static_cast<uint8_t>(own[1 + i]);
  } else {
    std::copy(own + 1, own + 1 + kept, block + 1);
  }
  delete[] own;
  op.Own = block;
  op.Count = static_cast<int>(kept);
  op.Narrow = narrow;
}

void LineTable::Expand(Op& op) {
  if (op.Count == Op::kWhole) return;
  TextCell* block = NewOwnBlock(op.Allocation);
  if (op.Narrow) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(op.Own + 1);
    std::copy(bytes, bytes + op.Count, block + 1);
  } else {
    std::copy(op.Own + 1, op.Own + 1 + op.Count, block + 1);
  }
  std::fill(block + 1 + op.Count, block + 1 + op.Allocation, TextCell{' '});
  delete[] op.Own;
  op.Own = block;
  op.Count = Op::kWhole;
  op.Narrow = false;
}

TextCell* LineTable::Block(int n, bool keepCharacters) {
  KeepImage(n);
  Entry& e = At(n);
  const size_t allocation = e.Allocation;
  if (e.Own != nullptr && e.Own[0] >= allocation) return e.Own;
  if (e.Own != nullptr) {
    // A block holding fewer cells than the allocation grows to all of it.
    const size_t kept = Kept(e);
    TextCell* block = NewOwnBlock(allocation);
    std::copy(e.Own + 1, e.Own + 1 + kept, block + 1);
    FillBlanks(block + 1 + kept, allocation - kept);
    delete[] e.Own;
    e.Own = block;
    return e.Own;
  }
  e.Own = NewOwnBlock(allocation);
  size_t stored = 0;
  if (keepCharacters && e.Orig != nullptr) {
    if (e.Utf8) {
      const LineString& cells = Decoded(e);
      stored = static_cast<size_t>(decodedShown_);
      if (stored > 0) std::memcpy(e.Own + 1, cells.Data() + 1, stored * sizeof(TextCell));
    } else {
      // Bytes are their cells: no string between.
      stored = std::min<size_t>(e.OrigLength, allocation);
      std::copy(e.Orig, e.Orig + stored, e.Own + 1);
    }
  }
  if (allocation > stored) FillBlanks(e.Own + 1 + stored, allocation - stored);
  if (ops_ != nullptr && n != 0) e.Step = step_;
  return e.Own;
}

void LineTable::AppendOriginalCells(int n, LineString& out) const {
  const Entry& e = At(n);
  const std::string_view bytes(reinterpret_cast<const char*>(e.Orig), e.OrigLength);
  if (e.Utf8)
    AppendCellsOfUtf8(bytes, out);
  else
    out.Append(bytes);
}

void LineTable::Store(int n, const TextCell* cells, int count) {
  KeepImage(n);
  Entry& e = At(n);
  auto kept = static_cast<uint32_t>(std::clamp(count, 0, static_cast<int>(e.Allocation)));
  while (kept > 0 && cells[kept - 1] == ' ') --kept;
  // The image, when one is kept, has its own copy: the block is the line's.
  if (e.Own == nullptr || e.Own[0] < kept) {
    delete[] e.Own;
    e.Own = NewOwnBlock(kept);
  }
  std::copy(cells, cells + kept, e.Own + 1);
  e.Own[0] = kept;
  if (ops_ != nullptr && n != 0) e.Step = step_;
}

void LineTable::AppendStored(int n, LineString& out) const {
  const Entry& e = At(n);
  if (e.Own != nullptr)
    out.Append(e.Own + 1, static_cast<int>(Kept(e)));
  else if (e.Orig != nullptr)
    Decode(e, out);
}

int LineTable::Stored(int n) const {
  const Entry& e = At(n);
  if (e.Own != nullptr) return static_cast<int>(Kept(e));
  if (!e.Utf8) return static_cast<int>(std::min(e.OrigLength, e.Allocation));
  Decoded(e);
  return decodedShown_;
}

LineTable::Entry LineTable::NewLine(int allocation) const {
  Entry e;
  e.Allocation = static_cast<uint32_t>(std::max(allocation, 0));
  e.End = usualEnd_;
  // Its block comes at once, holding no cell: all of it reads as blanks.
  e.Own = NewOwnBlock(0);
  return e;
}

LineTable::Entry LineTable::CopyOf(int n) const {
  Entry e = At(n);
  e.Step = 0;  // a new block, made in no recording yet
  if (e.Own != nullptr) {
    const uint32_t kept = Kept(e);
    e.Own = NewOwnBlock(kept);
    std::memcpy(e.Own + 1, At(n).Own + 1, kept * sizeof(TextCell));
  }
  return e;
}

void LineTable::InsertEntries(int at, std::vector<Entry>& entries) {
  const size_t k = entries.size();
  if (k == 0) return;
  if (Recorded()) {
    Op op;
    op.What = Op::Kind::Inserted;
    op.At = at;
    op.Count = static_cast<int>(k);
    ops_->push_back(std::move(op));
    for (Entry& e : entries)
      if (e.Own != nullptr) e.Step = step_;
  }
  MakeRoom(static_cast<size_t>(count_) + k + 1);
  // The new entries go at the start of the gap.
  MoveGap(static_cast<size_t>(at));
  std::copy(entries.begin(), entries.end(), entries_ + gapAt_);
  entries.clear();
  gapAt_ += k;
  count_ += static_cast<int>(k);
}

void LineTable::EraseEntries(int n, int count) {
  if (count <= 0) return;
  if (Recorded()) {
    // The entries go to the record instead of being freed.
    Op op;
    op.What = Op::Kind::Erased;
    op.At = n;
    op.Count = count;
    op.Lines = new Entry[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) std::swap(op.Lines[i], At(n + i));
    ops_->push_back(std::move(op));
  }
  for (int i = 0; i < count; ++i) Free(At(n + i));
  // The erased entries end the part before the gap, which takes them in.
  MoveGap(static_cast<size_t>(n + count));
  gapAt_ = static_cast<size_t>(n);
  count_ -= count;
}

void LineTable::MoveEntries(int first, int last, int after) {
  if (after == first - 1 || after == last) return;  // the lines stay where they are
  if (Recorded()) {
    Op op;
    op.What = Op::Kind::Moved;
    op.At = first;
    op.Count = last;
    op.After = after;
    ops_->push_back(std::move(op));
  }
  // The lines concerned must lie on one side of the gap.
  const auto lo = static_cast<size_t>(std::min(first, after + 1));
  const auto hi = static_cast<size_t>(std::max(last, after));
  if (gapAt_ > lo && gapAt_ <= hi) MoveGap(hi + 1);
  Entry* base = entries_ + Slot(static_cast<int>(lo)) - lo;
  if (after < first)
    std::rotate(base + after + 1, base + first, base + last + 1);
  else
    std::rotate(base + first, base + last + 1, base + after + 1);
}

void LineTable::SetEntry(int n, Entry e) {
  if (n != 0 && Recorded()) {
    Entry& old = At(n);
    if (!Fresh(old)) {
      // The line as it was goes to the record as its image, not freed.
      Op op;
      op.What = Op::Kind::Image;
      op.At = n;
      op.SetLine(old);
      ops_->push_back(std::move(op));
      old = Entry{};
    }
    if (e.Own != nullptr) e.Step = step_;
  }
  Free(At(n));
  At(n) = e;
}

void LineTable::SetUsualEnd(LineEnding end) {
  if (end == usualEnd_) return;
  if (Recorded()) {
    Op op;
    op.What = Op::Kind::UsualEnd;
    op.End = usualEnd_;
    ops_->push_back(std::move(op));
  }
  usualEnd_ = end;
}

void LineTable::AppendLoaded(const uint8_t* chars, int length, LineEnding end, int allocation,
                             bool utf8, bool inStore) {
  if (Recorded()) {
    Op op;
    op.What = Op::Kind::Inserted;
    op.At = count_ + 1;
    op.Count = 1;
    ops_->push_back(std::move(op));
  }
  MakeRoom(static_cast<size_t>(count_) + 2);
  MoveGap(static_cast<size_t>(count_) + 1);
  Entry& e = entries_[gapAt_++];
  ++count_;
  e = Entry{};
  e.Orig = inStore ? chars : Keep(chars, static_cast<size_t>(length));
  e.OrigLength = static_cast<uint32_t>(length);
  e.Allocation = static_cast<uint32_t>(std::max(allocation, length));
  e.End = end;
  e.Utf8 = utf8;
}

void LineTable::SetAllocation(int n, int allocation) {
  Entry& e = At(n);
  const auto want = static_cast<uint32_t>(std::max(allocation, 0));
  if (want == e.Allocation) return;
  // The old block becomes the image when one is kept: no copy is needed.
  bool keepOld = false;
  if (n != 0 && Recorded()) {
    if (e.Own == nullptr) {
      KeepImage(n);
    } else {
      keepOld = !Fresh(e);
    }
  }
  if (e.Own != nullptr) {
    // The cells past the new allocation go; past the block's the line is blank.
    const uint32_t kept = std::min(want, Kept(e));
    TextCell* block = NewOwnBlock(kept);
    std::memcpy(block + 1, e.Own + 1, kept * sizeof(TextCell));
    if (keepOld) {
      Op op;
      op.What = Op::Kind::Image;
      op.At = n;
      op.SetLine(e);
      Compact(op);
      ops_->push_back(std::move(op));
    } else {
      delete[] e.Own;
    }
    e.Own = block;
    e.Step = ops_ != nullptr && n != 0 ? step_ : 0;
  }
  e.Allocation = want;
}

long long LineTable::Revert(Op& op) {
  // Nothing of this is a change to record.
  std::vector<Op>* const ops = ops_;
  const bool unrecorded = unrecorded_;
  ops_ = nullptr;
  long long grown = 0;
  switch (op.What) {
    case Op::Kind::Image: {
      Entry& e = At(op.At);
      Expand(op);
      const Entry back = op.Line();
      grown = static_cast<long long>(CostOf(back)) - static_cast<long long>(CostOf(e));
      op.SetLine(e);
      e = back;
      Compact(op);
      break;
    }
    case Op::Kind::Inserted: {
      const auto k = static_cast<size_t>(op.Count);
      op.Lines = new Entry[k];
      for (size_t i = 0; i < k; ++i) {
        Entry& e = At(op.At + static_cast<int>(i));
        grown -= static_cast<long long>(CostOf(e));
        std::swap(op.Lines[i], e);
      }
      // The emptied slots join the gap, as EraseEntries leaves them.
      MoveGap(static_cast<size_t>(op.At) + k);
      gapAt_ = static_cast<size_t>(op.At);
      count_ -= op.Count;
      op.What = Op::Kind::Erased;
      break;
    }
    case Op::Kind::Erased: {
      std::vector<Entry> lines(op.Lines, op.Lines + op.Count);
      for (const Entry& e : lines) grown += static_cast<long long>(CostOf(e));
      delete[] op.Lines;
      op.Orig = nullptr;
      InsertEntries(op.At, lines);
      op.What = Op::Kind::Inserted;
      break;
    }
    case Op::Kind::Moved: {
      const int first = op.At, last = op.Count, after = op.After;
      const int k = last - first + 1;
      if (after < first) {
        op.At = after + 1;
        op.Count = after + k;
        op.After = last;
      } else {
        op.At = after - k + 1;
        op.Count = after;
        op.After = first - 1;
      }
      MoveEntries(op.At, op.Count, op.After);
      break;
    }
    case Op::Kind::UsualEnd:
      std::swap(usualEnd_, op.End);
      break;
  }
  ops_ = ops;
  unrecorded_ = unrecorded;
  return grown;
}

bool LineTable::Unchanged(const Op& op) const {
  if (op.What != Op::Kind::Image || op.At < 1 || op.At > count_) return false;
  const Entry& line = At(op.At);
  const Entry e = op.Line();
  if (line.Allocation != e.Allocation || line.End != e.End || line.Orig != e.Orig ||
      line.OrigLength != e.OrigLength)
    return false;
  // The characters each holds; past them a line reads as blanks.
  LineString a, b;
  if (line.Own != nullptr)
    a.Append(line.Own + 1, static_cast<int>(Kept(line)));
  else
    Decode(line, a);
  if (e.Own != nullptr && op.Narrow) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(e.Own + 1);
    for (int i = 0; i < op.Count; ++i) b.Append(bytes[i]);
  } else if (e.Own != nullptr) {
    b.Append(e.Own + 1, op.Count == Op::kWhole ? static_cast<int>(Kept(e)) : op.Count);
  } else {
    Decode(e, b);
  }
  for (int i = 1; i <= static_cast<int>(line.Allocation); ++i)
    if (a.CharAt(i) != b.CharAt(i)) return false;
  return true;
}

size_t LineTable::OpBytes(const Op& op) {
  // What a kept line's block holds: its cells up to the last non-blank one.
  auto owned = [](const Entry& e) { return e.Own != nullptr ? BlockCost(Kept(e)) : 0; };
  const bool compact = op.What == Op::Kind::Image && op.Count != Op::kWhole;
  const auto count = static_cast<size_t>(op.Count);
  size_t bytes =
      sizeof(Op) + (compact ? BlockCost(op.Narrow ? NarrowCells(count) : count) : owned(op.Line()));
  if (op.What == Op::Kind::Erased) {
    for (int i = 0; i < op.Count; ++i) bytes += sizeof(Entry) + owned(op.Lines[i]);
  }
  return bytes;
}

void LineTable::FreeOp(Op& op) {
  if (op.What == Op::Kind::Erased) {
    for (int i = 0; i < op.Count; ++i) Free(op.Lines[i]);
    delete[] op.Lines;
    op.Orig = nullptr;
  } else {
    delete[] op.Own;
    op.Own = nullptr;
  }
}

std::string_view LineEndBytes(LineEnding end) {
  switch (end) {
    case LineEnding::None:
      return {};
    case LineEnding::Lf:
      return "\n";
    case LineEnding::CrLf:
      return "\r\n";
    case LineEnding::Cr:
      return "\r";
  }
  return "\n";
}

bool ReserveLineTable(Editor& ed) {
  if (ed.Text.Lines.Reserved()) return true;
  MemoryBudget& m = ed.Memory;
  if (m.LargestFreeBlock() < LineTable::kEntry0Bytes) return false;
  ed.Text.Lines.Reserve();
  m.Take(LineTable::kEntry0Bytes);
  return true;
}

void StoreEntry0(Editor& ed, const LineString& text) {
  LineTable& table = ed.Text.Lines;
  if (!table.Reserved()) return;
  int n = std::min(text.Length(), LineTable::kEntry0Bytes - 1);
  table.SetAllocation(0, n);
  TextCell* block = table.Block(0);
  if (n > 0) std::memcpy(&block[1], text.Data() + 1, static_cast<size_t>(n) * sizeof(TextCell));
}

void ReadLine(const Editor& ed, int n, LineString& out) {
  out.SetLength(0);
  const LineTable& table = ed.Text.Lines;
  if (n == 0 && table.Reserved()) {
    table.AppendStored(0, out);
  } else if (IsLine(ed, n)) {
    table.AppendStored(n, out);
    out.PadTo(table.Allocated(n));
  }
}

LineString GetLine(const Editor& ed, int n) {
  LineString s;
  ReadLine(ed, n, s);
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
  length = std::max(length, 0);
  std::vector<LineTable::Entry> one{t.Lines.NewLine(length)};
  const size_t cost = LineTable::CostOf(one.front());
  if (ed.Memory.LargestFreeBlock() < cost) {
    LineTable::Free(one.front());
    t.ErrorFlag = 1;
    n = at - 1;
    return msg::NotEnoughMemory;
  }
  if (t.Lines.Count() > 0) t.Modified = true;
  t.Lines.InsertEntries(at, one);
  ed.Memory.Take(cost);
  ShiftForInsert(ed, at);
  return {};
}

void ReplaceLine(Editor& ed, const LineString& text, int n, int minAllocation) {
  if (!IsLine(ed, n)) return;
  LineTable& table = ed.Text.Lines;
  const int allocation = std::max(table.Allocated(n), minAllocation);
  // Grow to the last non-blank byte, not just TextLength: a trailing colour
  // code past the old allocation would otherwise be cut in half.
  const int need = std::max(allocation, text.LastNonBlank());
  const size_t before = table.Cost(n);
  const size_t after = LineTable::kEntryCost + table.Original(n).size() +
                       LineTable::BlockCost(static_cast<size_t>(need));
  if (after > before && ed.Memory.LargestFreeBlock() < after - before) return;
  table.SetAllocation(n, need);
  table.Store(n, text.Data() + 1, std::min(text.Length(), need));
  const size_t now = table.Cost(n);
  if (now > before) {
    ed.Memory.Take(now - before);
  } else {
    ed.Memory.Give(before - now);
  }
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
  ed.Memory.Give(t.Lines.Cost(at));
  t.Lines.EraseEntries(at, 1);
  ShiftForDelete(ed, at);
  const int clamped = std::min(at, t.Lines.Count());
  n = clamped;
  ed.History.LineSaved = false;
  if (ed.Cursor.CurrentLine > clamped) --ed.Cursor.CurrentLine;
  BlockState& b = ed.Blocks;
  if (b.LineBlockLast < b.LineBlockFirst) b.LineBlockFirst = b.LineBlockLast = 0;
  if (b.BoxLastLine < b.BoxFirstLine) b.BoxFirstLine = b.BoxLastLine = 0;
}

void ShiftLineNumbers(Editor& ed, int n, int count) {
  for (int i = 0; i < count; ++i) ShiftForInsert(ed, n);
  for (int i = 0; i > count; --i) ShiftForDelete(ed, n);
}

void FreeAllLines(Editor& ed) {
  TextState& t = ed.Text;
  // The history's lines may point into the store that goes now.
  t.Undo.Clear(t.Lines);
  if (!t.Lines.Reserved()) return;
  for (int n = 1; n <= t.Lines.Count(); ++n) ed.Memory.Give(t.Lines.Cost(n));
  t.Lines.Clear();
}

bool AppendLoadedLine(Editor& ed, std::string_view bytes, int allocation, LineEnding end, bool utf8,
                      bool inStore) {
  TextState& t = ed.Text;
  if (!t.Lines.Reserved()) return false;
  const size_t cost = LineTable::kEntryCost + bytes.size();
  if (ed.Memory.Free() < cost) return false;
  int characters = static_cast<int>(bytes.size());
  // A character never takes more cells than bytes (one a column, and no
  // character is wider than its UTF-8): only a line longer than the
  // allocation it is given needs to be measured.
  if (utf8 && characters > allocation) {
    // Characters beyond ASCII: the line is measured in cells.
    LineString cells;
    AppendCellsOfUtf8(bytes, cells);
    characters = cells.Length();
  }
  t.Lines.AppendLoaded(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()), end, std::max(allocation, characters), utf8,
                       inStore);
  ed.Memory.Take(cost);
  return true;
}

bool AppendLoadedLine(Editor& ed, const LineString& text, int allocation, LineEnding end) {
  const auto cells = text.Cells();
  const bool koi8 = std::all_of(cells.begin(), cells.end(), IsKoi8Cell);
  std::string bytes;
  if (koi8) {
    AppendCellsAsBytes(cells.data(), cells.size(), bytes);
  } else {
    AppendCellsAsUtf8(cells.data(), cells.size(), bytes);
  }
  return AppendLoadedLine(ed, bytes, allocation, end, !koi8);
}

namespace {
// Length without trailing blanks and NULs: what a changed line is written as.
size_t Trimmed(const TextCell* chars, size_t length) {
  while (length > 0 && (chars[length - 1] == ' ' || chars[length - 1] == 0)) --length;
  return length;
}
}  // namespace

bool LineChanged(const Editor& ed, int n) {
  const LineTable& table = ed.Text.Lines;
  if (!IsLine(ed, n)) return false;
  if (!table.Loaded(n)) return true;
  // Without a block the line is as read, unless its allocation cut it (a
  // line has no more characters than bytes).
  if (table.StoredCells(n) == nullptr &&
      static_cast<size_t>(table.Allocated(n)) >= table.Original(n).size())
    return false;
  const std::string_view orig = table.Original(n);
  const TextCell* own = table.StoredCells(n);
  if (own != nullptr && !table.OriginalUtf8(n)) {
    // Bytes against cells, without copying either.
    const auto* o = reinterpret_cast<const uint8_t*>(orig.data());
    size_t a = orig.size();
    while (a > 0 && (o[a - 1] == ' ' || o[a - 1] == 0)) --a;
    const size_t b = Trimmed(own, static_cast<size_t>(table.Stored(n)));
    if (a != b) return true;
    for (size_t i = 0; i < a; ++i)
      if (own[i] != o[i]) return true;
    return false;
  }
  LineString was, is;
  table.AppendOriginalCells(n, was);
  table.AppendStored(n, is);
  const size_t a = Trimmed(was.Data() + 1, static_cast<size_t>(was.Length()));
  const size_t b = Trimmed(is.Data() + 1, static_cast<size_t>(is.Length()));
  return a != b || (a > 0 && std::memcmp(was.Data() + 1, is.Data() + 1, a * sizeof(TextCell)) != 0);
}

void DeleteChars(Editor& ed, int lineNo, int column, int count) {
  if (!IsLine(ed, lineNo)) return;
  LineString s = GetLine(ed, lineNo);
  const int length = s.Length();
  if (column < 1 || column > length || count <= 0) return;
  count = std::min(count, length - column + 1);
  s.Erase(column, count);
  ReplaceLine(ed, s, lineNo);
}

void BlankToEnd(Editor& ed) {
  const int n = ed.Cursor.CurrentLine;
  if (!IsLine(ed, n)) return;
  SaveLineForRestore(ed, n);
  LineString s = GetLine(ed, n);
  for (int c = std::max(ed.Cursor.CursorColumn, 1); c <= s.Length(); ++c) s[c] = ' ';
  ReplaceLine(ed, s, n);
}

}  // namespace vesk
