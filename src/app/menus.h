#pragma once
// Running the menu tree: F10 opens the main menu; items open submenus or run
// the commands their keys run.

#include <span>
#include <string_view>

#include "app/dispatch.h"
#include "app/menu_tree.h"

namespace vesk {

// F10, and the second way in for terminals that take F10 for themselves: a key every
// terminal sends as it is and none keeps.
inline constexpr std::string_view kSecondMenuKey = "Ctrl+O";
Continuation MainMenu(Editor& ed);

// The command a menu item runs in a build: the dispatch row of its key, or
// its named command; nullptr when there is none (yet) and for submenus.
CommandFn MenuItemCommand(Build build, const MenuItem& item);

std::span<const NamedCommand> MenuNamedCommands();

}  // namespace vesk
