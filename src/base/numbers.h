#pragma once
// Numbers typed by the user or read from the small settings files.

#include <optional>
#include <string_view>

namespace vesk {

// A decimal number alone on its line (blanks around it allowed) within
// [low, high]; nothing for anything else. Settings fields and typed answers.
std::optional<long> ParseNumber(std::string_view s, long low, long high);

}  // namespace vesk
