#pragma once
// The dispatch rows of the cursor-movement and line-editing commands, with
// the continuation each hands back to the main loop.

#include <span>

#include "base/command.h"

namespace vesk {

std::span<const DispatchRow> EditingDispatchRows();

}  // namespace vesk
