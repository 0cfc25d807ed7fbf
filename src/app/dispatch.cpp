#include "app/dispatch.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/keywords.h"
#include "app/nested_editor.h"
#include "app/settings_files.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/code_pages.h"
#include "files/copies.h"
#include "files/count_block.h"
#include "files/file_commands.h"
#include "files/load_save.h"
#include "files/search_replace.h"
#include "input/key_macros.h"
#include "text/blocks_commands.h"
#include "text/box_extend.h"
#include "text/colouring_commands.h"
#include "text/editing_commands.h"
#include "text/line_history.h"
#include "text/paragraph.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

Continuation EscapeKey(Editor& ed) {
  if (ed.Macros.ExtendPosition > 0) {
    ed.Macros.ExtendPosition = 0;
    return Continuation::AfterCommand;
  }
  if (ed.Blocks.LineBlockFirst > 0 || ed.Blocks.BoxFirstLine > 0) {
    Unmark(ed);
    return Continuation::AfterCommand;
  }
  return QuitEditor(ed);
}

Continuation BlankToEndCommand(Editor& ed) {
  BlankToEnd(ed);
  return Continuation::AfterCommand;
}

Continuation Nothing(Editor&) { return Continuation::KeepScreen; }

constexpr uint32_t kNone = kNoEvent;

// Rows are added here as their commands exist; the order has no meaning.
const DispatchRow kRows[] = {
    {"Ctrl+F4", "Edit another file in a nested editor", 0x0008F4FF, 0x0D0413B2, EditOtherCommand},
    {"Esc", "Unmark the block, or quit", 0x0000011B, 0x0000011B, EscapeKey},
    {"Ctrl+K", "Blank the line from the cursor to its end", 0x0000250B, 0x0004250B,
     BlankToEndCommand},
    {"F2", "Write the text to its file", 0x0200FF02, 0x0200FF02, SaveCommand},
    {"Shift+F10", "Restore the line as it was before entering it", 0x0008ECFF, 0x0203FF0A,
     RestoreLikeBeforeEntering},
    {"Alt+R", "Insert the next changed line from the restore ring", 0x03081300, 0x09081A00,
     RestoreNextChangedLine},
    {"Alt+BackSpace", "Cancel the last change of this line", 0x00080EFF, 0x09080E00,
     CancelLastChange},
    {"F6 burst", "A folded F6 burst: nothing", 0x1200FF06, 0x090015F9, Nothing},
    {"Alt+U", "Unmark the block", 0x03081600, 0x09082B00,
     [](Editor& ed) {
       Unmark(ed);
       return Continuation::RestoreMessageRow;
     }},
};

struct Index {
  std::vector<std::pair<uint32_t, const DispatchRow*>> byEvent;
  explicit Index(Build build) {
    for (const DispatchRow& row : DispatchTable()) {
      uint32_t e = build == Build::A ? row.A : row.B;
      if (e != kNone) byEvent.emplace_back(e, &row);
    }
    std::sort(byEvent.begin(), byEvent.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
  }
};

}  // namespace

std::span<const DispatchRow> DispatchTable() {
  // Each subsystem keeps the rows of its own commands.
  static const std::vector<DispatchRow> all = [] {
    std::vector<DispatchRow> rows(std::begin(kRows), std::end(kRows));
    for (const DispatchRow& row : EditingDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : MacroDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : BlockDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : SearchDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : SpecialKeyDispatchRows())
      rows.push_back(row);  // keywords, F1, F10
    // Code pages, paragraph formatting, colouring, copies and the block sum.
    for (const DispatchRow& row : CodePageDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : ParagraphDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : ColouringDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : CopiesDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : CountBlockDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : FileCommandDispatchRows()) rows.push_back(row);
    return rows;
  }();
  return all;
}

const DispatchRow* FindCommand(Build build, uint32_t event) {
  static const Index a(Build::A);
  static const Index b(Build::B);
  const Index& idx = build == Build::A ? a : b;
  auto it = std::lower_bound(idx.byEvent.begin(), idx.byEvent.end(), event,
                             [](const auto& x, uint32_t e) { return x.first < e; });
  return it != idx.byEvent.end() && it->first == event ? it->second : nullptr;
}

}  // namespace vesk
