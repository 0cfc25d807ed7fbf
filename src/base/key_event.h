#pragma once
// Events of the plain keys, the same in both programs. Modified keys differ
// between the programs and are looked up by name (key_names.h).

#include <cstdint>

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
