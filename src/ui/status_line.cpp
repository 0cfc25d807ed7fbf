#include "ui/status_line.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/console.h"
#include "ui/cells.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

constexpr int kStatusRow = 1;
// The name and the number fields share the first 65 columns.
constexpr size_t kLeftWidth = 65;
constexpr size_t kNameWidth = 21;  // what the name has beside numbers of usual width
constexpr int kCursorCharColumn = 67;
constexpr int kRussianColumn = 76;
constexpr int kFirstPointColumn = 77;
constexpr int kBlockColumn = 80;

std::string Digits(long long value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  return std::string(digits, static_cast<size_t>(end - digits));
}

// label and number, padded with blanks to width; a number too wide for that
// widens the field and gets a blank after it, so that it never runs into the
// next field.
void AppendField(std::string& s, std::string_view label, long long value, size_t width) {
  std::string f(label);
  f += Digits(value);
  if (f.size() <= width)
    f.resize(width, ' ');
  else
    f += ' ';
  s += f;
}

// Free memory in at most four digits: kilobytes, else megabytes or gigabytes.
std::string MemoryFigure(size_t bytes) {
  long long k = static_cast<long long>(bytes / 1024);
  if (k <= 9999) return Digits(k) + "K";
  if (k / 1024 <= 9999) return Digits(k / 1024) + "M";
  return Digits(k / (1024 * 1024)) + "G";
}

TextCell CharacterUnderCursor(const Editor& ed) {
  // Straight from the line: a long line is not copied for one character.
  return CellAt(ed, ed.Cursor.CurrentLine, ed.Cursor.CursorColumn);
}

LineString StatusText(const Editor& ed) {
  // The fields after the name: as wide as their numbers need, at least as
  // wide as a standard screen gives them.
  std::string fields;
  AppendField(fields, "line=", ed.Cursor.CurrentLine, 10);
  AppendField(fields, "column=", ed.Cursor.CursorColumn, 11);
  AppendField(fields, "size=", ed.Text.Lines.Count(), 10);
  // The unit stands at the field's eleventh column, or after a fourth digit.
  std::string memory = "memory=" + MemoryFigure(ed.Memory.Free());
  const char unit = memory.back();
  memory.pop_back();
  memory.resize(std::max<size_t>(10, memory.size()), ' ');
  memory += unit;
  memory.resize(13, ' ');
  fields += memory;

  // The name takes what is left; a longer one shows its end, where the
  // file's own name is, after a '<'. Familiar mode marks a text with unsaved
  // changes before its name.
  const bool mark = ed.Startup.Familiar && ed.Text.Modified;
  const size_t room = fields.size() < kLeftWidth ? kLeftWidth - fields.size() : 0;
  std::string name = mark ? "*" : "";
  // When wide numbers have taken some of its room, a blank keeps the name
  // apart from them.
  const size_t limit = room < kNameWidth ? (room > 0 ? room - 1 : 0) : room;
  const size_t nameRoom = limit > name.size() ? limit - name.size() : 0;
  const std::string& full = ed.Files.FileName;
  if (full.size() <= nameRoom) {
    name += full;
  } else if (nameRoom > 0) {
    name += '<';
    name += full.substr(full.size() - (nameRoom - 1));
  }
  name.resize(room, ' ');
  LineString s(name + fields);

  static constexpr char kHex[] = "0123456789ABCDEF";
  const TextCell c = CharacterUnderCursor(ed);
  s.Append('\'');
  s.Append(c);
  for (int w = CellColumns(c); w > 1; --w) s.Append(kTailCell);
  s.Append("'=");
  if (!IsKoi8Cell(c)) {
    // A character KOI8-R lacks: its code point, in the room of the byte's two numbers.
    char32_t cp = CharOfCell(c);
    std::string hex;
    for (; cp > 0 || hex.size() < 4; cp >>= 4) hex.insert(hex.begin(), kHex[cp & 15]);
    std::string code = "U+" + hex;
    code.resize(7, ' ');
    s.Append(code);
    s.Append("123 ");
    return s;
  }
  s.Append(static_cast<uint8_t>(kHex[c >> 4]));
  s.Append(static_cast<uint8_t>(kHex[c & 15]));
  s.Append('/');
  std::string code = Digits(c);
  code.resize(4, ' ');
  s.Append(code);
  s.Append("123 ");
  return s;
}

}  // namespace

void DrawStatusLine(Editor& ed) {
  int width = std::clamp(std::min(ed.Screen.ScreenWidth, ed.Con.Width()), 0, kMaxScreenWidth);
  DrawEntry0(ed, StatusText(ed), kStatusRow);
  Cell* row = &ed.Con.At(kStatusRow, 1);
  for (int x = 0; x < width; ++x) row[x] = WithAttr(row[x], 0x07);

  // Indicators are colours of cells that hold their own characters.
  auto setAttr = [&](int x, uint8_t a) {
    if (x >= 1 && x <= width) row[x - 1] = WithAttr(row[x - 1], a);
  };
  if (kRussianColumn <= width)
    row[kRussianColumn - 1] = ed.Typing.RussianLayout ? MakeCell(0x70, 'R') : kBlankCell;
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
