/*
 * Scripted console: queued key bursts feed the reads, while flushes and waits are only counted.
 */
#include "screen/memory_console.h"

namespace vesk {

void MemoryConsole::PushKey(const std::vector<uint32_t>& burst) {
  for (size_t i = 0; i < burst.size(); ++i) queue_.push_back({burst[i], i > 0});
}

void MemoryConsole::FlushScreen(bool force) {
  ++flushes_;
  if (force) ++forcedFlushes_;
}

uint32_t MemoryConsole::ReadRawKey() {
  if (queue_.empty() && OnIdle) OnIdle();
  // Once OnIdle adds nothing, the script is over and the read throws instead of blocking.
  if (queue_.empty()) throw ScriptExhausted();
  uint32_t event = queue_.front().Event;
  queue_.pop_front();
  return event;
}

bool MemoryConsole::WaitForKey(int milliseconds) {
  if (!queue_.empty()) return true;
  waitedMs_ += milliseconds;
  return false;
}

}  // namespace vesk
