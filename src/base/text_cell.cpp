// Text cells: the one place that turns characters into cells and back.

#include "base/text_cell.h"

#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/charset.h"
#include "base/line_string.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace vesk {

namespace {

// The clusters of several code points met so far, numbered in order. It lives
// as long as the program and only grows: a cell keeps its meaning wherever it
// is copied to (the clipboard, the restore ring, a macro).
struct ClusterTable {
  std::vector<std::u32string> Clusters;
  std::unordered_map<std::u32string, TextCell> Index;
};

ClusterTable& Table() {
  static ClusterTable t;
  return t;
}

// The characters of a cluster cell; a number the table never gave (no cell
// the editor made) reads as the replacement character.
std::u32string_view ClusterOf(TextCell c) {
  static const std::u32string kUnknown(1, 0xFFFD);
  const size_t k = c - kClusterCellFirst;
  const ClusterTable& t = Table();
  return k < t.Clusters.size() ? std::u32string_view(t.Clusters[k]) : kUnknown;
}

// 1 for every character that keeps its own column in the text (a hidden one
// takes its placeholder's).
int ColumnsOf(std::u32string_view cluster) { return ClusterWidth(cluster); }

void AppendClusterCells(std::u32string_view cluster, LineString& out) {
  const TextCell head = CellOfCluster(cluster);
  out.Append(head);
  if (head >= kCodeCellBase) {
    // KOI8-R characters take one column each; only others can take more.
    for (int w = ColumnsOf(cluster); w > 1; --w) out.Append(kTailCell);
  }
}

}  // namespace

TextCell CellOfChar(char32_t cp) {
  if (cp < 0x80) return static_cast<TextCell>(cp);
  const int k = Koi8FromUnicode(cp);
  if (k >= 0) return static_cast<TextCell>(k);
  return kCodeCellBase + static_cast<TextCell>(cp);
}

TextCell CellOfCluster(std::u32string_view cluster) {
  if (cluster.empty()) return ' ';
  if (cluster.size() == 1) return CellOfChar(cluster[0]);
  ClusterTable& t = Table();
  const std::u32string key(cluster);
  auto it = t.Index.find(key);
  if (it != t.Index.end()) return it->second;
  // The table is full only after two thousand million different clusters:
  // the rest stand as their first characters.
  if (t.Clusters.size() >= kTailCell - kClusterCellFirst) return CellOfChar(cluster[0]);
  const TextCell c = kClusterCellFirst + static_cast<TextCell>(t.Clusters.size());
  t.Clusters.push_back(key);
  t.Index.emplace(key, c);
  return c;
}

char32_t CharOfCell(TextCell c) {
  if (c < 0x80) return c;
  if (c < kCodeCellBase) return CellGlyph(static_cast<uint8_t>(c));
  if (IsTailCell(c)) return 0;
  if (IsClusterCell(c)) return ClusterOf(c)[0];
  return c - kCodeCellBase;
}

void AppendCharsOfCell(TextCell c, std::u32string& out) {
  if (IsTailCell(c)) return;
  if (IsClusterCell(c)) {
    out += ClusterOf(c);
    return;
  }
  out += CharOfCell(c);
}

int CellColumns(TextCell c) {
  if (c < kCodeCellBase) return 1;
  if (IsTailCell(c)) return 0;
  if (IsClusterCell(c)) return ColumnsOf(ClusterOf(c));
  const char32_t cp = c - kCodeCellBase;
  return ColumnsOf(std::u32string_view(&cp, 1));
}

namespace {
TextCell MapCase(TextCell c, char32_t (*map)(char32_t)) {
  if (IsTailCell(c)) return c;
  if (IsClusterCell(c)) {
    std::u32string chars;
    AppendCharsOfCell(c, chars);
    const char32_t first = map(chars[0]);
    if (first == chars[0]) return c;
    chars[0] = first;
    return CellOfCluster(chars);
  }
  const char32_t cp = CharOfCell(c);
  const char32_t mapped = map(cp);
  return mapped == cp ? c : CellOfChar(mapped);
}
}  // namespace

TextCell UpCaseCell(TextCell c) { return MapCase(c, ToUpper); }
TextCell LowCaseCell(TextCell c) { return MapCase(c, ToLower); }

bool IsWordCell(TextCell c) {
  if (IsTailCell(c)) return true;
  const char32_t cp = CharOfCell(c);
  if (IsRawByte(cp)) return false;
  return IsWordCharacter(cp);
}

bool IsHiddenCell(TextCell c) {
  if (IsKoi8Cell(c) || IsTailCell(c) || IsClusterCell(c)) return false;
  return IsHidden(c - kCodeCellBase);
}

