// UTF-8 files: recognition before reading, the byte order mark, writing
// KOI8-R bytes as UTF-8.

#include "files/utf8_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/charset.h"
#include "base/messages.h"
#include "core/line_table.h"
#include "ui/choice_bar.h"

namespace vesk {

namespace {

using CodePage = FileState::CodePage;

// The UTF-8 form of every KOI8-R byte; [0] is the length.
struct Koi8AsUtf8 {
  std::array<std::array<char, 4>, 256> Forms{};
  Koi8AsUtf8() {
    for (int b = 0; b < 256; ++b) {
      std::string s;
      char32_t cp = b < 0x80 ? static_cast<char32_t>(b) : CellGlyph(static_cast<uint8_t>(b));
      AppendUtf8(s, cp);
      auto& e = Forms[static_cast<size_t>(b)];
      e[0] = static_cast<char>(s.size());
      std::memcpy(&e[1], s.data(), s.size());
    }
  }
};

const Koi8AsUtf8& Utf8Forms() {
  static const Koi8AsUtf8 t;
  return t;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// A read (at < 0) or a read at an offset, interruptions retried: the bytes
// read, 0 at the end of the file, -1 with errno on failure.
ssize_t ReadRetrying(int fd, std::string& buf, off_t at) {
  for (;;) {
    ssize_t n =
        at < 0 ? ::read(fd, buf.data(), buf.size()) : ::pread(fd, buf.data(), buf.size(), at);
    if (n >= 0 || errno != EINTR) return n;
  }
}
constexpr char32_t kBomChar = 0xFEFF;

}  // namespace

bool Utf8Scanner::Feed(const uint8_t* p, size_t n) {
  if (bad_) return false;
  size_t i = 0;
  while (i < n) {
    if (!dec_.Inside()) {
      // Plain ASCII goes eight bytes at a time.
      uint64_t w;
      while (i + 8 <= n && (std::memcpy(&w, p + i, 8), (w & kHighBits) == 0)) i += 8;
      while (i < n && p[i] < 0x80) ++i;
      if (i == n) break;
      high_ = true;
      char32_t cp;
      if (DecodeTwoByteUtf8(p, i, n, cp)) {
        if (Koi8FromUnicode(cp) < 0) foreign_ = true;
        i += 2;
        continue;
      }
    }
    int32_t r = dec_.Step(p[i]);
    ++i;
    if (r == Utf8Decoder::kBad) {
      bad_ = true;
      return false;
    }
    if (r < 0) continue;
    // A character ended at i: a byte order mark is one only at the very start.
    if (static_cast<char32_t>(r) == kBomChar && offset_ + i == 3) {
      bom_ = true;
    } else if (Koi8FromUnicode(static_cast<char32_t>(r)) < 0) {
      foreign_ = true;
    }
  }
  offset_ += n;
  return true;
}

Utf8Scan Utf8Scanner::Finish() const {
  Utf8Scan s;
  s.Bom = bom_;
  if (bad_ || dec_.Inside())
    s.Kind = Utf8Kind::Other;
  else if (!high_)
    s.Kind = Utf8Kind::Plain;
  else if (foreign_)
    s.Kind = Utf8Kind::Foreign;
  else
    s.Kind = Utf8Kind::Utf8;
  // A mark and nothing else above ASCII: still UTF-8, written back with its mark.
  if (s.Kind == Utf8Kind::Utf8 || s.Kind == Utf8Kind::Foreign) return s;
  s.Bom = false;
  return s;
}

Utf8Scan ScanUtf8(std::string_view bytes) {
  Utf8Scanner s;
  s.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return s.Finish();
}

Utf8Scan ScanUtf8File(int fd) {
  Utf8Scanner s;
  // Read in pieces of up to 64 KiB; a small file needs no more than its size.
  struct stat st {};
  const off_t size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 64 * 1024;
  std::string buf(static_cast<size_t>(std::clamp<off_t>(size + 1, 512, 64 * 1024)), '\0');
  off_t at = 0;
  for (ssize_t n; (n = ReadRetrying(fd, buf, at)) != 0; at += n) {
    if (n < 0) return {Utf8Kind::Other, false};
    if (!s.Feed(reinterpret_cast<const uint8_t*>(buf.data()), static_cast<size_t>(n))) break;
  }
  return s.Finish();
}

void AppendKoi8AsUtf8(std::string& out, std::string_view koi8) {
  const auto& t = Utf8Forms().Forms;
  for (char c : koi8) {
    const auto& e = t[static_cast<uint8_t>(c)];
    out.append(&e[1], static_cast<size_t>(e[0]));
  }
}

bool WriteUtf8Mark(const Editor& ed, int first, FileWriter& out) {
  const FileState& f = ed.Files;
  if (f.FileCodePage != CodePage::UTF8 || !f.Utf8.Bom || first > 1) return true;
  return out.Write("\xEF\xBB\xBF");
}

void RecodeToUtf8(std::string& bytes, std::string& scratch) {
  scratch.clear();
  AppendKoi8AsUtf8(scratch, bytes);
  bytes.swap(scratch);
}

void BeginUtf8Loading(Editor& ed, int fd) {
  BeginUtf8Loading(ed, fd >= 0 ? ScanUtf8File(fd) : Utf8Scan{});
}

void BeginUtf8Loading(Editor& ed, const Utf8Scan& scan) {
  FileState& f = ed.Files;
  FileState::Utf8State& u = f.Utf8;
  u.PlainText = scan.Kind == Utf8Kind::Plain;
  u.Bom = scan.Bom && (scan.Kind == Utf8Kind::Utf8 || scan.Kind == Utf8Kind::Foreign);
  switch (scan.Kind) {
    case Utf8Kind::Plain:
      f.FileCodePage = u.NewFileCodePage;
      break;
    case Utf8Kind::Utf8:
    case Utf8Kind::Foreign:
      f.FileCodePage = CodePage::UTF8;
      break;
    case Utf8Kind::Other:
      f.FileCodePage = CodePage::KOI8;
      break;
  }
}

void SetNewFileCodePage(Editor& ed, FileState::CodePage page) {
  FileState& f = ed.Files;
  f.Utf8.NewFileCodePage = page == CodePage::UTF8 ? CodePage::UTF8 : CodePage::KOI8;
  if (f.Utf8.PlainText) f.FileCodePage = f.Utf8.NewFileCodePage;
}

}  // namespace vesk
