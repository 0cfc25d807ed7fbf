#pragma once
// The dispatch rows of the cursor-movement and line-editing commands.

#include <span>

#include "core/dispatch.h"

namespace vesk {

std::span<const DispatchRow> EditingDispatchRows();

}  // namespace vesk
