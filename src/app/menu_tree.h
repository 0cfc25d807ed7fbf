#pragma once
// The menus opened with F10, as data: each menu's item and shortcut rows, its
// colours, the item that opened it, and what every item does. An item either
// opens a submenu or runs the command its key runs in the dispatch table (in
// the current build), or, for the few commands without a key, a command
// named in the table of named commands.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/dispatch.h"
#include "ui/choice_bar.h"

namespace vesk {

enum class MenuId : uint8_t {
  Main,
  File,
  Text,
  Service,
  Macros,
  Buffer,
  Extend,
  Block,
  MoreBlocks,
  Boxes,
  CopyBlock,
  Find,
  ChangeByFile,
  Cursor,
  Screen,
  Line,
  RestoreLine,
  Delete,
  Format,
  FormatParagraph,
  Point,
  PointLineAs,
  GoToPointedLine,
  PointPositionAs,
  GoToPointedPosition,
  Count
};

// How the menus go on after an item's command has run.
enum class MenuThen : uint8_t {
  Own,         // the command's own continuation
  Redraw,      // Redraw whatever the command handed back
  KeepScreen,  // KeepScreen whatever the command handed back
  Reopen,      // the same menu opens again with the item highlighted
};

struct MenuItem {
  enum class Kind : uint8_t {
    Submenu,     // opens Submenu
    Key,         // runs the dispatch row of the key named Target
    Named,       // runs the named command Target
    LineLength,  // asks for the line length of paragraph formatting
  };
  Kind What;
  std::string_view Target = {};
  MenuId Submenu = MenuId::Main;
  // CurrentKey := the event of the key Target in the build, before the command.
  bool SetKey = false;
  // The shift byte of CurrentKey := Shift before the command (-1: left alone).
  int Shift = -1;
  // Before the command: ask for a key on the message row into CurrentKey.
  bool AskKey = false;
  MenuThen Then = MenuThen::Own;
};

struct Menu {
  std::string_view Items;  // title, then items each introduced by "|"
  // The shortcut row, empty for none; the keys in it are key names (those of
  // KeyNameTable, or the menus' short spellings) marked `like this`.
  std::string_view Shortcuts;
  int ColourSet;   // 1 or 2
  MenuId Parent;   // where Esc goes (Main for the main menu itself)
  int ParentItem;  // the item highlighted there
  // Opening rule: the menu opens with item OpenWith when ChoiceSelection is
  // OpenWhen, otherwise with item 1 (OpenWhen 0: always item 1).
  int OpenWhen;
  int OpenWith;
  std::span<const MenuItem> Entries;
};

const Menu& GetMenu(MenuId id);

// The shortcut row as the menu shows it: the marks taken out.
std::string ShortcutText(const Menu& menu);
// The key names marked in the shortcut row.
std::vector<std::string_view> ShortcutKeys(const Menu& menu);

// The attributes of a colour set (the selected item's before the blink bit).
using MenuColours = ChoiceColours;
MenuColours ColourSet(int set);

// Commands that menus run without a key of their own, by name.
struct NamedCommand {
  std::string_view Name;
  std::string_view Help;
  CommandFn Command;
};
std::span<const NamedCommand> NamedCommands();
const NamedCommand* FindNamedCommand(std::string_view name);

}  // namespace vesk
