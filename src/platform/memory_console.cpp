#include "platform/memory_console.h"

namespace vesk {

void MemoryConsole::PushKey(const std::vector<uint32_t>& burst) {
  for (size_t i = 0; i < burst.size(); ++i) queue_.push_back({burst[i], i > 0});
}

void MemoryConsole::FlushScreen(bool force) {
  ++flushes_;
  if (force) ++forcedFlushes_;
}

void MemoryConsole::PushResize(int width, int height) {
  queue_.push_back({0, false, width, height});
}

void MemoryConsole::TakeQueuedSizes() {
  while (!queue_.empty() && queue_.front().Width > 0) {
    AskForSize(queue_.front().Width, queue_.front().Height);
    queue_.pop_front();
  }
}

void MemoryConsole::WaitForKeyOrSize() {
  if (queue_.empty() && OnIdle) OnIdle();
  TakeQueuedSizes();
}

uint32_t MemoryConsole::ReadRawKey() {
  TakeQueuedSizes();
  if (queue_.empty() && OnIdle) OnIdle();
  TakeQueuedSizes();
  if (queue_.empty()) throw ScriptExhausted();
  uint32_t event = queue_.front().Event;
  queue_.pop_front();
  return event;
}

bool MemoryConsole::WaitForKey(int milliseconds) {
  TakeQueuedSizes();
  if (!queue_.empty()) return true;
  waitedMs_ += milliseconds;
  return false;
}

}  // namespace vesk
