/*
 * Sizes and clears the console's cell grid; a resize clamps both dimensions to at least 1 and
 * blanks every cell.
 */
#include "screen/console.h"

#include <algorithm>

namespace vesk {

void Console::ClearScreen() { std::fill(cells_.begin(), cells_.end(), kBlankCell); }

void Console::SetSize(int width, int height) {
  width_ = std::clamp(width, 1, kMaxScreenWidth);
  height_ = std::max(height, 1);
  cells_.assign(static_cast<size_t>(width_ * height_), kBlankCell);
}

}  // namespace vesk