void AppendCellsOfText(std::u32string_view text, LineString& out) {
  size_t i = 0;
  while (i < text.size()) {
    // ASCII and KOI8-R characters before another of them (none joins
    // anything: no mark, joiner or prefix is among them), without the breaker.
    const char32_t cp = text[i];
    if (cp >= 0x20 && cp < 0x7F && (i + 1 == text.size() || text[i + 1] < 0x300)) {
      out.Append(static_cast<TextCell>(cp));
      ++i;
      continue;
    }
    if (cp >= 0xA0) {
      const int k = Koi8FromUnicode(cp);
      if (k >= 0x80 && (i + 1 == text.size() || Koi8FromUnicode(text[i + 1]) >= 0)) {
        out.Append(static_cast<TextCell>(k));
        ++i;
        continue;
      }
    }
    size_t next = NextClusterStart(text, i);
    std::u32string_view cluster = text.substr(i, next - i);
    // A hidden character inside a cluster stands apart, shown as its
    // placeholder; the cluster before it ends there.
    for (size_t k = 0; k < cluster.size(); ++k) {
      if (!IsHiddenInCluster(cluster, k)) continue;
      next = i + (k == 0 ? 1 : k);
      cluster = text.substr(i, next - i);
      break;
    }
    AppendClusterCells(cluster, out);
    i = next;
  }
}

namespace {
// The cell of a character that is a cell of its own whatever follows it
// (printable ASCII, a KOI8-R character beyond ASCII, koi its KOI8-R byte or
// -1) when the next character (KOI8-R byte nextKoi) begins a cluster after
// it, else -1. Nothing joins a character of either kind to what follows it,
// and none of them, nor a character below U+0300, joins the character
// before it: no mark, joiner or prefix is among them.
int AloneCell(char32_t cp, int koi, bool last, char32_t next, int nextKoi) {
  if (!(last || next < 0x300 || nextKoi >= 0)) return -1;
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  return cp >= 0xA0 && koi >= 0x80 ? koi : -1;
}

// The next character of one that ends its line.
constexpr char32_t kNoNext = 0xFFFFFFFF;

// The columns of cp when it is a cluster of its own before next (kNoNext:
// at the end), else 0. What the cluster breaker and the widths say of a
// pair depends on the two characters alone: the answers are kept for the
// pairs met last (the dashes, quotes and signs a text repeats on every line).
int AloneColumns(char32_t cp, char32_t next) {
  struct Answer {
    char32_t Cp = kNoNext;  // no character: an empty slot
    char32_t Next = 0;
    int Columns = 0;
  };
  static std::array<Answer, 256> answers;
  Answer& a = answers[(cp * 31 + next) & 255];
  if (a.Cp == cp && a.Next == next) return a.Columns;
  ClusterBreaker b;
  b.BreakBefore(cp);
  const bool alone = next == kNoNext || b.BreakBefore(next);
  const std::u32string_view one(&cp, 1);
  a = {cp, next, alone ? ColumnsOf(one) : 0};
  return a.Columns;
}

// DecodeUtf8Kept, with ASCII and two-byte characters done here.
size_t DecodeAt(std::string_view bytes, size_t i, char32_t& cp) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (p[i] < 0x80) {
    cp = p[i];
    return 1;
  }
  if (DecodeTwoByteUtf8(p, i, bytes.size(), cp)) return 2;
  // A three-byte character whole (no surrogate, no overlong form).
  if (p[i] >= 0xE0 && p[i] <= 0xEF && i + 2 < bytes.size()) {
    const uint8_t low = p[i] == 0xE0 ? 0xA0 : 0x80;
    const uint8_t high = p[i] == 0xED ? 0x9F : 0xBF;
    if (p[i + 1] >= low && p[i + 1] <= high && (p[i + 2] & 0xC0) == 0x80) {
      cp = (p[i] & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
      return 3;
    }
  }
  return DecodeUtf8Kept(bytes, i, cp);
}

// Koi8FromUnicode for the characters below U+0800 (Cyrillic among them),
// from a table made once.
struct Koi8Below800 {
  std::array<int16_t, 0x800> Byte{};
  Koi8Below800() {
    for (char32_t cp = 0; cp < 0x800; ++cp) Byte[cp] = static_cast<int16_t>(Koi8FromUnicode(cp));
  }
  int operator()(char32_t cp) const { return cp < 0x800 ? Byte[cp] : Koi8FromUnicode(cp); }
};
}  // namespace

