#pragma once
// The characters of the text as the editor holds them: one 32-bit cell a
// screen column, so a column is an index. Only this module (text_cell.cpp)
// knows what a cell's value means beyond the KOI8-R bytes:
//   00..FF              the KOI8-R character of that byte; a character KOI8-R
//                       has is always held so, so comparisons, tables and
//                       searches over bytes keep working
//   100..1100FF         100 + a code point KOI8-R lacks; a byte of a file that
//                       was no character of its encoding is its raw-byte code
//                       U+DC80+b (base/utf8.h) and is written back as the byte
//   80000000..FFFFFFFE  a grapheme cluster of several code points (a base with
//                       its marks, an emoji sequence), by its number in the
//                       program's cluster table, which only grows
//   FFFFFFFF            a further column of the wide character before it
// A character of more than one column is followed by its tail cells; cursor
// moves, deletes, inserts and blocks keep them with their head.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

struct LineString;

using TextCell = uint32_t;

constexpr TextCell kCodeCellBase = 0x100;
constexpr TextCell kClusterCellFirst = 0x80000000u;
constexpr TextCell kTailCell = 0xFFFFFFFFu;

constexpr bool IsKoi8Cell(TextCell c) { return c < kCodeCellBase; }
constexpr bool IsTailCell(TextCell c) { return c == kTailCell; }
constexpr bool IsClusterCell(TextCell c) { return c >= kClusterCellFirst && c != kTailCell; }

// The cell of one code point (a KOI8-R character as its byte).
TextCell CellOfChar(char32_t cp);
// The code point of a cell that holds one (KOI8-R cells as their Unicode
// characters, ASCII and control bytes as themselves); the first code point of
// a cluster; 0 for a tail cell.
char32_t CharOfCell(TextCell c);
// Appends the code points of a cell (none for a tail cell).
void AppendCharsOfCell(TextCell c, std::u32string& out);
// The cell of one grapheme cluster (one code point or more).
TextCell CellOfCluster(std::u32string_view cluster);
// Screen columns the character of a head cell takes (1 or more); 0 for a tail.
int CellColumns(TextCell c);
// Whether a cell KOI8-R lacks is shown as a placeholder (unicode.h): a
// control, an invisible format character, a raw byte, no character.
bool IsHiddenCell(TextCell c);

// Case of a cell KOI8-R lacks, by Unicode's simple mapping (a cluster by
// its first character, a tail as itself); the result is a KOI8-R cell when
// KOI8-R has the other form.
TextCell UpCaseCell(TextCell c);
TextCell LowCaseCell(TextCell c);
// Whether a cell KOI8-R lacks is a word character (a letter, digit or mark of
// any script; a tail cell counts as one, as it belongs to the character
// before it).
bool IsWordCell(TextCell c);

// Appends the cells of text: one cell a cluster, each followed by the tail
// cells of its further columns. A character shown as a placeholder
// (unicode.h) stands in a cell of its own, apart from any cluster, except
// the joiners and tags of an emoji sequence.
void AppendCellsOfText(std::u32string_view text, LineString& out);
// Appends the cells of UTF-8 bytes, a byte that begins no character as its
// raw-byte code.
void AppendCellsOfUtf8(std::string_view bytes, LineString& out);
// Appends the UTF-8 of cells (KOI8-R cells as their Unicode characters, raw
// bytes as the bytes, tails as nothing).
void AppendCellsAsUtf8(const TextCell* cells, size_t n, std::string& out);
// Appends cells as bytes: KOI8-R cells as their bytes, raw-byte codes as their
// bytes, any other character as its UTF-8, tails as nothing. The form of
// file names and of texts the terminal-independent parts keep as bytes.
void AppendCellsAsBytes(const TextCell* cells, size_t n, std::string& out);

}  // namespace vesk
