#include "app/dispatch.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "app/keywords.h"
#include "app/main_loop.h"
#include "app/nested_editor.h"
#include "app/settings_files.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/change_by_file.h"
#include "files/code_pages.h"
#include "files/copies.h"
#include "files/count_block.h"
#include "files/file_commands.h"
#include "files/find_string.h"
#include "files/load_save.h"
#include "files/search_replace.h"
#include "input/abbreviations.h"
#include "input/key_macros.h"
#include "input/keystroke_buffer.h"
#include "text/blocks_commands.h"
#include "text/box_extend.h"
#include "text/colouring_commands.h"
#include "text/editing_commands.h"
#include "text/line_history.h"
#include "text/paragraph.h"
#include "text/typing.h"
#include "text/undo_commands.h"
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

// After Ctrl+Q these keys type the literal code, as a key without a command does.
template <CommandFn Command>
Continuation UnlessLiteral(Editor& ed) {
  if (ed.Typing.LiteralPending) return TypedCharacter(ed);
  return Command(ed);
}

Continuation EditShorts(Editor& ed) {
  EditInNestedEditor(ed, kShortsFileName);
  return Continuation::Redraw;
}

// As the key Esc, then F5 or F6 (the folded form build B's reader makes of it).
template <int FKey>
Continuation AsEscFunctionKey(Editor& ed) {
  static const NamedKey escKey(FKey == 5 ? "Esc-F5" : "Esc-F6");
  if (const DispatchRow* row = FindCommand(ed.Variant, escKey.In(ed.Variant)))
    return row->Command(ed);
  return TypedCharacter(ed);
}

Continuation SearchUpIgnoringCase(Editor& ed) {
  return SearchCommand(ed, kIgnoreCase, SearchDirection::Up);
}
Continuation ChangeOddToEven(Editor& ed) { return ChangeByFile(ed, false); }
Continuation TypeNull(Editor& ed) { return TypeCharacter(ed, 0); }

// Build B: Alt with F4 to F10 runs a command whatever Shift and Ctrl are held
// with it; Alt with any other function key plays or defines a key macro.
struct AltFunctionKey {
  std::string_view Key;  // F4 .. F10
  std::string_view Help;
  CommandFn Command;
};

constexpr AltFunctionKey kAltFunctionKeys[] = {
    {"F4", "Edit shorts.vsk in a nested editor", UnlessLiteral<EditShorts>},
    {"F5", "Capital first letter of the word", UnlessLiteral<AsEscFunctionKey<5>>},
    {"F6", "Small first letter of the word", UnlessLiteral<AsEscFunctionKey<6>>},
    {"F7", "Search upwards, ignoring case", UnlessLiteral<SearchUpIgnoringCase>},
    {"F8", "Change by file, odd lines to even", UnlessLiteral<ChangeOddToEven>},
    {"F9", "Write the keystroke buffer to a file", UnlessLiteral<WriteKeystrokeBuffer>},
    {"F10", "Type the character 0x00", UnlessLiteral<TypeNull>},
};
constexpr std::string_view kAltModifiers[] = {"Alt+", "Alt+Shift+", "Ctrl+Alt+", "Ctrl+Alt+Shift+"};

// The rows of kAltFunctionKeys, one per modifier combination, build B only.
// Alt+F5 and Alt+F6 alone have rows of their own, in both builds.
std::vector<DispatchRow> AltFunctionRows() {
  static std::deque<std::string> names;  // the rows' key names live as long as the rows
  std::vector<DispatchRow> rows;
  for (const AltFunctionKey& k : kAltFunctionKeys) {
    for (std::string_view mods : kAltModifiers) {
      if (mods == "Alt+" && (k.Key == "F5" || k.Key == "F6")) continue;
      names.push_back(std::string(mods) + std::string(k.Key));
      rows.push_back({kNoKey, k.Help, k.Command, names.back()});
    }
  }
  return rows;
}

// Rows are added here as their commands exist; the order has no meaning.
const DispatchRow kRows[] = {
    {"Ctrl+F4", "Edit another file in a nested editor", EditOtherCommand},
    {"Esc", "Unmark the block, or quit", EscapeKey},
    {"Ctrl+K", "Blank the line from the cursor to its end", BlankToEndCommand},
    {"F2", "Write the text to its file", SaveCommand},
    {"Shift+F10", "Restore the line as it was before entering it", RestoreLikeBeforeEntering},
    {"Alt+R", "Insert the next changed line from the restore ring", RestoreNextChangedLine},
    {"Alt+BackSpace", "Cancel the last change of this line", CancelLastChange},
    {"F6~2", "A folded F6 burst: nothing", Nothing},
    {"Esc-blank", "Read shorts.vsk again", UnlessLiteral<RereadShortsWithMessage>},
    {"Alt+U", "Unmark the block",
     [](Editor& ed) {
       Unmark(ed);
       return Continuation::RestoreMessageRow;
     }},
};

}  // namespace

std::span<const DispatchRow> DispatchTable() {
  // Each subsystem keeps the rows of its own commands.
  static const std::vector<DispatchRow> all = [] {
    std::vector<DispatchRow> rows(std::begin(kRows), std::end(kRows));
    for (const DispatchRow& row : EditingDispatchRows()) rows.push_back(row);
    for (const DispatchRow& row : UndoDispatchRows()) rows.push_back(row);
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
    for (const DispatchRow& row : AltFunctionRows()) rows.push_back(row);
    return rows;
  }();
  return all;
}

uint32_t RowEvent(Build build, const DispatchRow& row) {
  return BoundKeyValue(build, row.Key, row.KeyInB);
}

RowIndex::RowIndex(Build build, std::span<const DispatchRow> rows) {
  for (const DispatchRow& row : rows) {
    uint32_t e = RowEvent(build, row);
    if (e != kNoEvent) byEvent_.emplace_back(e, &row);
  }
  std::sort(byEvent_.begin(), byEvent_.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
}

const DispatchRow* RowIndex::Find(uint32_t event) const {
  auto it = std::lower_bound(byEvent_.begin(), byEvent_.end(), event,
                             [](const auto& x, uint32_t e) { return x.first < e; });
  return it != byEvent_.end() && it->first == event ? it->second : nullptr;
}

const DispatchRow* FindCommand(Build build, uint32_t event) {
  static const RowIndex a(Build::A, DispatchTable());
  static const RowIndex b(Build::B, DispatchTable());
  return (build == Build::A ? a : b).Find(event);
}

}  // namespace vesk
