/*
 * SetSize sets the cell buffer's size and the wanted size together. AskForSize only records the
 * wanted size. TakeNewSize later rebuilds the buffer to the wanted size.
 */
#include "platform/console.h"

#include <algorithm>

namespace vesk {

void Console::ClearScreen() { std::fill(cells_.begin(), cells_.end(), kBlankCell); }

void Console::SetSize(int width, int height) {
  width_ = std::clamp(width, 1, kMaxScreenWidth);
  height_ = std::max(height, 1);
  cells_.assign(static_cast<size_t>(width_ * height_), kBlankCell);
  wantWidth_ = width_;
  wantHeight_ = height_;
}

void Console::AskForSize(int width, int height) {
  wantWidth_ = std::clamp(width, kMinScreenWidth, kMaxScreenWidth);
  wantHeight_ = std::max(height, kMinScreenHeight);
}

void Console::TakeNewSize() {
  if (!SizeChanged()) return;
  std::vector<Cell> cells(static_cast<size_t>(wantWidth_ * wantHeight_), kBlankCell);
  const int keepWidth = std::min(width_, wantWidth_);
  for (int r = 0; r < std::min(height_, wantHeight_); ++r)
    std::copy_n(cells_.begin() + r * width_, keepWidth, cells.begin() + r * wantWidth_);
  cells_ = std::move(cells);
  width_ = wantWidth_;
  height_ = wantHeight_;
  SizeTaken();
}

}  // namespace vesk
