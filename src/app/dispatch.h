#pragma once
// The dispatch table: one row per key binding of both builds, each naming its
// key; looked up by the whole 32-bit event the key gives in the build.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command.h"
#include "base/variant.h"

namespace vesk {

std::span<const DispatchRow> DispatchTable();
// The event of the row's key in a build; kNoEvent when the row has no key there.
uint32_t RowEvent(Build build, const DispatchRow& row);
// The row for an event in a build, or nullptr.
const DispatchRow* FindCommand(Build build, uint32_t event);

// Rows of a build by event, each row's key name resolved once.
class RowIndex {
 public:
  RowIndex(Build build, std::span<const DispatchRow> rows);
  // The row for an event, or nullptr.
  const DispatchRow* Find(uint32_t event) const;

 private:
  std::vector<std::pair<uint32_t, const DispatchRow*>> byEvent_;
};

}  // namespace vesk
