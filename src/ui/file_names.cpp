/*
 * Under a UTF-8 locale, file names convert between UTF-8 bytes and cells; under any other locale
 * they pass through unconverted.
 */
#include "ui/file_names.h"

#include "core/editor.h"

namespace vesk {

LineString FileNameCells(const Editor& ed, std::string_view name) {
  if (!ed.Startup.LocaleUtf8) return LineString(name);
  LineString cells;
  AppendCellsOfUtf8(name, cells);
  return cells;
}

std::string FileNameBytes(const Editor& ed, const LineString& cells) {
  if (!ed.Startup.LocaleUtf8) return cells.Str();
  std::string bytes;
  // Cells count from 1, so they start at Data() + 1.
  AppendCellsAsUtf8(cells.Data() + 1, static_cast<size_t>(cells.Length()), bytes);
  return bytes;
}

}  // namespace vesk
