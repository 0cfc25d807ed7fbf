#pragma once
// A console in memory: the cell buffer, a queue of scripted raw key events
// and a virtual clock for timed waits. Used by tests and benchmarks to run
// the editor without a terminal. On request it also keeps every picture of
// the top two rows that was flushed: messages and choice bars are taken down
// again before a test can look at the screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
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
  // Plain keys, one a character: c arrives as (scan << 8) | c, scan 0 being fine.
  void Type(std::string_view text);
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
    DropUndeliveredMouse();
    return !queue_.empty();
  }
  bool SetMouseReports(bool on) override {
    mouseOn_ = on && MouseAvailable;
    return mouseOn_;
  }
  bool DeliverMouse(bool on) override {
    const bool was = deliverMouse_;
    deliverMouse_ = on;
    return was;
  }
  // Whether the console acts as a terminal that reports the mouse (tests of one without).
  bool MouseAvailable = true;
  bool MouseReportsOn() const { return mouseOn_; }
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

  // Called when a key is wanted and none is queued; may queue more keys or
  // size changes, and is called again while it queues only size changes.
  // Without a hook (or when it queues nothing) ReadRawKey throws ScriptExhausted.
  std::function<void()> OnIdle;

  // Recording of the top rows, off unless set: every flush remembers the
  // character bytes of rows 1 and 2 when they differ from the last ones kept,
  // and the first key read while a choice bar (a "|" on row 1) stands there
  // keeps the bar's attributes.
  bool RecordRows = false;
  // True when some flushed picture of the message row held text.
  bool Showed(std::string_view text) const { return Any(MessageRows, text); }
  // The same for row 1, where the status line and choice bars stand.
  bool ShowedOnTop(std::string_view text) const { return Any(TopRows, text); }
  std::vector<std::string> MessageRows;
  std::vector<std::string> TopRows;
  std::vector<uint8_t> FirstBarAttributes;

 private:
  struct Queued {
    uint32_t Event;
    bool ContinuesBurst;
    int Width = 0;  // a size change when above 0
    int Height = 0;
  };
  // Size changes at the front reach the console as the terminal's would.
  void TakeQueuedSizes();
  // Mouse events at the front of the queue while nobody has a use for them.
  void DropUndeliveredMouse();
  std::string RowBytes(int row) const;
  void Record(int row, std::vector<std::string>& rows) const;
  static bool Any(const std::vector<std::string>& rows, std::string_view text);
  std::deque<Queued> queue_;
  uint64_t queued_ = 0;  // events and size changes ever queued
  bool mouseOn_ = false;
  bool deliverMouse_ = false;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool insertShape_ = true;
  int flushes_ = 0;
  int forcedFlushes_ = 0;
  long long waitedMs_ = 0;
};

}  // namespace vesk
