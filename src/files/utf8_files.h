#pragma once
// UTF-8 files beside the byte code pages: recognising a UTF-8 file before it
// is read, reading its lines into the KOI8-R text (line limits count KOI8-R
// bytes), writing the text back in UTF-8, and the guards that keep a UTF-8
// file holding characters KOI8-R lacks from being damaged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/line_string.h"
#include "base/utf8.h"
#include "core/editor.h"
#include "platform/file_io.h"

namespace vesk {

// What a file's bytes are as far as UTF-8 goes.
enum class Utf8Kind {
  Plain,    // no byte of 128 or more
  Other,    // not valid UTF-8 (another code page, or a cut or overlong sequence)
  Utf8,     // valid UTF-8 with multi-byte characters, every one of them in KOI8-R
  Foreign,  // valid UTF-8 holding characters KOI8-R lacks
};

struct Utf8Scan {
  Utf8Kind Kind = Utf8Kind::Plain;
  bool Bom = false;  // begins with EF BB BF (not counted as a character)
};

// Classifies bytes fed in pieces; a sequence may be split between pieces.
class Utf8Scanner {
 public:
  // false once the bytes are known not to be UTF-8: nothing fed later changes that.
  bool Feed(const uint8_t* p, size_t n);
  // A sequence cut by the end makes the whole Other.
  Utf8Scan Finish() const;

 private:
  Utf8Decoder dec_;
  uint64_t offset_ = 0;
  bool high_ = false;
  bool bad_ = false;
  bool foreign_ = false;
  bool bom_ = false;
};

Utf8Scan ScanUtf8(std::string_view bytes);
// The whole file from its start, through pread (the file position stays);
// stops at the first byte that rules UTF-8 out. A read error counts as Other.
Utf8Scan ScanUtf8File(int fd);

// Appends the KOI8-R bytes as UTF-8 (bytes below 128 as they are).
void AppendKoi8AsUtf8(std::string& out, std::string_view koi8);

// Reads the lines of a UTF-8 file as KOI8-R, split as LineReader splits
// them, each whole. A byte order mark at the start is passed over. A file that stopped
// being UTF-8 KOI8-R can hold (changed since it was scanned) ends the reading
// with Error() EILSEQ.
class Utf8LineReader {
 public:
  explicit Utf8LineReader(int fd, size_t chunk = 64 * 1024);
  bool Next(LineString& line);
  using Line = LineString;
  // The KOI8-R bytes of a line read.
  static std::string Bytes(const LineString& line) { return line.Str(); }
  // As LineReader::LastEnd.
  int LastEnd() const { return end_kind_; }
  bool LastLineCut() const { return false; }
  int Error() const { return error_; }

 private:
  bool Fill();

  int fd_;
  std::string buf_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool atStart_ = true;  // nothing of the file decoded yet
  bool eof_ = false;
  int end_kind_ = 0;
  int error_ = 0;
  Utf8Decoder dec_;
};

// Loading: decides the code page of the file about to be read (fd < 0: a new
// file). UTF-8 whose characters KOI8-R holds is read converted and written
// back in UTF-8; UTF-8 with characters KOI8-R lacks is read unconverted; a
// new or all-ASCII file takes NewFileCodePage.
void BeginUtf8Loading(Editor& ed, int fd);
// The code page new and all-ASCII files are written in (KOI8 or UTF8); the
// text loaded now follows it when it is such a file.
void SetNewFileCodePage(Editor& ed, FileState::CodePage page);
// Before the edited file is written: an unconverted UTF-8 text that is no
// longer UTF-8 (KOI8-R letters typed into it) is written only when the user
// says so. false when the user declined.
bool Utf8SaveAllowed(Editor& ed);
// Writes the byte order mark when the text came with one and the lines
// written begin with the first; false on a failed write.
bool WriteUtf8Mark(const Editor& ed, int first, FileWriter& out);
// Lines of a text as they go to disk in UTF-8 (bytes is converted in place).
void RecodeToUtf8(std::string& bytes, std::string& scratch);

}  // namespace vesk
