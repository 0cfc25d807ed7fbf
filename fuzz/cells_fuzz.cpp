// Characters of any bytes as text cells: decoding arbitrary bytes as UTF-8
// and encoding the cells back gives the same bytes (raw bytes included), and
// a line of them drawn at any shift and width reaches a UTF-8 terminal
// without a control character, C1 code or wide character cut in half.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text_cell.h"
#include "fuzz_support.h"
#include "platform/screen_encoder.h"
#include "ui/text_window.h"

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int width = 20 + data[0] % 113;  // 20..132 columns
  const int shift = data[1];
  const Build build = data[2] & 1 ? Build::B : Build::A;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  if (bytes.find_first_of("\r\n") != std::string_view::npos) return 0;

  LineString cells;
  AppendCellsOfUtf8(bytes, cells);
  std::string back;
  AppendCellsAsUtf8(cells.Data() + 1, static_cast<size_t>(cells.Length()), back);
  if (back != bytes) __builtin_trap();
  // A tail cell only ever follows its head or another tail.
  for (int i = 1; i <= cells.Length(); ++i)
    if (IsTailCell(cells[i]) && (i == 1 || (IsKoi8Cell(cells[i - 1]) && cells[i - 1] != kTailCell)))
      __builtin_trap();

  Editor& ed = fuzz::FreshEditor(build, width, 25);
  if (!AppendLoadedLine(ed, bytes, 7, LineEnding::Lf, true)) return 0;
  ed.Cursor.TopLine = 1;
  ed.Cursor.CurrentLine = 1;
  DrawLine(ed, shift, 1, 3);

  TerminalCaps caps;
  caps.Charset = TerminalCharset::Utf8;
  caps.Has[static_cast<size_t>(ParamCap::Cup)] = true;
  caps.Format = [](std::string& out, ParamCap, int a, int b) {
    out += "\x1b[" + std::to_string(a + 1) + ";" + std::to_string(b + 1) + "H";
  };
  ScreenEncoder encoder(caps);
  encoder.SetPictureSize(ed.Con.Width(), ed.Con.Height());
  encoder.SetTerminalSize(ed.Con.Width(), ed.Con.Height());
  std::string out;
  encoder.Draw(out, ed.Con.Cells(), true);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<uint8_t>(out[i]);
    if ((b < 0x20 && b != 0x1B && b != '\r' && b != '\n' && b != '\b') || b == 0x7F)
      __builtin_trap();
    if (b == 0xC2 && i + 1 < out.size() && static_cast<uint8_t>(out[i + 1]) < 0xA0)
      __builtin_trap();
  }
  // The row drawn: no head of a wide character in its last column.
  const TextCell last = CellChar(ed.Con.At(3, std::min(width, ed.Con.Width())));
  if (!IsKoi8Cell(last) && !IsTailCell(last) && CellColumns(last) > 1) __builtin_trap();
  return 0;
}
