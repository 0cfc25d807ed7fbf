// Walking the menus with the keys a user presses: items run what their keys
// run, Esc climbs back with the right item highlighted, answers close them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_tree.h"
#include "core/editor.h"
#include "platform/console.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

// Added to a menu colour to give the attribute the tests expect on the highlighted item, as in
// colours.Selected + kBlink.
constexpr uint8_t kBlink = 128;

// The attribute of the first character of item k of the bar on row 1.
uint8_t ItemAttr(Session& s, MenuId id, int k) {
  // Item k starts right after the k-th '|' of the bar string, so its first character sits at
  // 0-based index bar + 1, which is console column bar + 2; for "Main menu:|File" and k = 1, bar
  // is 10 and the 'F' is in column 12.
  std::string_view items = GetMenu(id).Items;
  size_t bar = 0;
  // The first search starts at index 0 and each later one just past the previous '|', so the same
  // bar is never found twice.
  for (int n = 0; n < k; ++n) bar = items.find('|', n == 0 ? 0 : bar + 1);
  return s.Attr(1, static_cast<int>(bar) + 2);
}

// The digits that open a menu from the main menu.
std::string PathTo(MenuId id) {
  // Built from the target menu up to the main menu, each step putting its ParentItem in front, so
  // the digits come out top-down; Delete (item 6 of Text, item 2 of Main) gives " 2 6", as typed
  // after F10 in the Esc test.
  std::string path;
  while (id != MenuId::Main) {
    const Menu& m = GetMenu(id);
    path = " " + std::to_string(m.ParentItem) + path;
    id = m.Parent;
  }
  return path;
}

TEST(Menus, EveryMenuShowsItsRowsInItsColours) {
  for (Build build : {Build::A, Build::B}) {
    for (int m = 0; m < static_cast<int>(MenuId::Count); ++m) {
      const MenuId id = static_cast<MenuId>(m);
      const Menu& menu = GetMenu(id);
      SCOPED_TRACE(std::string(menu.Items) + (build == Build::A ? " A" : " B"));
      // A width of 132 leaves room for the longest bar and shortcut row that the menu tree test
      // allows.
      Session s({.Variant = build, .Width = 132, .Text = "one\n"});
      s.Keys("F10" + PathTo(id));
      const MenuColours colours = ColourSet(menu.ColourSet);
      EXPECT_EQ(s.RowBytes(1).substr(0, menu.Items.size()), menu.Items);
      EXPECT_EQ(s.Attr(1, 1), colours.Title);
      // On opening, item 1 of every menu is the highlighted one.
      EXPECT_EQ(ItemAttr(s, id, 1), colours.Selected + kBlink);
      // Only menus that have shortcuts draw the second row, so it is checked only for them.
      if (!menu.Shortcuts.empty()) {
        const std::string shortcuts = ShortcutText(menu);
        EXPECT_EQ(s.RowBytes(2).substr(0, shortcuts.size()), shortcuts);
        EXPECT_EQ(s.Attr(2, 1), colours.Shortcut);
      }
    }
  }
}

TEST(Menus, EscClimbsBackWithTheOpeningItemHighlighted) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s({.Variant = build, .Text = "one\n"});
    // Opens the Delete menu: item 2 of the main menu, then item 6 of Text.
    s.Keys("F10 2 6");
    EXPECT_NE(s.RowText(1).find("Delete:"), std::string::npos) << s.RowText(1);
    s.Keys("Esc");
    EXPECT_NE(s.RowText(1).find("Text:"), std::string::npos);
    // Climbing back from Delete highlights item 6, the one that opened it, while item 1 keeps the
    // plain colour.
    EXPECT_EQ(ItemAttr(s, MenuId::Text, 6), 28 + kBlink);
    EXPECT_EQ(ItemAttr(s, MenuId::Text, 1), 95);
    s.Keys("Esc");
    EXPECT_NE(s.RowText(1).find("Main menu:"), std::string::npos);
    EXPECT_EQ(ItemAttr(s, MenuId::Main, 2), 95 + kBlink);
    // The last Esc closes the main menu without ending the editor, so the typed x goes into the
    // text.
    s.Keys("Esc");
    s.Type("x");
    EXPECT_EQ(s.Lines(), (Lines{"xone"}));
    EXPECT_FALSE(s.Ended());
  }
}

