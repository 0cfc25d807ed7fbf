#pragma once
// The dispatch table: one row per key binding of both builds, each naming its
// key; looked up by the whole 32-bit event the key gives in the build.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/command.h"
#include "base/variant.h"

namespace vesk {

std::span<const DispatchRow> DispatchTable();
// The event of the row's key in a build; kNoEvent when the row has no key there.
uint32_t RowEvent(Build build, const DispatchRow& row);
// The row for an event in a build, or nullptr.
const DispatchRow* FindCommand(Build build, uint32_t event);

}  // namespace vesk
