// The search commands and the keys of search and replace.

#include "files/search_replace.h"

#include "core/editor.h"
#include "files/change_by_file.h"
#include "files/find_string.h"
#include "text/marks.h"
#include "text/typing.h"
#include "ui/prompt_input.h"

namespace vesk {

namespace {

using C = Continuation;

// The direction of the last search command is kept in the choice bars'
// answer: any question or menu answered since then overwrites it, and a
// search that goes on as before then goes down.
constexpr int kSearchedUpwards = -15;

bool SearchedUpwards(const Editor& ed) { return ed.Choice.ChoiceResult == kSearchedUpwards; }

// The prompt ended with one of the keys that search from the top.
constexpr uint8_t kFromTopHint = 0xF0;

// The search proper: from the cursor (or from the top) towards the end of
// the text in the direction asked for.
void RunSearch(Editor& ed, bool up, bool fromTop) {
  PushPositionHistory(ed);
  int from = ed.Cursor.CurrentLine;
  int column = ed.Cursor.CursorColumn;
  if (fromTop) {
    from = 1;
    column = 0;
  }
  FindString(ed, ed.Search.SearchString, from, up ? 1 : ed.Text.Lines.Count(), ed.Search.SearchMode,
             true, column, up);
}

C SearchDownOrUpByShift(Editor& ed) {
  const uint8_t shift = static_cast<uint8_t>(ed.Keys.CurrentKey >> 16);
  return SearchCommand(ed, kIgnoreCase,
                       (shift & 0x0C) != 0 ? SearchDirection::Up : SearchDirection::Down);
}

template <int Mode, SearchDirection Direction>
C Search(Editor& ed) {
  return SearchCommand(ed, Mode, Direction);
}

const DispatchRow kRows[] = {
    {"F7", "Search forwards, ignoring case (upwards with Ctrl or Alt)", SearchDownOrUpByShift},
    {"Shift+F7", "Search, case-sensitive", Search<kCaseSensitive, SearchDirection::AsBefore>},
    {"Ctrl+F7", "Search upwards, ignoring case", Search<kIgnoreCase, SearchDirection::Up>},
    {"Ctrl+Shift+F7", "Search upwards, case-sensitive",
     Search<kCaseSensitive, SearchDirection::Up>},
    {"Ctrl+Enter", "Search next", SearchNext},
    {"Alt+Enter", "Search next", SearchNext},
    {"Ctrl+Enter~2", "Search next", SearchNext},
    {"Ctrl+Enter~3", "Search next", SearchNext},
    {"F6", "Replace a string by another", ReplaceCommand},
    {"Ctrl+Shift+F8", "Change by file, even lines to odd", ChangeByFileKey},
    {"Ctrl+Z", "Go to the next empty line", NextEmptyLine},
};

}  // namespace

Continuation SearchCommand(Editor& ed, int requestedMode, SearchDirection direction) {
  const bool up = direction == SearchDirection::Up ||
                  (direction == SearchDirection::AsBefore && SearchedUpwards(ed));
  // The answer is edited in a copy: a prompt given up leaves the last search as it was.
  LineString answer = ed.Search.SearchString;
  PromptInput(ed, answer, kPromptSearch);
  const int status = ed.Text.ErrorFlag;
  if (status == 0x1F) {
    ed.Search.SearchString = answer;
    return InsertString(ed, answer);
  }
  if (status != 0) return C::AfterCommand;
  ed.Search.SearchString = answer;
  ed.Search.SearchMode = requestedMode;
  const bool fromTop = static_cast<uint8_t>(ed.Keys.CurrentKey >> 8) == kFromTopHint;
  RunSearch(ed, up, fromTop);
  ed.Choice.ChoiceResult = up ? kSearchedUpwards : 0;
  return C::AfterCommand;
}

Continuation SearchNext(Editor& ed) {
  RunSearch(ed, SearchedUpwards(ed), false);
  return C::AfterCommand;
}

Continuation NextEmptyLine(Editor& ed) {
  ed.Search.SearchString = LineString();
  return SearchNext(ed);
}

std::span<const DispatchRow> SearchDispatchRows() { return kRows; }

}  // namespace vesk
