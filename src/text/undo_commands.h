#pragma once
// The undo and redo commands over the undo history (core/undo_history).

#include <span>

#include "base/command.h"
#include "base/continuation.h"

namespace vesk {

struct Editor;

// Takes back the last change of the text (Alt+D), or does the last undone
// change again (Alt+P); a message when there is none or memory is short.
Continuation UndoCommand(Editor& ed);
Continuation RedoCommand(Editor& ed);

std::span<const DispatchRow> UndoDispatchRows();

}  // namespace vesk
