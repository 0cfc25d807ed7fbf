#pragma once
// A console in memory: the cell buffer, a queue of scripted raw key events
// and a virtual clock for timed waits. Used by tests and benchmarks to run
// the editor without a terminal.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/console.h"

namespace vesk {

// Thrown when the editor waits for a key and the script has none left: a run
// driven by scripted keys ends this way on purpose. It is no std::exception,
// so that it unwinds past the editor's handler for internal errors (which
// keeps the text beside the file) as ProgramExit does.
struct ScriptExhausted {};

class MemoryConsole : public Console {
 public:
  MemoryConsole(int width = 80, int height = 25) { SetSize(width, height); }

  // Queues the raw events of one key press (a burst).
  void PushKey(const std::vector<uint32_t>& burst);
  void PushKey(uint32_t event) { PushKey(std::vector<uint32_t>{event}); }
  // Queues a change of the terminal's size, between key presses.
  void PushResize(int width, int height);
  size_t Pending() const { return queue_.size(); }

  void FlushScreen(bool force) override;
  void PlaceCursor(int column, int row) override {
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  bool KeyPressed() override {
    TakeQueuedSizes();
    return !queue_.empty();
  }
  bool BurstPending() override { return !queue_.empty() && queue_.front().ContinuesBurst; }
  uint32_t ReadRawKey() override;
  bool WaitForKey(int milliseconds) override;
  void WaitForKeyOrSize() override;
  void SetCursorShape(bool insert) override { insertShape_ = insert; }

  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  bool InsertShape() const { return insertShape_; }
  int Flushes() const { return flushes_; }
  int ForcedFlushes() const { return forcedFlushes_; }
  long long WaitedMs() const { return waitedMs_; }

  // Called when a key is wanted and none is queued; may queue more keys.
  // Without a hook (or when it queues nothing) ReadRawKey throws ScriptExhausted.
  std::function<void()> OnIdle;

 private:
  struct Queued {
    uint32_t Event;
    bool ContinuesBurst;
    int Width = 0;  // a size change when above 0
    int Height = 0;
  };
  // Size changes at the front reach the console as the terminal's would.
  void TakeQueuedSizes();
  std::deque<Queued> queue_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool insertShape_ = true;
  int flushes_ = 0;
  int forcedFlushes_ = 0;
  long long waitedMs_ = 0;
};

}  // namespace vesk