// The cells are never more than the bytes: a character of one byte takes a
// column, and none takes more than two.
void AppendCellsOfUtf8(std::string_view bytes, LineString& out) {
  // ASCII needs no decoding.
  const size_t n = bytes.size();
  size_t pos = 0;
  while (pos < n && static_cast<uint8_t>(bytes[pos]) < 0x80) ++pos;
  if (pos == n) {
    out.Append(bytes);
    return;
  }
  // The characters are decoded one ahead, straight into cells; a cluster of
  // several code points, a hidden character or a wide one takes the way of
  // AppendCellsOfText, one cluster at a time.
  out.Reserve(out.Length() + static_cast<int>(n));
  TextCell* d = out.Data();
  int made = out.Length();
  static const Koi8Below800 koi8;
  std::u32string cluster;
  std::u32string ends;  // the byte after each of cluster's characters
  pos = 0;
  char32_t cp = 0;
  size_t length = DecodeAt(bytes, 0, cp);
  int koi = koi8(cp);
  for (;;) {
    size_t next = pos + length;
    char32_t nextCp = 0;
    size_t nextLength = next < n ? DecodeAt(bytes, next, nextCp) : 0;
    int nextKoi = next < n ? koi8(nextCp) : -1;
    const int alone = AloneCell(cp, koi, next >= n, nextCp, nextKoi);
    int columns = 0;
    if (alone >= 0) {
      d[++made] = static_cast<TextCell>(alone);
    } else if ((columns = AloneColumns(cp, next < n ? nextCp : kNoNext)) > 0) {
      // A cluster of this character only.
      const TextCell head = CellOfChar(cp);
      d[++made] = head;
      if (head >= kCodeCellBase)
        for (; columns > 1; --columns) d[++made] = kTailCell;
    } else {
      // The cluster that begins here (NextClusterStart).
      cluster.assign(1, cp);
      ends.assign(1, static_cast<char32_t>(next));
      ClusterBreaker b;
      b.BreakBefore(cp);
      while (next < n && !b.BreakBefore(nextCp)) {
        cluster += nextCp;
        next += nextLength;
        ends += static_cast<char32_t>(next);
        nextLength = next < n ? DecodeAt(bytes, next, nextCp) : 0;
      }
      // A hidden character inside a cluster stands apart, shown as its
      // placeholder; the cluster before it ends there.
      for (size_t k = 0; k < cluster.size(); ++k) {
        if (!IsHiddenInCluster(cluster, k)) continue;
        const size_t keep = k == 0 ? 1 : k;
        if (keep < cluster.size()) {
          cluster.resize(keep);
          next = ends[keep - 1];
          nextLength = DecodeAt(bytes, next, nextCp);
        }
        break;
      }
      nextKoi = next < n ? koi8(nextCp) : -1;
      out.SetLength(made);
      AppendClusterCells(cluster, out);
      made = out.Length();
      d = out.Data();
    }
    if (next >= n) break;
    pos = next;
    cp = nextCp;
    koi = nextKoi;
    length = nextLength;
  }
  out.SetLength(made);
}

namespace {
char* PutUtf8(char* d, char32_t cp) {
  if (cp < 0x80) {
    *d++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *d++ = static_cast<char>(0xC0 | (cp >> 6));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *d++ = static_cast<char>(0xE0 | (cp >> 12));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *d++ = static_cast<char>(0xF0 | (cp >> 18));
    *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return d;
}

// The UTF-8 of each KOI8-R character beyond ASCII: its length, then its bytes.
struct Koi8Utf8 {
  std::array<std::array<char, 4>, 128> Form{};
  Koi8Utf8() {
    for (size_t b = 0; b < 128; ++b) {
      std::array<char, 4>& f = Form[b];
      f[0] = static_cast<char>(PutUtf8(&f[1], CellGlyph(static_cast<uint8_t>(0x80 + b))) - &f[1]);
    }
  }
};
}  // namespace

void AppendCellsAsUtf8(const TextCell* cells, size_t n, std::string& out) {
  static const Koi8Utf8 koi8;
  // Written in place: room for four bytes a cell, all a character but a
  // cluster takes; a cluster makes room for itself.
  size_t k = out.size();
  out.resize(k + 4 * n);
  for (size_t i = 0; i < n; ++i) {
    const TextCell c = cells[i];
    if (c < 0x80) {
      out[k++] = static_cast<char>(c);
    } else if (c < kCodeCellBase) {
      // Three bytes at most: all four copied, the length counted.
      const std::array<char, 4>& f = koi8.Form[c - 0x80];
      std::memcpy(out.data() + k, &f[1], 3);
      k += static_cast<size_t>(f[0]);
    } else if (IsTailCell(c)) {
      continue;
    } else if (IsClusterCell(c)) {
      out.resize(k);
      for (char32_t cp : ClusterOf(c)) AppendUtf8(out, cp);
      k = out.size();
      out.resize(k + 4 * (n - i - 1));
    } else {
      const char32_t cp = c - kCodeCellBase;
      if (IsRawByte(cp))
        out[k++] = static_cast<char>(RawByteValue(cp));
      else
        k = static_cast<size_t>(PutUtf8(out.data() + k, cp) - out.data());
    }
  }
  out.resize(k);
}

void AppendCellsAsBytes(const TextCell* cells, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    const TextCell c = cells[i];
    if (c < kCodeCellBase) {
      out += static_cast<char>(c);
    } else if (!IsClusterCell(c) && !IsTailCell(c) && IsRawByte(c - kCodeCellBase)) {
      out += static_cast<char>(RawByteValue(c - kCodeCellBase));
    } else {
      AppendCellsAsUtf8(&c, 1, out);
    }
  }
}

}  // namespace vesk
