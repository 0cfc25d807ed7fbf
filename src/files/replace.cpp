// Replacing one string by another through the whole text or the line block.
// The driver is shared with change by file. Nothing is drawn per occurrence
// unless the user is asked about it: the window is drawn once at the end.

#include <algorithm>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "files/find_string.h"
#include "files/search_replace.h"
#include "text/line_history.h"
#include "text/typing.h"
#include "ui/cells.h"
#include "ui/choice_bar.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"
#include "ui/status_line.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

using Range = SearchState::Range;
using Asking = SearchState::Asking;

// A question with the items "1 - yes", "2 - ..." and a last one that gives up.
int Ask(Editor& ed, std::string_view question) {
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(question), LineString(), kQuestionColours);
  return ed.Choice.ChoiceResult;
}

// The window as the next cycle of the main loop would show it, the cursor
// on the match, before the user is asked about it.
void DrawAtCursor(Editor& ed) {
  do {
    DrawWindow(ed);
  } while (KeepCursorVisible(ed));
  DrawStatusLine(ed);
  PlaceCursor(ed, ed.Cursor.ScreenColumn, ed.Cursor.ScreenRow);
}

// Replaces `count` characters at the cursor by `with` in one step, when
// typing `with` there would do no more than insert it: no wrap, no full
// line, no box on the line to move, memory enough. False (nothing changed)
// otherwise; the rare lines where that is not plain go the typing way. s is
// room to build the line in: only its characters, not the blanks after them.
bool ReplaceInPlace(Editor& ed, int count, const LineString& with, LineString& s) {
  const TextState& t = ed.Text;
  const int n = ed.Cursor.CurrentLine;
  const int c = ed.Cursor.CursorColumn;
  const int m = with.Length();
  if (!ed.Typing.InsertMode || c < 1 || c + m - 1 > t.MinLineAllocation) return false;
  for (int i = 1; i <= m; ++i)
    if (with[i] < 32) return false;
  const BlockState& b = ed.Blocks;
  if (b.BoxFirstLine == n && b.BoxLastLine == n && b.BoxFirstColumn >= c) return false;
  if (n < 1 || n > t.Lines.Count()) return false;
  const int allocation = t.Lines.Allocated(n);
  if (c + m > allocation) return false;

  // The line's characters; past them, up to its allocation, it is blanks.
  s.SetLength(0);
  t.Lines.AppendStored(n, s);
  s.PadTo(c - 1);
  s.Erase(c, count);
  // Nothing may reach the last position, where typing refuses characters.
  if (s.LastNonBlank() + m > 254) return false;
  s.PadTo(c - 1);
  s.Insert(c, with);
  const int need = s.LastNonBlank();
  // The text ends at or before its last non-blank character: within the
  // margin there, typing wraps nothing.
  if (!LengthLimitOff(ed) && std::max(need, c + m - 1) > t.RightMargin) return false;
  if (need > allocation && ed.Memory.LargestFreeBlock() <= static_cast<size_t>(need)) return false;
  ReplaceLine(ed, s, n);
  ed.Cursor.CursorColumn = c + m;
  return true;
}

// The occurrence at the cursor becomes the replacement, typed as the user
// would type it; the next search begins right after it.
void ReplaceAtCursor(Editor& ed, LineString& scratch) {
  const SearchState& r = ed.Search;
  SaveLineForRestore(ed, ed.Cursor.CurrentLine);
  if (!ReplaceInPlace(ed, r.ReplaceFind.Length(), r.ReplaceWith, scratch)) {
    DeleteChars(ed, ed.Cursor.CurrentLine, ed.Cursor.CursorColumn, r.ReplaceFind.Length());
    InsertString(ed, r.ReplaceWith);
  }
  ed.Cursor.CursorColumn -= 1;
}

}  // namespace

bool BeginReplacement(Editor& ed, SearchState::Run run) {
  SearchState& r = ed.Search;
  const CursorState& c = ed.Cursor;
  r.ReplaceRun = run;
  r.SavedTopLine = c.TopLine;
  r.SavedLine = c.CurrentLine;
  r.SavedColumn = c.CursorColumn;
  r.ReplaceRange = Range::WholeText;
  if (ed.Blocks.LineBlockFirst > 0) {
    const int answer = Ask(ed, msg::ReplaceRangeQuestion);
    if (answer == 1) {
      r.ReplaceRange = Range::WholeText;
    } else if (answer == 2) {
      r.ReplaceRange = Range::LineBlock;
    } else {
      return false;
    }
  }
  const int answer = Ask(ed, msg::AskEachQuestion);
  if (answer == 1) {
    r.AskEach = Asking::EachOccurrence;
  } else if (answer == 2) {
    r.AskEach = Asking::Never;
  } else {
    return false;
  }
  r.SavedInsertMode = ed.Typing.InsertMode;
  return true;
}