// Ctrl+O is the way into the menus where the terminal takes F10 for itself.
TEST(Menus, CtrlOOpensTheMainMenuAsF10Does) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s({.Variant = build, .Text = "one\n"});
    s.Keys("Ctrl+O");
    EXPECT_NE(s.RowText(1).find("Main menu:"), std::string::npos) << s.RowText(1);
    s.Keys("Esc");
    s.Type("x");
    EXPECT_EQ(s.Lines(), (Lines{"xone"}));
  }
}

TEST(Menus, ItemsRunTheCommandsOfTheirKeys) {
  struct Case {
    const char* Keys;
    Lines Want;
    int Line;
    int Column;
  };
  // Each path must leave the same lines and cursor as the key named in its comment, on a 40 by 8
  // screen over three lines of text.
  const Case cases[] = {
      {"F10 2 5 2", {"one", "one", "two", "three"}, 2, 1},     // Line: duplicate (F8)
      {"F10 2 5 1", {"one", "", "two", "three"}, 2, 1},        // Line: add empty (F3)
      {"F10 2 6 1", {"two", "three"}, 1, 1},                   // Delete: line (Ctrl+Y)
      {"F10 2 6 4", {"", "two", "three"}, 1, 1},               // Delete: to end (Ctrl+K)
      {"F10 2 3 2", {"one", "two", "three"}, 1, 4},            // Cursor: word right
      {"F10 2 3 4", {"one", "two", "three"}, 3, 1},            // Cursor: screen bottom
      {"Down Down F10 2 3 3", {"one", "two", "three"}, 1, 1},  // Cursor: screen top
      {"F10 2 5 5 3", {"one", "two", "three"}, 1, 1},          // Restore: cancel last change
      {"F10 1 1", {"one", "two", "three"}, 1, 1},              // File: write
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Keys) + (build == Build::A ? " A" : " B"));
      Session s({.Variant = build, .Width = 40, .Height = 8, .Text = "one\ntwo\nthree\n"});
      s.Keys(c.Keys);
      EXPECT_EQ(s.Lines(), c.Want);
      EXPECT_EQ(s.Line(), c.Line);
      EXPECT_EQ(s.Column(), c.Column);
      // A '|' left on row 1 would mean a menu bar is still drawn.
      EXPECT_EQ(s.RowText(1).find("|"), std::string::npos) << "a menu is still open";
    }
  }
}

// A menu path and the keys it stands for leave the same text, cursor and marks.
TEST(Menus, BlockItemsDoWhatTheirKeysDo) {
  struct Case {
    const char* Menu;
    const char* Keys;
  };
  // Cases that begin with Alt+L mark a line block first, so the item under test has a block to act
  // on.
  const Case cases[] = {
      {"F10 2 1 1", "Alt+L"},
      {"Alt+L F10 2 1 6", "Alt+L Alt+Ins"},
      {"Alt+L F10 2 1 7", "Alt+L Alt+Del"},
      {"Alt+L F10 2 1 8 1", "Alt+L Shift+F5"},
      {"Alt+L F10 2 1 8 2", "Alt+L Shift+F6"},
      {"Alt+L Down F10 2 1 3 1", "Alt+L Down Alt+C"},
      {"Alt+L Down F10 2 1 3 2", "Alt+L Down Alt+K"},
      {"Alt+L Down F10 2 1 4", "Alt+L Down Alt+M"},
      {"Alt+L F10 2 1 9", "Alt+L Alt+U"},
      {"F10 2 1 2 1", "Alt+B"},
      {"F10 2 1 2 4", "Alt+N"},
  };
  // Compares the cursor and both block kinds' bounds, so a menu item that moved the cursor or the
  // marks differently from its key would show.
  auto state = [](Session& s) {
    const BlockState& b = s.Ed().Blocks;
    return std::vector<int>{s.Line(),       s.Column(),    b.LineBlockFirst, b.LineBlockLast,
                            b.BoxFirstLine, b.BoxLastLine, b.BoxFirstColumn, b.BoxLastColumn};
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Menu) + (build == Build::A ? " A" : " B"));
      // Two fresh sessions with the same text, one driven by the menu path and one by the keys.
      Session menu({.Variant = build, .Text = "  One two\nThree\nfour\n"});
      Session keys({.Variant = build, .Text = "  One two\nThree\nfour\n"});
      menu.Keys(c.Menu);
      keys.Keys(c.Keys);
      EXPECT_EQ(menu.Lines(), keys.Lines());
      EXPECT_EQ(state(menu), state(keys));
    }
  }
}

