#include "ui/status_line.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/console.h"
#include "ui/cells.h"
#include "ui/file_names.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

constexpr int kStatusRow = 1;
// The name and the number fields share the first 65 columns.
constexpr size_t kLeftWidth = 65;
constexpr int kNameWidth = 21;  // what the name has beside numbers of usual width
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

// The file's encoding as the status line names it.
std::string_view CodePageTag(const Editor& ed) {
  switch (ed.Files.FileCodePage) {
    case FileState::CodePage::ASCII:
      return "866";
    case FileState::CodePage::ANSI:
      return "1251";
    case FileState::CodePage::UTF8:
      return "UTF-8";
    case FileState::CodePage::KOI8:
      break;
  }
  return "KOI8-R";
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
  // changes before its name. The name is read in the locale's encoding, a
  // column a cell.
  const bool mark = ed.Startup.Familiar && ed.Text.Modified;
  const int room = fields.size() < kLeftWidth ? static_cast<int>(kLeftWidth - fields.size()) : 0;
  LineString name(mark ? "*" : "");
  // When wide numbers have taken some of its room, a blank keeps the name
  // apart from them.
  const int limit = room < kNameWidth ? (room > 0 ? room - 1 : 0) : room;
  const int nameRoom = std::max(limit - name.Length(), 0);
  const LineString full = FileNameCells(ed, ed.Files.FileName);
  if (full.Length() <= nameRoom) {
    name.Append(full);
  } else if (nameRoom > 0) {
    name.Append('<');
    int from = full.Length() - (nameRoom - 1) + 1;
    // A wide character cut by the '<' is left out whole.
    while (from <= full.Length() && IsTailCell(full[from])) ++from;
    name.Append(full.Data() + from, full.Length() - from + 1);
  }
  // The file's encoding at the end of the name's room, when the name leaves
  // room for it and a blank on each side.
  const std::string_view page = CodePageTag(ed);
  const int pageAt = limit - static_cast<int>(page.size());
  const bool showPage = name.Length() + 1 < pageAt;
  name.PadTo(room);
  name.SetLength(room);
  if (showPage)
    for (size_t i = 0; i < page.size(); ++i)
      name[pageAt + static_cast<int>(i)] = static_cast<uint8_t>(page[i]);
  LineString s = name;
  s.Append(fields);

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
