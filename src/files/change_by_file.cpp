// Change by file. The pair file is read a pair at a time while the pairs are
// applied, and closed when the command ends.

#include "files/change_by_file.h"

#include "base/messages.h"
#include "core/editor.h"
#include "files/find_string.h"
#include "files/name_prompt.h"
#include "files/search_replace.h"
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
  LineReader reader(fd.Get());
  bool begun = false;
  bool odd = false;
  ReplaceEnd end = ReplaceEnd::NothingMore;
  LineString first;
  LineString second;
  while (reader.Next(first)) {
    if (!reader.Next(second)) {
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
