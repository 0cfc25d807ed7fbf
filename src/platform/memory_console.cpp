/*
 * Feeds scripted events to the editor: PushKey, Type and PushResize append to one queue, and reads
 * pop from its front. Before each read, size changes at the front are applied and mouse events
 * nobody receives are dropped. When the queue runs dry, ReadRawKey calls OnIdle and throws
 * ScriptExhausted if nothing new arrived, while WaitForKey advances the virtual clock.
 */
#include "platform/memory_console.h"

#include <algorithm>

#include "base/key_event.h"

namespace vesk {

void MemoryConsole::PushKey(const std::vector<uint32_t>& burst) {
  // Every event after the first is marked as continuing the burst, so BurstPending reports it as
  // part of the same key press.
  for (size_t i = 0; i < burst.size(); ++i) queue_.push_back({burst[i], i > 0});
  queued_ += burst.size();
}

void MemoryConsole::Type(std::string_view text) {
  for (char c : text) PushKey(static_cast<uint8_t>(c));
}

void MemoryConsole::FlushScreen(bool force) {
  ++flushes_;
  if (force) ++forcedFlushes_;
  if (!RecordRows || Height() < 2) return;
  Record(2, MessageRows);
  Record(1, TopRows);
}

void MemoryConsole::PushResize(int width, int height) {
  queue_.push_back({0, false, width, height});
  ++queued_;
}

void MemoryConsole::TakeQueuedSizes() {
  // Stops at the first key event, so a resize queued after a key waits until that key is read.
  while (!queue_.empty() && queue_.front().Width > 0) {
    AskForSize(queue_.front().Width, queue_.front().Height);
    queue_.pop_front();
  }
}

void MemoryConsole::WaitForKeyOrSize() {
  TakeQueuedSizes();
  DropUndeliveredMouse();
  // OnIdle runs only when nothing is pending, neither a queued event nor an unhandled size change.
  if (queue_.empty() && !SizeChanged() && OnIdle) OnIdle();
  TakeQueuedSizes();
}

void MemoryConsole::DropUndeliveredMouse() {
  // Without reports switched on the terminal sends none: those a test queued then are lost.
  while (!queue_.empty() && queue_.front().Width == 0 && IsMouseEvent(queue_.front().Event) &&
         !(deliverMouse_ && mouseOn_))
    queue_.pop_front();
}

uint32_t MemoryConsole::ReadRawKey() {
  if (RecordRows && FirstBarAttributes.empty() && RowBytes(1).find('|') != std::string::npos)
    for (int c = 1; c <= Width(); ++c) FirstBarAttributes.push_back(CellAttr(At(1, c)));
  for (TakeQueuedSizes(), DropUndeliveredMouse(); queue_.empty();
       TakeQueuedSizes(), DropUndeliveredMouse()) {
    // queued_ counts every push ever made, so an OnIdle that adds nothing leaves it unchanged and
    // ends the script.
    const uint64_t before = queued_;
    if (OnIdle) OnIdle();
    if (queued_ == before) throw ScriptExhausted();
  }
  uint32_t event = queue_.front().Event;
  queue_.pop_front();
  return event;
}

bool MemoryConsole::WaitForKey(int milliseconds) {
  TakeQueuedSizes();
  DropUndeliveredMouse();
  if (!queue_.empty()) return true;
  // Time passes only when the editor waits for it.
  waitedMs_ += milliseconds;
  return false;
}

std::string MemoryConsole::RowBytes(int row) const {
  std::string text;
  for (int c = 1; c <= Width(); ++c) {
    const TextCell ch = CellChar(At(row, c));
    AppendCellsAsBytes(&ch, 1, text);
  }
  return text;
}

void MemoryConsole::Record(int row, std::vector<std::string>& rows) const {
  std::string text = RowBytes(row);
  if (rows.empty() || rows.back() != text) rows.push_back(std::move(text));
}

bool MemoryConsole::Any(const std::vector<std::string>& rows, std::string_view text) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

}  // namespace vesk
