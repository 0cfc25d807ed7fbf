#pragma once
// A command and the row that binds it to a key event of each build.

#include <cstdint>
#include <string_view>

#include "base/continuation.h"

namespace vesk {

struct Editor;

using CommandFn = Continuation (*)(Editor&);

struct DispatchRow {
  std::string_view Name;  // the key's name (build A spelling)
  std::string_view Help;  // what the command does
  uint32_t A;             // event in build A (kNoEvent: none)
  uint32_t B;             // event in build B (kNoEvent: none)
  CommandFn Command;
};

}  // namespace vesk
