/*
 * Renders console rows as text pictures for tests. RowBody walks one row's cells left to right,
 * closing and opening a brace run each time the attribute changes, and marks the cursor cell with
 * "^". ScreenPicture builds on RowBody and folds consecutive identical rows into one line with a
 * "*k" count. RowText reuses RowBody with attributes switched off, and RowAttributes reads the raw
 * attribute bytes over the same column range.
 */
#include "support/screen_picture.h"

#include <algorithm>
#include <cstdio>

#include "base/charset.h"

namespace vesk::test {

namespace {

int LastColumnOf(const Console& con, int last) {
  // A last of 0, a negative one, or one past the width means the console's last column: at width
  // 80, last 0 gives 80 and last 100 gives 80.
  return last <= 0 || last > con.Width() ? con.Width() : last;
}

std::string RunOpening(const PictureOptions& o, uint8_t attr) {
  // The legend is searched in order, so an attribute listed twice takes its first number. An
  // attribute missing from the legend falls back to hex, so 0x70 opens as "{#70:".
  for (const auto& [n, a] : o.Legend)
    if (a == attr) return "{" + std::to_string(n) + ":";
  char hex[8];
  std::snprintf(hex, sizeof hex, "{#%02X:", attr);
  return hex;
}

std::string RowBody(const Console& con, int row, const PictureOptions& o) {
  std::string out;
  int last = LastColumnOf(con, o.LastColumn);
  bool open = false;
  // No uint8_t equals -1, so the first cell always starts a run when attributes are shown.
  int runAttr = -1;
  for (int col = std::max(o.FirstColumn, 1); col <= last; ++col) {
    Cell cell = con.At(row, col);
    uint8_t attr = CellAttr(cell);
    if (o.Attributes && attr != runAttr) {
      if (open) out += '}';
      // A cell in the plain attribute closes the previous run but opens none, which is why plain
      // cells appear bare.
      open = attr != o.Plain;
      if (open) out += RunOpening(o, attr);
      runAttr = attr;
    }
    // Both the row and the column must match, and rows start at 1, so the default CursorRow of 0
    // never places a "^".
    if (row == o.CursorRow && col == o.CursorColumn) out += '^';
    AppendUtf8(out, CellGlyph(static_cast<uint8_t>(CellChar(cell))));
  }
  if (open) out += '}';
  return out;
}

}  // namespace

std::string RowPicture(const Console& con, int row, const PictureOptions& options) {
  return RowBody(con, row, options) + "|\n";
}

std::string ScreenPicture(const Console& con, const PictureOptions& options) {
  int last =
      options.LastRow <= 0 || options.LastRow > con.Height() ? con.Height() : options.LastRow;
  std::string out;
  std::string previous;
  int repeats = 0;
  auto emit = [&] {
    if (repeats == 0) return;
    out += previous + "|";
    if (repeats > 1) out += "*" + std::to_string(repeats);
    out += "\n";
  };
  for (int row = std::max(options.FirstRow, 1); row <= last; ++row) {
    std::string body = RowBody(con, row, options);
    // Bodies are compared without their "|". If rows 3 to 5 are identical, one line "body|*3" is
    // emitted for all of them.
    if (repeats > 0 && body == previous) {
      ++repeats;
      continue;
    }
    emit();
    previous = std::move(body);
    repeats = 1;
  }
  // This emits the last pending row. When FirstRow is past the last row, repeats is still 0 and
  // the result is empty.
  emit();
  return out;
}

std::string RowText(const Console& con, int row, int first, int last) {
  PictureOptions o;
  o.FirstColumn = first;
  o.LastColumn = last;
  o.Attributes = false;
  return RowBody(con, row, o);
}

std::vector<uint8_t> RowAttributes(const Console& con, int row, int first, int last) {
  std::vector<uint8_t> out;
  for (int col = std::max(first, 1); col <= LastColumnOf(con, last); ++col)
    out.push_back(CellAttr(con.At(row, col)));
  return out;
}

std::string DumpScreen(const Console& con) { return ScreenPicture(con); }

}  // namespace vesk::test
