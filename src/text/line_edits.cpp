/*
 * Adds a line through TryAddLine and, when it returns a non-empty reason, shows that reason on the
 * message row.
 */
#include "text/line_edits.h"

#include "base/line_string.h"
#include "core/line_table.h"
#include "ui/message_row.h"

namespace vesk {

void AddLine(Editor& ed, int length, int& n) {
  const std::string_view why = TryAddLine(ed, length, n);
  if (!why.empty()) ShowMessage(ed, LineString(why), 1);
}

}  // namespace vesk
