#pragma once
// The memory the text may still use. The editor tests every allocation
// against it before making it, so that a shortage is reported instead of
// failing. The programs set it to what the machine has; tests make it small
// to reach the low-memory paths.

#include <cstddef>

namespace vesk {

class MemoryBudget {
 public:
  // The limit of an editor that was given none (tests).
  static constexpr size_t kDefaultLimit = 8u * 1024u * 1024u;

  explicit MemoryBudget(size_t limit = kDefaultLimit) : limit_(limit) {}

  size_t LargestFreeBlock() const { return Free(); }
  size_t Free() const { return used_ >= limit_ ? 0 : limit_ - used_; }
  size_t Used() const { return used_; }
  size_t Limit() const { return limit_; }
  void SetLimit(size_t limit) { limit_ = limit; }

  void Take(size_t n) { used_ += n; }
  void Give(size_t n) { used_ = n > used_ ? 0 : used_ - n; }

 private:
  size_t limit_;
  size_t used_ = 0;
};

}  // namespace vesk
