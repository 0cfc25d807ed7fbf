#pragma once
// UTF-8 files beside the byte code pages: recognising a UTF-8 file before it
// is read (its lines are kept as read and decoded when fetched), its byte
// order mark, and KOI8-R bytes written as UTF-8.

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

// Loading: decides the code page of the file about to be read (fd < 0: a new
// file). A UTF-8 file, whatever its characters, is read as UTF-8 (its lines
// keep their bytes) and written back in UTF-8; a new or all-ASCII file takes
// NewFileCodePage.
void BeginUtf8Loading(Editor& ed, int fd);
// The same with the file's bytes scanned already.
void BeginUtf8Loading(Editor& ed, const Utf8Scan& scan);
// The code page new and all-ASCII files are written in (KOI8 or UTF8); the
// text loaded now follows it when it is such a file.
void SetNewFileCodePage(Editor& ed, FileState::CodePage page);
// Writes the byte order mark when the text came with one and the lines
// written begin with the first; false on a failed write.
bool WriteUtf8Mark(const Editor& ed, int first, FileWriter& out);
// Lines of a text as they go to disk in UTF-8 (bytes is converted in place).
void RecodeToUtf8(std::string& bytes, std::string& scratch);

}  // namespace vesk
