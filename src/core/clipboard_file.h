#pragma once
// The clipboard file, through which blocks pass between editors of the same
// user: a kind line ("L" line block, "B" box), then the block's lines (each
// without trailing blanks and ended by a line feed) or the box's rows (each
// exactly the box's width, separated by line feeds, the last without one).
// It is replaced whole (a new file renamed over the old one), so an editor
// pasting while another copies reads the old block or the new one. Its
// lines are KOI8-R bytes; a block holding characters KOI8-R lacks is written
// in UTF-8, its kind line then "L utf-8" or "B utf-8".

#include <memory>
#include <string>
#include <vector>

#include "base/line_string.h"
#include "platform/file_io.h"

namespace vesk {

struct Editor;

// The clipboard file opened for reading, its kind line already read.
class ClipboardFile {
 public:
  // Opens the file at path; Kind() is 0 when it is not a regular file of our own.
  explicit ClipboardFile(const std::string& path);

  // 'L', 'B', or 0 when there is nothing to paste.
  char Kind() const { return kind_ == 'L' || kind_ == 'B' ? static_cast<char>(kind_) : 0; }
  bool Next(LineString& row);

 private:
  UniqueFd fd_;
  std::unique_ptr<LineReader> reader_;
  uint8_t kind_ = 0;
  bool utf8_ = false;
  std::string bytes_;
};

// The kind line for a block's rows (without its line feed), and the rows'
// bytes appended to out in the form that line says.
std::string ClipboardKindLine(char kind, const std::vector<LineString>& rows);
void AppendClipboardRow(const std::string& kindLine, const LineString& row, std::string& out);

// The first row of the block in the clipboard file (its second line, cut at
// 255 bytes; empty when the block has no row). False when the file is
// missing, unreadable or holds no block.
bool ReadClipboardFirstRow(Editor& ed, LineString& row);
// Replaces the clipboard file with a one-row box holding row (a copied
// prompt answer); false, without a message, when it cannot be written.
bool WriteClipboardRow(Editor& ed, const LineString& row);

}  // namespace vesk
