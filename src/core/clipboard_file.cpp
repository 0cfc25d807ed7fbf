/*
 * Reads and writes the clipboard file. ClipboardFile opens and checks the file and reads its kind
 * line in the constructor; Next then gives one row at a time, decoded from UTF-8 when the kind
 * line says so. On the writing side, ClipboardKindLine chooses the kind line from the rows, and
 * that same line must be passed to AppendClipboardRow so that the bytes of each row match it.
 */
#include "core/clipboard_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/editor.h"
#include "platform/shared_files.h"

namespace vesk {

ClipboardFile::ClipboardFile(const std::string& path) {
  if (path.empty() || OpenForReading(path, fd_, /*noFollow=*/true) != 0) return;
  // Only a regular file of our own: the directory is private, but a link
  // or a FIFO planted there must still not be read.
  struct stat st;
  // When any check fails, reader_ stays null: Kind() is 0 and Next returns false.
  if (::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  reader_ = std::make_unique<LineReader>(fd_.Get());
  std::string first;
  if (reader_->Next(first) && !first.empty()) kind_ = static_cast<uint8_t>(first[0]);
  // Only a kind line of exactly seven bytes, a kind letter followed by " utf-8", switches to
  // UTF-8; any other kind line reads its rows as bytes.
  utf8_ = first.size() == 7 && first.substr(1) == " utf-8";
}

bool ClipboardFile::Next(LineString& row) {
  if (reader_ == nullptr || !reader_->Next(bytes_)) return false;
  row.SetLength(0);
  if (utf8_)
    AppendCellsOfUtf8(bytes_, row);
  else
    row.Append(bytes_);
  return true;
}

std::string ClipboardKindLine(char kind, const std::vector<LineString>& rows) {
  const bool koi8 = std::all_of(rows.begin(), rows.end(), [](const LineString& r) {
    const auto cells = r.Cells();
    return std::all_of(cells.begin(), cells.end(), IsKoi8Cell);
  });
  // With no rows, or with only KOI8-R cells, the kind line is the bare letter.
  return koi8 ? std::string(1, kind) : std::string(1, kind) + " utf-8";
}

void AppendClipboardRow(const std::string& kindLine, const LineString& row, std::string& out) {
  const auto n = static_cast<size_t>(row.Length());
  if (kindLine.size() > 1)
    AppendCellsAsUtf8(row.Data() + 1, n, out);
  else
    AppendCellsAsBytes(row.Data() + 1, n, out);
}

bool ReadClipboardFirstRow(Editor& ed, LineString& row) {
  row = LineString();
  ClipboardFile file(ed.Files.ClipFile);
  if (file.Kind() == 0) return false;
  // A file holding only its kind line still counts as a block, one with an empty row.
  if (!file.Next(row)) row = LineString();
  // The row goes into a prompt answer.
  row.SetLength(std::min(row.Length(), 255));
  return true;
}

bool WriteClipboardRow(Editor& ed, const LineString& row) {
  const std::string kind = ClipboardKindLine('B', {row});
  std::string out = kind + "\n";
  AppendClipboardRow(kind, row, out);
  return WriteSharedFile(ed.Files.ClipFile, out);
}

}  // namespace vesk
