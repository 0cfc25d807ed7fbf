#pragma once
// Screens as text pictures for tests. Each row ends in "|"; characters are
// shown as UTF-8 (control-character cells as their glyphs); a run of cells in
// an attribute of the legend shows as {n:text}, a run in an attribute the
// legend lacks as {#XX:text} (hex), and the plain attribute bare; "^" stands
// before the cursor cell; a row repeated k times in a row shows once as
// "...|*k".
//
//   {1:  }abc   |      legend {{1, 0x70}}, plain 0x07
//   ^def        |*2

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace vesk::test {

struct PictureOptions {
  int FirstRow = 1;
  int LastRow = 0;  // 0: the console's last row
  int FirstColumn = 1;
  int LastColumn = 0;                             // 0: the console's last column
  uint8_t Plain = 0x07;                           // the attribute shown without braces
  std::vector<std::pair<int, uint8_t>> Legend{};  // {n, attribute}
  bool Attributes = true;                         // false: characters only, no braces at all
  int CursorRow = 0;                              // "^" before this cell when both are set
  int CursorColumn = 0;
};

std::string ScreenPicture(const Console& con, const PictureOptions& options = {});
// One row as a picture line (with its "|" and newline).
std::string RowPicture(const Console& con, int row, const PictureOptions& options = {});
// The characters of a row's cells first..last as UTF-8, nothing added.
std::string RowText(const Console& con, int row, int first = 1, int last = 0);
// The attributes of a row's cells first..last.
std::vector<uint8_t> RowAttributes(const Console& con, int row, int first = 1, int last = 0);
// The whole screen with every attribute but 0x07 in hex: for failure output.
std::string DumpScreen(const Console& con);

}  // namespace vesk::test
