#pragma once
// Scroll detection: a run of rows that a new picture shows a few rows up or down from where
// the terminal shows them now. Pure: two pictures in, a plan out; no terminal, no capabilities.

#include <cstdint>

#include "platform/console.h"

namespace vesk {

// A cell of what the terminal shows that is not known (never a Cell value).
constexpr Cell kUnknownCell = ~Cell{0};

struct ScrollMove {
  // How many rows the content moves: > 0 up (line feeds at Bottom), < 0 down (reverse line
  // feeds at Top); 0 when no scroll is worth its bytes.
  int Lines = 0;
  // The region the terminal scrolls, its first and last row.
  int Top = 0;
  int Bottom = 0;
};

// The scroll that saves the most drawing: want is the new picture, shown what the terminal
// shows (kUnknownCell where not known), both stride cells a row; rows and columns say how
// much of them the terminal shows. Rows the scroll brings in count as lost where they showed
// the right thing.
ScrollMove FindScroll(const Cell* want, const Cell* shown, int stride, int columns, int rows);

}  // namespace vesk
