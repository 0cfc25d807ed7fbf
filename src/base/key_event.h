#pragma once
// Events of the plain keys, the same in both programs. Modified keys differ
// between the programs and are looked up by name (key_names.h).

#include <cstdint>
#include <optional>

namespace vesk::key {

constexpr uint32_t Esc = 0x0000011B;
constexpr uint32_t BackSpace = 0x00000E08;
constexpr uint32_t Tab = 0x00000F09;
constexpr uint32_t Enter = 0x00001C0D;
constexpr uint32_t F1 = 0x0200FF01;
constexpr uint32_t F10 = 0x0200FF0A;
constexpr uint32_t F12 = 0x0200FF0C;
constexpr uint32_t Home = 0x0200FF20;
constexpr uint32_t Up = 0x0200FF21;
constexpr uint32_t Left = 0x0200FF23;
constexpr uint32_t Right = 0x0200FF25;
constexpr uint32_t End = 0x0200FF26;
constexpr uint32_t Down = 0x0200FF27;
constexpr uint32_t Ins = 0x0200FF29;
constexpr uint32_t Del = 0x0200FF2A;
// Not a key: a bracketed paste from the terminal, whose text the console holds.
constexpr uint32_t Paste = 0x7E000000;

}  // namespace vesk::key

namespace vesk {

// A mouse report from the terminal is no key either: its event has the kind
// byte 0x7D and carries the whole report, so that it never depends on a
// queue beside the keys. Column and row are 1-based screen cells up to 255.
enum class MouseAction : uint8_t { Press = 1, Release, Drag, WheelUp, WheelDown };
enum class MouseButton : uint8_t { Left, Middle, Right, None };

struct MouseReport {
  MouseAction Action = MouseAction::Press;
  MouseButton Button = MouseButton::Left;
  int Column = 1;
  int Row = 1;
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
  bool operator==(const MouseReport&) const = default;
};

// A typed character KOI8-R lacks is no key of either program either: its
// event has the kind byte 0x7C and the code point below it.
constexpr uint32_t kCharEventKind = 0x7C;
constexpr bool IsCharEvent(uint32_t event) { return (event >> 24) == kCharEventKind; }
constexpr uint32_t CharEvent(char32_t cp) { return kCharEventKind << 24 | (cp & 0xFFFFFF); }
constexpr char32_t CharOfEvent(uint32_t event) { return event & 0xFFFFFF; }

constexpr uint32_t kMouseEventKind = 0x7D;
constexpr int kMouseMaxCell = 255;

constexpr bool IsMouseEvent(uint32_t event) { return (event >> 24) == kMouseEventKind; }

// The event of a report; nullopt when a cell lies outside 1..255.
constexpr std::optional<uint32_t> MouseEvent(const MouseReport& m) {
  if (m.Column < 1 || m.Column > kMouseMaxCell || m.Row < 1 || m.Row > kMouseMaxCell)
    return std::nullopt;
  const uint32_t flags = static_cast<uint32_t>(m.Action) | (static_cast<uint32_t>(m.Button) << 3) |
                         (m.Shift ? 0x20u : 0u) | (m.Alt ? 0x40u : 0u) | (m.Ctrl ? 0x80u : 0u);
  return kMouseEventKind << 24 | flags << 16 | static_cast<uint32_t>(m.Row) << 8 |
         static_cast<uint32_t>(m.Column);
}

// The report an event carries; nullopt for any other event.
constexpr std::optional<MouseReport> MouseFromEvent(uint32_t event) {
  if (!IsMouseEvent(event)) return std::nullopt;
  const uint32_t flags = (event >> 16) & 0xFF;
  const uint32_t action = flags & 7;
  if (action < 1 || action > 5) return std::nullopt;
  MouseReport m;
  m.Action = static_cast<MouseAction>(action);
  m.Button = static_cast<MouseButton>((flags >> 3) & 3);
  m.Shift = (flags & 0x20) != 0;
  m.Alt = (flags & 0x40) != 0;
  m.Ctrl = (flags & 0x80) != 0;
  m.Row = static_cast<int>((event >> 8) & 0xFF);
  m.Column = static_cast<int>(event & 0xFF);
  if (m.Row == 0 || m.Column == 0) return std::nullopt;
  return m;
}

}  // namespace vesk
