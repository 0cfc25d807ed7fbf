#pragma once
// The code pages of the file on disk: the byte conversions between KOI8-R
// (the text in memory), DOS 866 and Windows 1251, the question that offers a
// conversion after loading or Get file, and the Re-coding command. Bytes below
// 128 pass every conversion unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/command.h"
#include "base/continuation.h"
#include "core/editor.h"

namespace vesk {

using CodePage = FileState::CodePage;

// One conversion as a table of all 256 byte values.
using ByteMap = std::array<uint8_t, 256>;

// The table converting from one code page to another (identity when equal).
// KOI8-R <-> DOS 866 and KOI8-R <-> Windows 1251 are one to one: converting
// in and back gives every byte back. DOS 866 <-> Windows 1251 (used only by
// Re-coding) folds box-drawing pieces into the few 1251 has.
const ByteMap& Recoding(CodePage from, CodePage to);

inline uint8_t DosToAnsi(uint8_t b) { return Recoding(CodePage::ASCII, CodePage::ANSI)[b]; }
inline uint8_t AnsiToDos(uint8_t b) { return Recoding(CodePage::ANSI, CodePage::ASCII)[b]; }

inline void RecodeBytes(const ByteMap& map, uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) bytes[i] = map[bytes[i]];
}

// The cell of a byte of a file in page as the text holds it: the byte's own
// character in that page (a KOI8-R cell when KOI8-R has it, the 1251
// quotation marks and dashes, the 866 numero sign as themselves), a byte that
// is no character of the page as its raw-byte code. KOI8-R and UTF-8: the
// byte as a KOI8-R cell.
TextCell CellOfPageByte(CodePage page, uint8_t b);
// The byte of a cell in page: -1 when the page lacks its character. A raw-byte
// code gives its byte in every page.
int PageByteOfCell(CodePage page, TextCell c);
// Loading and Get file: lines first..last were read as bytes of page from
// (each byte a KOI8-R cell): each becomes its character.
void DecodeLines(Editor& ed, int first, int last, CodePage from);

// The name the key information screen shows (" ASCII", " ANSI", " KOI8", " UTF-8").
std::string_view CodePageName(CodePage page);

// Converts every byte of the allocations of lines first..last.
void RecodeLines(Editor& ed, int first, int last, const ByteMap& map);

// The bytes of 128 and more in the allocations of lines first..last: how
// many, and the sum of their values.
struct HighBytes {
  long Count = 0;
  long Sum = 0;
};
HighBytes CountHighBytes(const Editor& ed, int first, int last);

// The question after loading (first..min(LineCount, 25), whole text) and after
// Get file: when lines first..last hold 20 or more bytes of 128 and more whose
// average is below 200, asks which code page to convert from. A conversion of
// the whole text sets FileCodePage so that Write converts back.
void DetectAndRecode(Editor& ed, int first, int last, bool whole);
// Loading: the question over the first 25 lines, converting the whole text,
// when AskCodePage is on.
void DetectAfterLoading(Editor& ed);
// Get file: the same question over the inserted lines only, when AskCodePage is on.
void AskCodePageForLines(Editor& ed, int first, int last);

// F11 and the Service menu's "Re-coding": the line block or the whole text.
Continuation RecodingCommand(Editor& ed);

std::span<const DispatchRow> CodePageDispatchRows();

}  // namespace vesk
