#pragma once
// Familiar mode (option -F): the keys of other editors on top of the dispatch
// table. Its rows are looked up first while the mode is on; every key they do
// not name keeps its command.

#include <cstdint>
#include <span>

#include "base/command.h"
#include "base/variant.h"

namespace vesk {

struct Editor;

// The rows of familiar mode. A row without a command keeps its key from
// typing: the key does nothing in this mode.
std::span<const DispatchRow> FamiliarDispatchRows();
// The row for an event in a build, or nullptr.
const DispatchRow* FindFamiliarCommand(Build build, uint32_t event);

// True in familiar mode for a Ctrl+letter key (the current key), outside
// literal entry: such a key types no control character into the text.
bool CtrlLetterTypesNothing(const Editor& ed);

// Ctrl+S (and F2) in familiar mode: the save, then what it wrote
// (" Saved: 1,234 lines. ") or that nothing needed saving.
Continuation SaveAndTell(Editor& ed);

}  // namespace vesk
