// The menu tree as data: every item of every menu reaches a submenu or a
// command in both programs, and Esc climbs back to the item that opened a menu.

#include "app/menu_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/menus.h"
#include "base/key_names.h"

namespace vesk {
namespace {

// Menu items whose command comes from a part of the editor that is not here
// yet, by the key or command name they run. Remove an entry when its command
// arrives; the test fails for an entry that is no longer waiting.
const std::set<std::string_view> kWaiting = {};

std::string Label(MenuId id, size_t i) {
  return "menu " + std::to_string(static_cast<int>(id)) + " item " + std::to_string(i + 1);
}

int ItemCount(std::string_view items) {
  return static_cast<int>(std::count(items.begin(), items.end(), '|')) - 1;
}

TEST(MenuTree, EveryItemReachesASubmenuOrACommandInBothPrograms) {
  std::set<std::string_view> stillWaiting;
  for (int m = 0; m < static_cast<int>(MenuId::Count); ++m) {
    const MenuId id = static_cast<MenuId>(m);
    const Menu& menu = GetMenu(id);
    SCOPED_TRACE(std::string(menu.Items));
    EXPECT_EQ(ItemCount(menu.Items), static_cast<int>(menu.Entries.size()));
    EXPECT_LE(menu.Items.size(), 132u);
    EXPECT_LE(ShortcutText(menu).size(), 132u);
    EXPECT_EQ(std::count(menu.Shortcuts.begin(), menu.Shortcuts.end(), '`') % 2, 0)
        << "a key name marked on one side only";
    for (std::string_view key : ShortcutKeys(menu)) {
      for (Build build : {Build::A, Build::B}) {
        EXPECT_NE(KeyValue(build, key), kNoEvent) << "the shortcut row shows " << key;
      }
    }
    for (size_t i = 0; i < menu.Entries.size(); ++i) {
      const MenuItem& item = menu.Entries[i];
      SCOPED_TRACE(Label(id, i));
      if (item.What == MenuItem::Kind::Submenu || item.What == MenuItem::Kind::LineLength) continue;
      for (Build build : {Build::A, Build::B}) {
        if (item.What == MenuItem::Kind::Key) {
          EXPECT_NE(KeyValue(build, item.Target), kNoEvent) << item.Target << " is no key name";
        }
        if (MenuItemCommand(build, item) != nullptr) continue;
        EXPECT_TRUE(kWaiting.count(item.Target)) << item.Target << " runs no command";
        stillWaiting.insert(item.Target);
      }
    }
  }
  for (std::string_view w : kWaiting)
    EXPECT_TRUE(stillWaiting.count(w)) << w << " has its command now: take it off the list";
}

TEST(MenuTree, EscLeadsBackToTheItemThatOpenedTheMenu) {
  std::set<MenuId> opened;
  for (int m = 0; m < static_cast<int>(MenuId::Count); ++m) {
    const MenuId id = static_cast<MenuId>(m);
    const Menu& menu = GetMenu(id);
    for (size_t i = 0; i < menu.Entries.size(); ++i) {
      const MenuItem& item = menu.Entries[i];
      if (item.What != MenuItem::Kind::Submenu) continue;
      SCOPED_TRACE(Label(id, i));
      EXPECT_TRUE(opened.insert(item.Submenu).second) << "opened from two places";
      EXPECT_EQ(GetMenu(item.Submenu).Parent, id);
      EXPECT_EQ(GetMenu(item.Submenu).ParentItem, static_cast<int>(i + 1));
    }
  }
  // Every menu but the main menu is opened from exactly one item.
  EXPECT_EQ(opened.size(), static_cast<size_t>(MenuId::Count) - 1);
  EXPECT_FALSE(opened.count(MenuId::Main));
}

}  // namespace
}  // namespace vesk