ReplaceEnd ReplaceThroughRange(Editor& ed) {
  SearchState& r = ed.Search;
  CursorState& c = ed.Cursor;
  const bool inBlock = r.ReplaceRange == Range::LineBlock && ed.Blocks.LineBlockFirst > 0;
  r.LastMatchLine = 0;
  r.LastMatchColumn = 0;
  const int first = inBlock ? ed.Blocks.LineBlockFirst : 1;
  if (c.CurrentLine != first) ed.History.LineSaved = false;
  c.CurrentLine = first;
  c.CursorColumn = 0;
  ed.Typing.InsertMode = true;
  // An empty string stands for empty lines, which the search looks for after
  // the line it starts on: the range's first line is looked at here.
  bool emptyFirstLine = r.ReplaceFind.Empty() && TextLength(GetLine(ed, first)) == 0;
  // The search string made ready once for the whole run, and room for the
  // lines it changes.
  SearchNeedle needle;
  LineString scratch;
  for (;;) {
    // Wrapped words may add lines to the text and to the block as it goes.
    const int last = inBlock ? ed.Blocks.LineBlockLast : ed.Text.Lines.Count();
    FindResult found = FindResult::Found;
    if (emptyFirstLine) {
      emptyFirstLine = false;
      c.CursorColumn = ed.Text.LeftMargin();
    } else {
      found = FindString(ed, r.ReplaceFind, c.CurrentLine, last, r.ReplaceCaseMode, false,
                         c.CursorColumn, false, &needle);
    }
    if (found == FindResult::NotFound) return ReplaceEnd::NothingMore;
    if (found == FindResult::Stopped) return ReplaceEnd::Stopped;
    if (c.CurrentLine == r.LastMatchLine && c.CursorColumn == r.LastMatchColumn)
      return ReplaceEnd::SameMatch;
    r.LastMatchLine = c.CurrentLine;
    r.LastMatchColumn = c.CursorColumn;
    if (r.AskEach == Asking::EachOccurrence) {
      DrawAtCursor(ed);
      const int answer = Ask(ed, msg::ToChangeQuestion);
      if (answer == 2) continue;  // the next search starts after the match's first character
      if (answer == 3) {
        r.AskEach = Asking::Never;
      } else if (answer != 1) {
        return ReplaceEnd::Stopped;
      }
    }
    ReplaceAtCursor(ed, scratch);
  }
}

void FinishReplacement(Editor& ed, ReplaceEnd end) {
  const SearchState& r = ed.Search;
  CursorState& c = ed.Cursor;
  const int count = std::max(ed.Text.Lines.Count(), 1);
  const int last = c.CurrentLine;
  c.CurrentLine = std::clamp(r.SavedLine, 1, count);
  c.TopLine = std::clamp(r.SavedTopLine, 1, count);
  c.CursorColumn = r.SavedColumn;
  ed.Typing.InsertMode = r.SavedInsertMode;
  // What was saved for restore belongs to the line the loop ended on.
  if (c.CurrentLine != last) ed.History.LineSaved = false;
  if (end == ReplaceEnd::NothingMore && r.ReplaceRun != SearchState::Run::ChangeByFile) {
    DrawAtCursor(ed);
    ShowMessage(ed, LineString(msg::AllReplacementsDone), 1);
  }
}

Continuation ReplaceCommand(Editor& ed) {
  SearchState& r = ed.Search;
  r.ReplaceCaseMode = kCaseNotChosen;
  PromptInput(ed, r.ReplaceFind, kPromptSearch);
  if (ed.Text.ErrorFlag != 0 || r.ReplaceFind.Empty()) return Continuation::AfterCommand;
  PromptInput(ed, r.ReplaceWith, kPromptReplacement);
  if (ed.Text.ErrorFlag != 0) return Continuation::AfterCommand;
  if (!BeginReplacement(ed, SearchState::Run::Replace)) return Continuation::AfterCommand;
  FinishReplacement(ed, ReplaceThroughRange(ed));
  return Continuation::AfterCommand;
}

}  // namespace vesk
