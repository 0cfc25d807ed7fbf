#include "text/editing_commands.h"

namespace vesk {

std::span<const DispatchRow> EditingDispatchRows() { return {}; }

}  // namespace vesk
