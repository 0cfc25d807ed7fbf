// The undo and redo commands: the history does the work, they say when there
// is nothing to do.

#include "text/undo_commands.h"

#include "base/messages.h"
#include "core/editor.h"
#include "core/undo_history.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

Continuation Reported(Editor& ed, UndoResult result, std::string_view nothing) {
  switch (result) {
    case UndoResult::Done:
      // The message row shows the size of a block brought back, or none.
      return Continuation::RestoreMessageRow;
    case UndoResult::Nothing:
      ShowMessage(ed, LineString(nothing), 1);
      break;
    case UndoResult::NoMemory:
      ShowMessage(ed, LineString(msg::NotEnoughMemory), 1);
      break;
  }
  return Continuation::RestoreMessageRow;
}

}  // namespace

Continuation UndoCommand(Editor& ed) { return Reported(ed, Undo(ed), msg::NothingToUndo); }
Continuation RedoCommand(Editor& ed) { return Reported(ed, Redo(ed), msg::NothingToRedo); }

std::span<const DispatchRow> UndoDispatchRows() {
  static const DispatchRow rows[] = {
      {"Alt+D", "Undo the last change", UndoCommand},
      {"Alt+P", "Redo the last undone change", RedoCommand},
  };
  return rows;
}

}  // namespace vesk
