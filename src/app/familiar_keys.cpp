// Familiar mode's key table: Enter splits, BackSpace joins, Tab and the
// backslash type themselves, the common Ctrl keys save, quit, find and mark,
// and Esc never quits.

#include "app/familiar_keys.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/dispatch.h"
#include "app/keywords.h"
#include "app/settings_files.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "files/find_string.h"
#include "files/load_save.h"
#include "files/search_replace.h"
#include "input/abbreviations.h"
#include "text/box_extend.h"
#include "text/line_breaks.h"
#include "text/line_editing.h"
#include "text/typing.h"
#include "text/undo_commands.h"
#include "ui/message_row.h"
#include "ui/status_line.h"

namespace vesk {

namespace {

using C = Continuation;

C Enter(Editor& ed) {
  SplitLineKeepingIndent(ed);
  return C::Redraw;
}

// Any word offer ends first, as Escape would end it. At or left of the first column there is
// nothing to delete on this line, so the line joins the one above; that changes the line count,
// hence the full redraw.
C Backspace(Editor& ed) {
  ed.Macros.ExtendPosition = 0;
  if (ed.Cursor.CursorColumn <= 1) {
    JoinWithLineAbove(ed);
    return C::Redraw;
  }
  BackspaceChar(ed);
  return C::AfterCommand;
}

C TypeTab(Editor& ed) { return TypeCharacter(ed, '\t'); }
C TypeBackslash(Editor& ed) { return TypeCharacter(ed, '\\'); }
// Familiar mode's Find searches downwards from the cursor and ignores case.
C Find(Editor& ed) { return SearchCommand(ed, kIgnoreCase, SearchDirection::Down); }

// The message row shows the new block's size at once.
C MarkAll(Editor& ed) {
  MarkWholeText(ed);
  return C::RestoreMessageRow;
}

// Esc closes prompts, menus and questions where they run; here it only ends
// a word offer or unmarks.
C Escape(Editor& ed) {
  // The first Esc only ends a pending word offer; a later Esc unmarks. Without either, it still
  // restores the message row and never quits.
  if (ed.Macros.ExtendPosition > 0) {
    ed.Macros.ExtendPosition = 0;
    return C::AfterCommand;
  }
  if (ed.Blocks.LineBlockFirst > 0 || ed.Blocks.BoxFirstLine > 0) Unmark(ed);
  return C::RestoreMessageRow;
}

// "1234567" as "1,234,567".
std::string WithThousands(long long n) {
  // Commas go in from the right so earlier positions stay valid: "1234567" has 7 digits, so a
  // comma goes at 4 giving "1234,567", then at 1 giving "1,234,567"; at -2 the loop stops.
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// Ctrl+S and F2 both run SaveAndTell, and Ctrl+Q quits here instead of starting literal entry,
// which moves to Ctrl+P.
const DispatchRow kRows[] = {
    {"Enter", "Split the line, keeping its indent", Enter},
    {"BackSpace", "Delete left; at the first column join the line to the one above", Backspace},
    {"Tab", "Type a TAB character", TypeTab},
    {"\\", "Type a backslash", TypeBackslash},
    {"Ctrl+\\", "Extend the word before the cursor", ExtendCommand},
    {"Ctrl+S", "Write the text to its file and say so", SaveAndTell},
    {"F2", "Write the text to its file and say so", SaveAndTell},
    {"Ctrl+Q", "Quit (asks first when there are unsaved changes)", QuitEditor},
    {"Ctrl+F", "Search forwards, ignoring case", Find},
    {"Ctrl+G", "Search next", SearchNext},
    {"Ctrl+A", "Mark the whole text as a line block", MarkAll},
    {"Ctrl+P", "Type a character by its code or letter", LiteralEntry},
    {"Esc", "End the word offer, or unmark", Escape},
    {"Ctrl+Z", "Undo the last change", UndoCommand},
    {"Ctrl+Y", "Redo the last undone change", RedoCommand},
};

}  // namespace

std::span<const DispatchRow> FamiliarDispatchRows() { return kRows; }

const DispatchRow* FindFamiliarCommand(Build build, uint32_t event) {
  // Each build's index is built once, on the first lookup, from these rows alone, so rows of the
  // main table are never found here.
  static const RowIndex a(Build::A, kRows);
  static const RowIndex b(Build::B, kRows);
  return (build == Build::A ? a : b).Find(event);
}

bool CtrlLetterTypesNothing(const Editor& ed) {
  // Outside familiar mode, and right after literal entry has begun, Ctrl+letters keep typing their
  // control characters.
  if (!ed.Startup.Familiar || ed.Typing.LiteralPending) return false;
  // The same names serve both builds; Has resolves each name in the build being asked about.
  static const NamedKeys letters(
      {"Ctrl+A", "Ctrl+B", "Ctrl+C", "Ctrl+D", "Ctrl+E", "Ctrl+F", "Ctrl+G", "Ctrl+H", "Ctrl+I",
       "Ctrl+J", "Ctrl+K", "Ctrl+L", "Ctrl+M", "Ctrl+N", "Ctrl+O", "Ctrl+P", "Ctrl+Q", "Ctrl+R",
       "Ctrl+S", "Ctrl+T", "Ctrl+U", "Ctrl+V", "Ctrl+W", "Ctrl+X", "Ctrl+Y", "Ctrl+Z"},
      {"Ctrl+A", "Ctrl+B", "Ctrl+C", "Ctrl+D", "Ctrl+E", "Ctrl+F", "Ctrl+G", "Ctrl+H", "Ctrl+I",
       "Ctrl+J", "Ctrl+K", "Ctrl+L", "Ctrl+M", "Ctrl+N", "Ctrl+O", "Ctrl+P", "Ctrl+Q", "Ctrl+R",
       "Ctrl+S", "Ctrl+T", "Ctrl+U", "Ctrl+V", "Ctrl+W", "Ctrl+X", "Ctrl+Y", "Ctrl+Z"});
  return letters.Has(ed.Variant, ed.Keys.CurrentKey);
}

Continuation SaveAndTell(Editor& ed) {
  const bool wasModified = ed.Text.Modified;
  const bool wasUnnamed = ed.Files.FileName.empty();
  // Clearing the flag first means any nonzero value afterwards comes from this save.
  ed.Text.ErrorFlag = 0;
  SaveCommand(ed);
  // It counts as written only if there was something to write (changed or unnamed text) and the
  // text is now unchanged, named and error-free. A text that is still unnamed after the save gets
  // no message.
  const bool wrote = (wasModified || wasUnnamed) && !ed.Text.Modified &&
                     !ed.Files.FileName.empty() && ed.Text.ErrorFlag == 0;
  // The changed mark goes from the status line as the message comes.
  DrawStatusLine(ed);
  if (wrote) {
    const int lines = ed.Text.Lines.Count();
    // The singular or plural word follows the line count, so a one-line text reads as a line
    // rather than lines.
    std::string text = std::string(msg::Saved) + WithThousands(lines) +
                       std::string(lines == 1 ? msg::SavedLine : msg::SavedLines);
    ShowPlainMessage(ed, LineString(text), 1);
  } else if (!wasModified && !wasUnnamed) {
    ShowPlainMessage(ed, LineString(msg::NothingToSave), 1);
  }
  return C::KeepScreen;
}

}  // namespace vesk
