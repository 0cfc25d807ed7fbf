#pragma once
// How much memory the text may take on this machine.

#include <cstddef>

namespace vesk {

// The machine's memory, or less where a resource limit of the process says
// so; never less than floor. The text is bounded by this, not by a fixed
// figure, so that a file is refused only when it could not be held.
size_t MemoryForText(size_t floor);

}  // namespace vesk
