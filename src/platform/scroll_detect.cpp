// Scroll detection by row fingerprints. Pure: it must not depend on terminfo, on the
// terminal session or on the encoder's state.

#include "platform/scroll_detect.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vesk {

ScrollMove FindScroll(const Cell* want, const Cell* shown, int stride, int columns, int rows) {
  const int width = stride;
  const int shownWidth = columns;
  const int shownHeight = rows;
  // Four lanes, so that the multiplications do not wait on each other.
  auto rowHash = [&](auto const* cells, int row, bool& known) {
    uint64_t h[4] = {1469598103934665603ull, 1099511628211ull, 0x9E3779B97F4A7C15ull, 7};
    known = true;
    const size_t start = static_cast<size_t>(row * width);
    for (int c = 0; c < shownWidth; ++c) {
      const Cell v = cells[start + static_cast<size_t>(c)];
      known = known && v != kUnknownCell;
      uint64_t& lane = h[c & 3];
      lane = (lane ^ v) * 1099511628211ull;
    }
    return h[0] ^ (h[1] << 1) ^ (h[2] << 2) ^ (h[3] << 3);
  };
  std::vector<uint64_t> wantHash(static_cast<size_t>(shownHeight)), shownHash(wantHash.size());
  std::vector<bool> shownKnown(wantHash.size());
  int changedRows = 0;
  for (int r = 0; r < shownHeight; ++r) {
    bool k = true;
    wantHash[static_cast<size_t>(r)] = rowHash(want, r, k);
    shownHash[static_cast<size_t>(r)] = rowHash(shown, r, k);
    shownKnown[static_cast<size_t>(r)] = k;
    if (wantHash[static_cast<size_t>(r)] != shownHash[static_cast<size_t>(r)] || !k) ++changedRows;
  }
  if (changedRows < 2) return {};
  auto same = [&](int r, int from) {
    if (!shownKnown[static_cast<size_t>(from)] ||
        wantHash[static_cast<size_t>(r)] != shownHash[static_cast<size_t>(from)])
      return false;
    for (int c = 0; c < shownWidth; ++c)
      if (want[static_cast<size_t>(r * width + c)] != shown[static_cast<size_t>(from * width + c)])
        return false;
    return true;
  };
  // The run of rows that the new picture shows k rows higher (k > 0) or
  // lower (k < 0) than the terminal does now, among rows that changed, that
  // saves the most: what its rows would cost to draw, less the scroll itself.
  std::vector<int> rowCost(wantHash.size());
  for (int r = 0; r < shownHeight; ++r)
    for (int c = 0; c < shownWidth; ++c)
      rowCost[static_cast<size_t>(r)] += want[static_cast<size_t>(r * width + c)] != kBlankCell;
  constexpr int kScrollCost = 24;
  int bestK = 0, bestTop = 0, bestLen = 0, bestGain = 0;
  for (int k = -(shownHeight - 1); k < shownHeight; ++k) {
    if (k == 0) continue;
    int run = 0, gain = 0;
    for (int r = 0; r < shownHeight; ++r) {
      int from = r + k;
      bool ok = from >= 0 && from < shownHeight && same(r, from) &&
                !(shownKnown[static_cast<size_t>(r)] &&
                  wantHash[static_cast<size_t>(r)] == shownHash[static_cast<size_t>(r)]);
      run = ok ? run + 1 : 0;
      gain = ok ? gain + rowCost[static_cast<size_t>(r)] : 0;
      if (run == 0) continue;
      // Rows the scroll blanks that showed the right thing must be drawn again.
      int lost = 0;
      int exposed = k > 0 ? r + 1 : r - run + 1 + k;
      for (int e = std::max(exposed, 0); e < std::min(exposed + (k > 0 ? k : -k), shownHeight); ++e)
        if (shownKnown[static_cast<size_t>(e)] &&
            wantHash[static_cast<size_t>(e)] == shownHash[static_cast<size_t>(e)])
          lost += rowCost[static_cast<size_t>(e)];
      if (gain - lost - kScrollCost > bestGain) {
        bestGain = gain - lost - kScrollCost;
        bestLen = run;
        bestK = k;
        bestTop = r - run + 1;
      }
    }
  }
  if (bestLen == 0) return {};
  const int k = bestK < 0 ? -bestK : bestK;
  ScrollMove move;
  move.Lines = bestK;
  move.Top = std::max(bestK > 0 ? bestTop : bestTop - k, 0);
  move.Bottom =
      std::min(bestK > 0 ? bestTop + bestLen - 1 + k : bestTop + bestLen - 1, shownHeight - 1);
  return move;
}

}  // namespace vesk
