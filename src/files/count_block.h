#pragma once
// Count block: the sum of the numbers standing in the box block, one number
// read from each line's part of the box, shown on the message row.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/command.h"
#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;

// Hundred-thousandths: the total keeps five fraction digits.
constexpr int64_t kCountUnits = 100000;

// The number one box row holds, in hundred-thousandths (words before it are
// passed over, words after it end it, further fraction digits are ignored);
// nothing when it is not a number: a second decimal separator, or more digits
// than a total can hold.
std::optional<int64_t> ReadBoxNumber(const LineString& t);
// The total as shown: sign, integer part, "." and the fraction digits without
// trailing zeros (at least one).
std::string FormatTotal(int64_t units);

// Alt+Q and the Service menu's "Count block".
Continuation CountBlock(Editor& ed);

std::span<const DispatchRow> CountBlockDispatchRows();

}  // namespace vesk
