#pragma once
// Random cell pictures, and whether a terminal emulator shows one: shared by the tests of the
// screen encoder and of the terminal session. No terminal of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/charset.h"
#include "platform/console.h"
#include "support/vterm_screen.h"

namespace vesk::test {

// How a terminal shows a PC attribute, written out per kind of terminal
// independently of the encoder's own mapping.
enum class Colours { Sixteen, Eight, None };

struct Look {
  int Fg, Bg;
  bool Bold, Blink, Reverse;
};

inline Look ExpectedLook(uint8_t attribute, Colours colours) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = attribute & 15;
  int bg = (attribute >> 4) & 7;
  bool blink = attribute & 0x80;
  switch (colours) {
    case Colours::Sixteen:  // the blink bit is a bright background there
      return {ansi[fg & 7] + (fg >= 8 ? 8 : 0), ansi[bg] + (blink ? 8 : 0), false, false, false};
    case Colours::Eight:
      return {ansi[fg & 7], ansi[bg], fg >= 8, blink, false};
    case Colours::None:
      return {-1, -1, fg >= 8, blink, bg != 0};
  }
  return {};
}

// A cell byte's character as UTF-8.
inline std::string Glyph(uint8_t b) {
  std::string s;
  AppendUtf8(s, CellGlyph(b));
  return s;
}

inline std::string Hex(unsigned v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

// The emulator shows the first columns x rows of the cells (stride a row), cell by cell. A
// blank's foreground, bold and blink cannot be seen and are not compared.
inline testing::AssertionResult ShowsCells(const VtermScreen& vt, const Cell* cells, int stride,
                                           int columns, int rows, Colours colours) {
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      Cell cell = cells[static_cast<size_t>(row * stride + col)];
      VtCell got = vt.CellAt(row, col);
      Look want = ExpectedLook(CellAttr(cell), colours);
      std::string text = Glyph(static_cast<uint8_t>(cell));
      bool blank = text == " ";
      bool same =
          got.Text == text && got.Bg == want.Bg && got.Reverse == want.Reverse &&
          (blank || (got.Fg == want.Fg && got.Bold == want.Bold && got.Blink == want.Blink));
      if (!same)
        return testing::AssertionFailure()
               << "row " << row << " col " << col << ": want cell 0x" << Hex(cell) << " ('" << text
               << "' fg " << want.Fg << " bg " << want.Bg << " bold " << want.Bold << " blink "
               << want.Blink << " rev " << want.Reverse << "), emulator shows '" << got.Text
               << "' fg " << got.Fg << " bg " << got.Bg << " bold " << got.Bold << " blink "
               << got.Blink << " rev " << got.Reverse << "\n"
               << vt.Dump();
    }
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult ShowsCells(const VtermScreen& vt, const std::vector<Cell>& cells,
                                           int width, int height, Colours colours) {
  return ShowsCells(vt, cells.data(), width, width, height, colours);
}

inline uint8_t RandomByte(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0:
      return static_cast<uint8_t>(0xC0 + rng() % 64);  // Cyrillic
    case 1:
      return static_cast<uint8_t>(0x80 + rng() % 64);  // box drawing, pseudo-graphics
    case 2:
      return static_cast<uint8_t>(rng() % 32);  // control-character cells
    case 3:
      return 0x20;
    case 4:
      return rng() % 2 ? 0x7F : 0x91;
    default:
      return static_cast<uint8_t>(0x21 + rng() % 94);
  }
}

inline uint8_t RandomAttribute(std::mt19937& rng) {
  static const uint8_t common[] = {0x07, 0x07, 0x70, 0x1E, 0x0C, 0x4B,
                                   0xF0, 0x8F, 0x00, 0x0F, 0x17};
  if (rng() % 4 == 0) return static_cast<uint8_t>(rng());
  return common[rng() % std::size(common)];
}

// One frame's worth of random changes to a picture of width x height cells, as the editor
// makes them: runs of text across row ends, single cells, the last column and row (the
// bottom-right cell included), whole-screen fills, a row in one attribute, bands of rows
// moved up or down. Cursor places (column, row 1-based; 0, 0 hides it) and intermediate
// flushes go to the callbacks.
template <class PlaceCursor, class Flush>
void ChangePicture(std::mt19937& rng, Cell* cells, int width, int height, PlaceCursor placeCursor,
                   Flush flush) {
  const int count = width * height;
  auto put = [&](int index, uint8_t b, uint8_t a) { cells[index] = MakeCell(a, b); };
  int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 8) {
      case 0: {  // a run of text, possibly past the row end
        int start = static_cast<int>(rng() % static_cast<unsigned>(count));
        int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(width * 2));
        uint8_t a = RandomAttribute(rng);
        for (int i = start; i < std::min(start + len, count); ++i) put(i, RandomByte(rng), a);
        break;
      }
      case 1:  // scattered cells
        for (int k = 0; k < 10; ++k)
          put(static_cast<int>(rng() % static_cast<unsigned>(count)), RandomByte(rng),
              RandomAttribute(rng));
        break;
      case 2:  // the last column and the last row, bottom-right included
        for (int r = 0; r < height; ++r)
          if (rng() % 2) put(r * width + width - 1, RandomByte(rng), RandomAttribute(rng));
        for (int c = 0; c < width; ++c)
          if (rng() % 2) put((height - 1) * width + c, RandomByte(rng), RandomAttribute(rng));
        put(count - 1, RandomByte(rng), RandomAttribute(rng));
        break;
      case 3:  // whole screen
        if (rng() % 2) {
          std::fill(cells, cells + count, kBlankCell);
        } else {
          uint8_t a = RandomAttribute(rng);
          for (int i = 0; i < count; ++i) put(i, RandomByte(rng), a);
        }
        break;
      case 4:  // one row in one attribute, as the status line is drawn
      {
        int r = static_cast<int>(rng() % static_cast<unsigned>(height));
        uint8_t a = RandomAttribute(rng);
        for (int c = 0; c < width; ++c) put(r * width + c, RandomByte(rng), a);
        break;
      }
      case 5:
        if (rng() % 5 == 0)
          placeCursor(0, 0);  // hides it
        else
          placeCursor(1 + static_cast<int>(rng() % static_cast<unsigned>(width)),
                      1 + static_cast<int>(rng() % static_cast<unsigned>(height)));
        break;
      case 6: {  // a band of rows moved up or down, as the window scrolls
        int k = 1 + static_cast<int>(rng() % 3);
        int top = static_cast<int>(rng() % static_cast<unsigned>(height));
        int bottom = top + static_cast<int>(rng() % static_cast<unsigned>(height - top));
        if (bottom - top < k) break;
        if (rng() % 2) {
          std::copy(cells + (top + k) * width, cells + (bottom + 1) * width, cells + top * width);
          for (int i = (bottom - k + 1) * width; i < (bottom + 1) * width; ++i)
            put(i, RandomByte(rng), 0x07);
        } else {
          std::copy_backward(cells + top * width, cells + (bottom + 1 - k) * width,
                             cells + (bottom + 1) * width);
          for (int i = top * width; i < (top + k) * width; ++i) put(i, RandomByte(rng), 0x07);
        }
        break;
      }
      default:  // an intermediate flush
        flush();
        break;
    }
  }
}

}  // namespace vesk::test
