/*
 * Checks that MemoryForText never reports more than the process's data limit allows, yet returns
 * at least the floor it is given even when that floor exceeds the limit.
 */
#include "platform/machine_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace vesk {
namespace {

TEST(MemoryForText, TheMachinesMemoryLoweredByTheProcessLimits) {
  const size_t physical =
      static_cast<size_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_DATA, &old), 0);
  // Skipped when the current limit is already under half the memory, since setting half would then
  // raise it.
  if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < physical / 2) GTEST_SKIP();
  EXPECT_GE(MemoryForText(1024), std::min<size_t>(physical, old.rlim_cur));

  // A data limit below the machine's memory is what the text may take.
  struct rlimit lower = old;
  lower.rlim_cur = physical / 2;
  ASSERT_EQ(::setrlimit(RLIMIT_DATA, &lower), 0);
  const size_t limited = MemoryForText(1024);
  const size_t floored = MemoryForText(physical);
  // Restored before any checks, so the rest of the run keeps its old limit.
  ASSERT_EQ(::setrlimit(RLIMIT_DATA, &old), 0);
  EXPECT_LE(limited, physical / 2);
  EXPECT_GT(limited, physical / 4);
  EXPECT_EQ(floored, physical) << "never below the floor given";
}

}  // namespace
}  // namespace vesk
