// The menus at work: one choice bar after another on rows 1 and 2, Esc
// climbing back with the item that opened the submenu highlighted.

#include "app/menus.h"

#include "app/settings_files.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "input/key_info_screen.h"
#include "text/cursor_moves.h"
#include "text/paragraph.h"
#include "ui/choice_bar.h"
#include "ui/key_input.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"

namespace vesk {

namespace {

using C = Continuation;

// A ChoiceResult of this value makes MainMenu leave at once, keeping the screen.
constexpr int kNullAnswer = 80;

// Macros items 1 and 2: the key whose macro is wanted.
void AskForMacroKey(Editor& ed) {
  // The prompt stays until one key is read into CurrentKey with From::KeyboardOnly; redrawing the
  // message row then clears it.
  ShowMessage(ed, LineString(msg::PressMacroKey), 22);
  FetchKey(ed, From::KeyboardOnly);
  DrawMessageRow(ed);
}

// The highlighted item of a menu opened from its parent.
int OpeningItem(const Editor& ed, const Menu& m) {
  // Example: Find opens with item 6 when ChoiceSelection is 6, as the choice bar left it,
  // otherwise with item 1.
  return m.OpenWhen != 0 && ed.Choice.ChoiceSelection == m.OpenWhen ? m.OpenWith : 1;
}

// In this order: the asked key, the set key, then the shift byte, so a Shift applies on top of
// either. The command is found by the item's Target, not by the changed CurrentKey.
C RunItem(Editor& ed, const MenuItem& item) {
  if (item.AskKey) AskForMacroKey(ed);
  if (item.SetKey) ed.Keys.CurrentKey = KeyValue(ed.Variant, item.Target);
  if (item.Shift >= 0)
    ed.Keys.CurrentKey = (ed.Keys.CurrentKey & 0xFF00FFFFu) | static_cast<uint32_t>(item.Shift)
                                                                  << 16;
  CommandFn command = MenuItemCommand(ed.Variant, item);
  if (command == nullptr) {
    ShowMessage(ed, LineString(msg::NoCommandYet), 1);
    return C::KeepScreen;
  }
  C c = command(ed);
  // Redraw and KeepScreen override the command's result; Own and Reopen pass it on.
  if (item.Then == MenuThen::Redraw) return C::Redraw;
  if (item.Then == MenuThen::KeepScreen) return C::KeepScreen;
  return c;
}

// Main menu item 6: the screen's leaving key is the one its first line names.
C KeyInfoItem(Editor& ed) {
  // CurrentKey tells the screen which key leaves it; a key still waiting afterwards is read and
  // dropped before the redraw.
  ed.Keys.CurrentKey = KeyValue(ed.Variant, kKeyInfoLeaveKey);
  KeyInfoScreen(ed);
  if (KeyPressed(ed)) FetchKey(ed, From::KeyboardOnly);
  return C::Redraw;
}

// Service item 6: build B has no drawing mode; the item only redraws.
C DrawingItem(Editor& ed) {
  if (ed.Variant == Build::A) ed.Typing.DrawingMode = !ed.Typing.DrawingMode;
  return C::Redraw;
}

C BoxShiftHint(Editor& ed) {
  ShowMessage(ed, LineString(msg::BoxShiftHint), 1);
  return C::KeepScreen;
}

template <bool On>
C SetMacros(Editor& ed) {
  ed.Macros.MacrosOn = On;
  return C::AfterCommand;
}

// Turns a void cursor move into a command that returns AfterCommand.
template <void (*Move)(Editor&)>
C Run(Editor& ed) {
  Move(ed);
  return C::AfterCommand;
}

// These come ahead of kSubsystemNamed in NamedCommands, so each name here shadows the same name
// there.
const NamedCommand kNamed[] = {
    {"KeyInfoScreen", "Watch key events; insert a line of the restore ring", KeyInfoItem},
    {"QuitEditor", "Quit", QuitEditor},
    {"DrawingMode", "Switch drawing with the digit keys on or off", DrawingItem},
    {"BoxShiftHint", "How to shift a box", BoxShiftHint},
    {"MacrosOn", "Key macros on", SetMacros<true>},
    {"MacrosOff", "Key macros off", SetMacros<false>},
    {"ScreenTop", "Top line of the screen", Run<ScreenTop>},
    {"ScreenBottom", "Bottom line of the screen", Run<ScreenBottom>},
};

}  // namespace

// Only Key and Named items have a command. For a Key item, both a key name unknown in this build
// and a key with no dispatch row give nullptr.
CommandFn MenuItemCommand(Build build, const MenuItem& item) {
  switch (item.What) {
    case MenuItem::Kind::Key: {
      uint32_t event = KeyValue(build, item.Target);
      if (event == kNoEvent) return nullptr;
      const DispatchRow* row = FindCommand(build, event);
      return row != nullptr ? row->Command : nullptr;
    }
    case MenuItem::Kind::Named: {
      const NamedCommand* named = FindNamedCommand(item.Target);
      return named != nullptr ? named->Command : nullptr;
    }
    case MenuItem::Kind::Submenu:
    case MenuItem::Kind::LineLength:
      break;
  }
  return nullptr;
}

// Each pass shows the menu id with ChoiceSelection highlighted; it always starts on item 1 of the
// main menu.
Continuation MainMenu(Editor& ed) {
  ChoiceState& sc = ed.Choice;
  MenuId id = MenuId::Main;
  sc.ChoiceSelection = 1;
  for (;;) {
    const Menu& m = GetMenu(id);
    const MenuColours colours = ColourSet(m.ColourSet);
    ChoiceBar(ed, LineString(m.Items), LineString(ShortcutText(m)), colours);
    const int answer = sc.ChoiceResult;
    if (answer == kNullAnswer) return C::KeepScreen;
    // Answer 0 climbs to the parent with the opening item highlighted; from the main menu it
    // leaves the menus.
    if (answer == 0) {
      if (id == MenuId::Main) return C::AfterCommand;
      sc.ChoiceSelection = m.ParentItem;
      id = m.Parent;
      continue;
    }
    // An answer beyond the menu's entries shows the same menu again.
    if (answer < 1 || answer > static_cast<int>(m.Entries.size())) continue;
    const MenuItem& item = m.Entries[static_cast<size_t>(answer - 1)];
    switch (item.What) {
      case MenuItem::Kind::Submenu:
        id = item.Submenu;
        sc.ChoiceSelection = OpeningItem(ed, GetMenu(id));
        continue;
      case MenuItem::Kind::LineLength:
        // If no length is set, the menus close and the screen is kept.
        if (!SetFormatLength(ed)) return C::KeepScreen;
        sc.ChoiceSelection = 1;
        continue;
      case MenuItem::Kind::Key:
      case MenuItem::Kind::Named:
        break;
    }
    C c = RunItem(ed, item);
    if (item.Then != MenuThen::Reopen) return c;
    // Reopen shows the same menu again with the chosen item highlighted.
    sc.ChoiceSelection = answer;
  }
}

std::span<const NamedCommand> MenuNamedCommands() { return kNamed; }

}  // namespace vesk
