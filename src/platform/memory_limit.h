#pragma once
// How much memory the text may take on this machine.

#include <cstddef>

namespace vesk {

// The machine's physical memory, or the process's own limit on its data or
// address space when that is smaller.
size_t MachineMemoryLimit();

}  // namespace vesk
