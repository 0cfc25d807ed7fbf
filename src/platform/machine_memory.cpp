/*
 * Estimates memory for text: physical pages times page size, cut to any finite address-space or
 * data rlimit, then raised to floor.
 */
#include "platform/machine_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace vesk {

size_t MemoryForText(size_t floor) {
  size_t total = SIZE_MAX;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) total = static_cast<size_t>(pages) * static_cast<size_t>(pageSize);
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      total = std::min(total, static_cast<size_t>(limit.rlim_cur));
  }
  // SIZE_MAX here means no figure was found at all, so floor is returned.
  return std::max(total == SIZE_MAX ? floor : total, floor);
}

}  // namespace vesk
