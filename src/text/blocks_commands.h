#pragma once
// The dispatch rows of marking, the block operations, the clipboard file and
// the block transforms, with the continuation each hands back.

#include <span>

#include "base/command.h"

namespace vesk {

std::span<const DispatchRow> BlockDispatchRows();

}  // namespace vesk
