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
  if (::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  reader_ = std::make_unique<LineReader>(fd_.Get());
  LineString first;
  if (reader_->Next(first) && first.Length() > 0) kind_ = static_cast<char>(first[1]);
}

bool ReadClipboardFirstRow(Editor& ed, LineString& row) {
  row = LineString();
  ClipboardFile file(ed.Files.ClipFile);
  if (file.Kind() == 0) return false;
  if (!file.Next(row)) row = LineString();
  // The row goes into a prompt answer.
  row.SetLength(std::min(row.Length(), 255));
  return true;
}

bool WriteClipboardRow(Editor& ed, const LineString& row) {
  return WriteSharedFile(ed.Files.ClipFile, "B\n" + row.Str());
}

}  // namespace vesk
