// Terminal bytes through the keyboard layer and ReadKey of either build: any
// bytes, in reads of any size, with or without UTF-8 and the console's
// modifier state, fold into whole key presses without a crash. With mouse reports on, a
// mouse event comes out whole and valid; with them off, none comes out at all.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/key_event.h"
#include "platform/keyboard_layer.h"
#include "platform/memory_console.h"
#include "ui/key_reader.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Build build = data[0] & 1 ? Build::B : Build::A;
  const bool utf8 = data[0] & 2;
  const size_t readSize = 1 + (data[0] >> 2);  // 1..64 bytes a read
  const int shift = data[1] == 0xFF ? kNoConsoleShift : data[1] & 0x0F;
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  KeyboardLayer layer(build, utf8);
  // The terminal's settings the session passes on: BS as Ctrl+BackSpace, key reports.
  layer.TakeBsAsCtrlBackSpace(data[1] != 0xFF && (data[1] & 0x10));
  layer.ExpectKeyReports(data[1] != 0xFF && (data[1] & 0x20));
  const bool mouse = data[1] != 0xFF && (data[1] & 0x40);
  layer.ExpectMouse(mouse);
  layer.DeliverMouse(true);
  MemoryConsole con;
  con.SetMouseReports(true);
  con.DeliverMouse(true);
  auto drain = [&] {
    std::vector<uint32_t> burst;
    while (layer.HasEvent()) {
      RawKey k = layer.Next();
      if (!k.ContinuesBurst && !burst.empty()) {
        con.PushKey(burst);
        burst.clear();
      }
      burst.push_back(k.Event);
    }
    if (!burst.empty()) con.PushKey(burst);
    // ReadKey must take at least one event each time and never run past the queue.
    while (con.Pending() > 0) {
      size_t before = con.Pending();
      const uint32_t key = ReadKey(con, build);
      if (con.Pending() >= before) __builtin_trap();
      if (IsMouseEvent(key) && (!mouse || !MouseFromEvent(key))) __builtin_trap();
    }
  };
  for (size_t at = 0; at < bytes.size(); at += readSize) {
    layer.Feed(bytes.substr(at, readSize), shift);
    // Every other read lets the wait for a following key run out.
    if ((at / readSize) % 2 == 1 && layer.Waiting()) layer.Expire();
    drain();
  }
  if (layer.Waiting()) layer.Expire();
  drain();
  if (layer.Waiting() || layer.HasEvent()) __builtin_trap();
  return 0;
}
