// Change by file. The pair file is read a pair at a time while the pairs are
// applied, and closed when the command ends.

#include "files/change_by_file.h"

#include "base/messages.h"
#include "core/editor.h"
#include "files/find_string.h"
#include "files/name_prompt.h"
#include "files/search_replace.h"
#include "files/utf8_files.h"
#include "platform/file_io.h"
#include "ui/message_row.h"

namespace vesk {

Continuation ChangeByFile(Editor& ed, bool evenToOdd) {
  SearchState& r = ed.Search;
  r.ReplaceCaseMode = kCaseNotChosen;
  if (!OpenWithPrompt(ed, r.ChangeFileName, 0)) return Continuation::AfterCommand;
  UniqueFd fd;
  if (OpenForReading(r.ChangeFileName, fd) != 0) {
    ShowMessage(ed, WithName(ed, msg::FileNotFound, r.ChangeFileName), 1);
    return Continuation::AfterCommand;
  }
  // A file of UTF-8 (as a UTF-8 editor writes it) gives its characters, its
  // byte order mark left out; any other its bytes as KOI8-R, as always.
  const Utf8Scan scan = ScanUtf8File(fd.Get());
  const bool utf8 = scan.Kind == Utf8Kind::Utf8 || scan.Kind == Utf8Kind::Foreign;
  LineReader reader(fd.Get());
  bool atStart = true;
  auto next = [&](LineString& line) {
    std::string bytes;
    if (!reader.Next(bytes)) return false;
    if (atStart && scan.Bom && utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    atStart = false;
    line = LineString();
    if (utf8)
      AppendCellsOfUtf8(bytes, line);
    else
      line.Assign(bytes);
    return true;
  };
  bool begun = false;
  bool odd = false;
  ReplaceEnd end = ReplaceEnd::NothingMore;
  LineString first;
  LineString second;
  while (next(first)) {
    if (!next(second)) {
      odd = true;
      break;
    }
    r.ReplaceFind = evenToOdd ? second : first;
    r.ReplaceWith = evenToOdd ? first : second;
    if (!begun) {
      if (!BeginReplacement(ed, SearchState::Run::ChangeByFile)) return Continuation::AfterCommand;
      begun = true;
    }
    end = ReplaceThroughRange(ed);
    // A question given up ends the whole command, not just this pair.
    if (end == ReplaceEnd::Stopped) break;
  }
  if (begun) FinishReplacement(ed, end);
  if (odd) ShowMessage(ed, LineString(msg::OddNumberOfStrings), 1);
  return Continuation::AfterCommand;
}

Continuation ChangeByFileKey(Editor& ed) {
  const uint8_t shift = static_cast<uint8_t>(ed.Keys.CurrentKey >> 16);
  return ChangeByFile(ed, (shift & 0x03) != 0);
}

}  // namespace vesk