TEST(Menus, BookmarksThroughThePointMenus) {
  Session s({.Text = "one\ntwo\nthree\n"});
  s.Keys("Down F10 2 4 6 1 2");       // point line 2 here
  s.Keys("Down Down F10 2 4 6 2 2");  // go to pointed line 2
  EXPECT_EQ(s.Line(), 2);
  // Esc from the point menu returns to Screen with item 6 highlighted.
  s.Keys("F10 2 4 6 Esc");
  EXPECT_NE(s.RowText(1).find("Screen"), std::string::npos);
  EXPECT_EQ(ItemAttr(s, MenuId::Screen, 6), 95 + kBlink);
}

TEST(Menus, DrawingItemSwitchesOnlyTheFirstProgram) {
  for (Build build : {Build::A, Build::B}) {
    Session s({.Variant = build, .Text = "\n"});
    // Item 6 of main menu item 3 switches drawing on in build A only; in build B the typed digit
    // stays a plain '7'.
    s.Keys("F10 3 6");
    EXPECT_EQ(s.Ed().Typing.DrawingMode, build == Build::A);
    s.Type("7");
    EXPECT_EQ(s.Lines(), (Lines{build == Build::A ? "\x82" : "7"}));
  }
}

TEST(Menus, LineLengthIsAskedAgainUntilItFits) {
  Session s({.Text = "one\n"});
  // Opens the line length prompt; none of x, 1 and 255 is taken, so the prompt still stands on row
  // 2 after the third Enter.
  s.Keys("F10 2 7 3 3");
  s.Type("x");
  s.Keys("Enter");
  s.Type("1");
  s.Keys("Enter");
  s.Type("255");
  s.Keys("Enter");
  EXPECT_EQ(s.RowText(2).find(" How many columns per line? "), 0u) << s.RowText(2);
  s.Type("60");
  s.Keys("Enter");
  EXPECT_EQ(s.Ed().Text.RightMargin, 60);
  // The paragraph menu is open again with its first item.
  EXPECT_NE(s.RowText(1).find("Format paragraph:"), std::string::npos);
  // After a length is taken, the paragraph menu opens again with item 1 highlighted, and Esc
  // climbs to Format with item 3 highlighted.
  EXPECT_EQ(ItemAttr(s, MenuId::FormatParagraph, 1), 28 + kBlink);
  s.Keys("Esc");
  EXPECT_EQ(ItemAttr(s, MenuId::Format, 3), 95 + kBlink);
  s.Keys("Esc Esc Esc");
  // Opening the prompt again and leaving it with Esc keeps the margin at 60.
  s.Keys("F10 2 7 3 3 Esc");  // Esc leaves the length as it was
  EXPECT_EQ(s.Ed().Text.RightMargin, 60);
}

TEST(Menus, MacrosOnAndOff) {
  Session s({.Text = "\n"});
  // Item 4 turns macros off and item 3 turns them on again.
  s.Keys("F10 3 1 4");
  EXPECT_FALSE(s.Ed().Macros.MacrosOn);
  s.Keys("F10 3 1 3");
  EXPECT_TRUE(s.Ed().Macros.MacrosOn);
}

TEST(Menus, QuitEndsWithoutTheBlockCheckOfEsc) {
  Session s({.Text = "one\n"});
  // Main menu item 7 ends at once; the text was never changed, so no save question stops it.
  s.Keys("Alt+U F10 7");  // nothing changed: no question
  EXPECT_TRUE(s.Ended());
}

TEST(Menus, TheNullAnswerClosesEveryMenuAtOnce) {
  Session s({.Text = "one\n"});
  // Ctrl+Space given inside the nested Line menu closes every menu in one step and leaves the text
  // as it was.
  s.Keys("F10 2 5 Ctrl+Space");
  EXPECT_EQ(s.RowText(1).find("|"), std::string::npos);
  EXPECT_EQ(s.Lines(), (Lines{"one"}));
}

}  // namespace
}  // namespace vesk
