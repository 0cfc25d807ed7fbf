/*
 * Reports physical memory as pages times page size, or 1 GiB when sysconf gives no figure, then
 * lowers it to any finite data or address-space rlimit.
 */
#include "platform/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace vesk {

size_t MachineMemoryLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  size_t limit = pages > 0 && pageSize > 0
                     ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize)
                     : size_t{1} << 30;
  for (int resource : {RLIMIT_DATA, RLIMIT_AS}) {
    struct rlimit r {};
    if (::getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
      limit = std::min(limit, static_cast<size_t>(r.rlim_cur));
  }
  return limit;
}

}  // namespace vesk
