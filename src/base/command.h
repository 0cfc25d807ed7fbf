#pragma once
// A command and the row that binds it to a key of each build. A row names its
// key; the event of that key in each build comes from the key names
// (key_names.h), so an event value is written down in one place only.

#include <string_view>

#include "base/continuation.h"
#include "base/key_names.h"
#include "base/variant.h"

namespace vesk {

struct Editor;

using CommandFn = Continuation (*)(Editor&);

struct DispatchRow {
  std::string_view Key;   // the key in build A, and in build B unless KeyInB names one
  std::string_view Help;  // what the command does
  CommandFn Command;
  std::string_view KeyInB = {};  // build B's key where it differs from Key
};

// The name of the row's key in a build (kNoKey: none).
constexpr std::string_view RowKey(Build build, const DispatchRow& row) {
  return BoundKey(build, row.Key, row.KeyInB);
}

}  // namespace vesk
