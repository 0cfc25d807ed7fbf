#pragma once
// The dispatch table: one row per command, with the event of each build,
// looked up by the whole 32-bit event.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/continuation.h"
#include "base/variant.h"

namespace vesk {

struct Editor;

using CommandFn = Continuation (*)(Editor&);

struct DispatchRow {
  std::string_view Name;  // the key's name (build A spelling)
  std::string_view Help;  // what the command does
  uint32_t A;             // event in build A (kNoEvent: none)
  uint32_t B;             // event in build B (kNoEvent: none)
  CommandFn Command;
};

std::span<const DispatchRow> DispatchTable();
// The row for an event in a build, or nullptr.
const DispatchRow* FindCommand(Build build, uint32_t event);

}  // namespace vesk
