#include "ui/status_line.h"

#include <algorithm>
#include <charconv>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/console.h"
#include "ui/cells.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

constexpr int kStatusRow = 1;
constexpr int kNameWidth = 21;
constexpr int kCursorCharColumn = 67;
constexpr int kRussianColumn = 76;
constexpr int kFirstPointColumn = 77;
constexpr int kBlockColumn = 80;

void AppendNumber(LineString& s, long long value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  s.Append(std::string_view(digits, static_cast<size_t>(end - digits)));
}

// label, number and blanks, cut at the field's last column: a number wider
// than its field loses its last digits.
void AppendField(LineString& s, std::string_view label, long long value, int lastColumn) {
  s.Append(label);
  AppendNumber(s, value);
  s.Append("       ");
  s.SetLength(lastColumn);
}

uint8_t CharacterUnderCursor(const Editor& ed) {
  int n = ed.Cursor.CurrentLine;
  int column = ed.Cursor.CursorColumn;
  if (n < 1 || n > ed.Text.Lines.Count() || column < 1) return ' ';
  LineString line = GetLine(ed, n);
  return column <= line.Length() ? line[column] : ' ';
}

LineString StatusText(const Editor& ed) {
  // Familiar mode marks a text with unsaved changes before its name.
  const bool mark = ed.Startup.Familiar && ed.Text.Modified;
  LineString s(mark ? "*" : "");
  s.Append(std::string_view(ed.Files.FileName).substr(0, kNameWidth - (mark ? 1 : 0)));
  s.PadTo(kNameWidth);
  AppendField(s, "line=", ed.Cursor.CurrentLine, 31);
  AppendField(s, "column=", ed.Cursor.CursorColumn, 42);
  AppendField(s, "size=", ed.Text.Lines.Count(), 52);
  AppendField(s, "memory=", static_cast<long long>(ed.Memory.Free() / 1024), 63);
  if (s[63] == ' ') s.SetLength(62);
  s.Append("K   ");
  s.SetLength(65);

  static constexpr char kHex[] = "0123456789ABCDEF";
  uint8_t c = CharacterUnderCursor(ed);
  s.Append('\'');
  s.Append(c);
  s.Append("'=");
  s.Append(static_cast<uint8_t>(kHex[c >> 4]));
  s.Append(static_cast<uint8_t>(kHex[c & 15]));
  AppendField(s, "/", c, 76);
  s.Append("123 ");
  return s;
}

}  // namespace

void DrawStatusLine(Editor& ed) {
  int width = std::clamp(std::min(ed.Screen.ScreenWidth, ed.Con.Width()), 0, kMaxScreenWidth);
  DrawEntry0(ed, StatusText(ed), kStatusRow);
  Cell* row = &ed.Con.At(kStatusRow, 1);
  for (int x = 0; x < width; ++x) row[x] = static_cast<Cell>(0x0700 | (row[x] & 0xFF));

  // Indicators are colours of cells that hold their own characters.
  auto setAttr = [&](int x, uint8_t a) {
    if (x >= 1 && x <= width) row[x - 1] = static_cast<Cell>(a << 8 | (row[x - 1] & 0xFF));
  };
  if (kRussianColumn <= width)
    row[kRussianColumn - 1] = ed.Typing.RussianLayout ? 0x7052 : kBlankCell;
  if (ed.Typing.InsertMode) setAttr(kCursorCharColumn, 0x70);
  for (int k = 1; k <= 3; ++k) {
    int pointed = ed.Cursor.PointedLine[static_cast<size_t>(k)];
    uint8_t a = pointed <= 0 ? 0x00 : (pointed == ed.Cursor.CurrentLine ? 0x4B : 0x07);
    setAttr(kFirstPointColumn + k - 1, a);
  }
  if (ed.Blocks.LineBlockFirst > 0 || ed.Blocks.BoxFirstLine > 0) setAttr(kBlockColumn, 0x70);
  if (ed.Cursor.ColumnMarker) setAttr(CursorDisplayColumn(ed) - ed.Cursor.HorizontalShift, 0xF0);
  FlushScreen(ed, false);
}

}  // namespace vesk
