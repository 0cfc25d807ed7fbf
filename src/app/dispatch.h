#pragma once
// The dispatch table: one row per command, with the event of each build,
// looked up by the whole 32-bit event.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/command.h"
#include "base/variant.h"

namespace vesk {

std::span<const DispatchRow> DispatchTable();
// The row for an event in a build, or nullptr.
const DispatchRow* FindCommand(Build build, uint32_t event);

}  // namespace vesk
