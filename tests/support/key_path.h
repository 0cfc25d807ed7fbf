#pragma once
// The key path in tests: terminal reads through a KeyboardLayer, its bursts
// into a MemoryConsole, and ReadKey of the build over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_layer.h"
#include "platform/memory_console.h"
#include "ui/key_reader.h"

namespace vesk::keytest {

using Bursts = std::vector<std::vector<uint32_t>>;

// Takes the layer's events, one burst per key press.
inline Bursts TakeBursts(KeyboardLayer& layer) {
  Bursts bursts;
  while (layer.HasEvent()) {
    RawKey k = layer.Next();
    if (!k.ContinuesBurst || bursts.empty()) bursts.emplace_back();
    bursts.back().push_back(k.Event);
  }
  return bursts;
}

// Folds every burst with ReadKey and requires that each ReadKey takes
// exactly one whole burst.
inline std::vector<uint32_t> FoldAll(const Bursts& bursts, Build build) {
  MemoryConsole con;
  for (const auto& b : bursts) con.PushKey(b);
  std::vector<uint32_t> keys;
  for (const auto& b : bursts) {
    size_t before = con.Pending();
    keys.push_back(ReadKey(con, build));
    EXPECT_EQ(before - con.Pending(), b.size()) << "ReadKey did not take one whole key press";
  }
  return keys;
}

// Feeds each string as one read (with the console's modifier state), lets
// the wait for a following key run out, and folds what came.
inline std::vector<uint32_t> Type(Build build, const std::vector<std::string>& reads,
                                  int consoleShift = kNoConsoleShift, bool utf8 = true,
                                  KeyboardLayer* withLayer = nullptr) {
  KeyboardLayer own(build, utf8);
  KeyboardLayer& layer = withLayer != nullptr ? *withLayer : own;
  for (const auto& r : reads) layer.Feed(r, consoleShift);
  if (layer.Waiting()) layer.Expire();
  EXPECT_FALSE(layer.Waiting());
  return FoldAll(TakeBursts(layer), build);
}

inline std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

inline std::string Hex(const std::vector<uint32_t>& v) {
  std::string s;
  for (uint32_t e : v) s += (s.empty() ? "" : " ") + Hex(e);
  return "[" + s + "]";
}

// Hex({a, b}) is a list, also with one element.
inline std::string Hex(std::initializer_list<uint32_t> v) { return Hex(std::vector<uint32_t>(v)); }

}  // namespace vesk::keytest
