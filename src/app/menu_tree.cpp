// The menu tree as data. Items name the key whose command they run, so a
// menu choice and its key can never drift apart; the runner is menus.cpp.

#include "app/menu_tree.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/menus.h"
#include "input/abbreviations.h"
#include "input/key_macros.h"
#include "text/paragraph.h"

namespace vesk {

namespace {

using K = MenuItem::Kind;

// Marks a key name in a shortcut row on both sides.
constexpr char kKeyMark = '`';

// An item that opens menu id; every other field keeps its default, so Target stays empty and the
// continuation rule is Own.
constexpr MenuItem Sub(MenuId id) { return {.What = K::Submenu, .Submenu = id}; }
// An item that runs whatever command the dispatch table gives the key named name in the current
// build; a name with no event or no row there leaves the item without a command, and RunItem then
// shows the no-command message.
constexpr MenuItem Key(std::string_view name, MenuThen then = MenuThen::Own) {
  return {.What = K::Key, .Target = name, .Then = then};
}
// The command of the key, with CurrentKey set to that key's event first.
constexpr MenuItem AsKey(std::string_view name) {
  // Like Key, but RunItem first replaces CurrentKey with this key's event, for commands that read
  // CurrentKey; otherwise CurrentKey still holds the key that chose the menu item.
  return {.What = K::Key, .Target = name, .SetKey = true};
}
// The command of the key, with the shift byte of CurrentKey set first.
constexpr MenuItem Shifted(std::string_view name, int shift) {
  // The command is still found through the key name; only bits 16 to 23 of CurrentKey change.
  // Example: Shifted("Shift+F9", 3) with CurrentKey 0x12345678 runs the Shift+F9 command with
  // CurrentKey 0x12035678.
  return {.What = K::Key, .Target = name, .Shift = shift};
}
// An item for a command without a key of its own, found by name through FindNamedCommand.
constexpr MenuItem Named(std::string_view name, MenuThen then = MenuThen::Own) {
  return {.What = K::Named, .Target = name, .Then = then};
}

// Item n of a menu's title row runs Entries[n-1], so entries must stay in the order of the "|"
// items. Here Colors runs the Ctrl+F10 command and then reopens the main menu with that item
// highlighted.
constexpr MenuItem kMain[] = {
    Sub(MenuId::File),
    Sub(MenuId::Text),
    Sub(MenuId::Service),
    Key("Ctrl+F10", MenuThen::Reopen),
    Key("F1"),
    Named("KeyInfoScreen"),
    Named("QuitEditor"),
};
// Six entries for the six items Write, Write to other, Write block, Get file, Un-get and Edit
// other.
constexpr MenuItem kFile[] = {Key("F2"),       Key("Ctrl+F2"), Key("Shift+F2"),
                              Key("Shift+F1"), Key("Ctrl+F1"), Key("Ctrl+F4")};
// Items 1 to 7 open submenus; item 8, Get back, runs the Ctrl+F3 command.
constexpr MenuItem kText[] = {Sub(MenuId::Block),  Sub(MenuId::Find), Sub(MenuId::Cursor),
                              Sub(MenuId::Screen), Sub(MenuId::Line), Sub(MenuId::Delete),
                              Sub(MenuId::Format), Key("Ctrl+F3")};
// Count block and Drawing redraw whatever their commands return.
constexpr MenuItem kService[] = {
    Sub(MenuId::Macros), Sub(MenuId::Buffer),
    Sub(MenuId::Extend), Key("Alt+Q", MenuThen::Redraw),
    Key("F11"),          Named("DrawingMode", MenuThen::Redraw),
};
// Both entries run MacroKey after asking for a key on the message row; which macro they act on
// comes only from the key pressed at that prompt.
constexpr MenuItem kMacros[] = {
    {.What = K::Named, .Target = "MacroKey", .AskKey = true},
    {.What = K::Named, .Target = "MacroKey", .AskKey = true},
    Named("MacrosOn"),
    Named("MacrosOff"),
    Named("ReadKeyDefinitions", MenuThen::KeepScreen),
    Named("WriteKeyDefinitions", MenuThen::KeepScreen),
};
// Item 1 runs the Shift+F9 command with the shift byte of CurrentKey set to 3 first.
constexpr MenuItem kBuffer[] = {Shifted("Shift+F9", 3), Key("F9"), Key("Esc-F9", MenuThen::Redraw),
                                Key("Ctrl+F9", MenuThen::Redraw)};
// Item 2 rereads shorts.vsk through the ReadShorts named command, then redraws.
constexpr MenuItem kExtend[] = {Key("\\"), Named("ReadShorts", MenuThen::Redraw)};
// Indent and Unindent set CurrentKey to the Alt+Ins and Alt+Del events before their commands run;
// the Alt+G command also appears in the Delete menu.
constexpr MenuItem kBlock[] = {
    Key("Alt+L"),     Sub(MenuId::Boxes), Sub(MenuId::CopyBlock),  Key("Alt+M"), Key("Alt+G"),
    AsKey("Alt+Ins"), AsKey("Alt+Del"),   Sub(MenuId::MoreBlocks), Key("Alt+U")};
// Upcase and downcase run with CurrentKey set to the Shift+F5 or Shift+F6 event.
constexpr MenuItem kMoreBlocks[] = {AsKey("Shift+F5"), AsKey("Shift+F6"), Key("Alt+F"),
                                    Key("Alt+/")};
// Item 5 runs no editing command: BoxShiftHint only shows a message.
constexpr MenuItem kBoxes[] = {Key("Alt+B"), Key("Alt+V"), Key("Alt+E"), Key("Alt+N"),
                               Named("BoxShiftHint")};
// Items 1 and 2 set CurrentKey to their own key's event before the command.
constexpr MenuItem kCopyBlock[] = {AsKey("Alt+C"), AsKey("Alt+K"), Key("Ctrl+C"), Key("Ctrl+V")};
// Item 4, Upward, runs the F7 command with shift byte 4 in CurrentKey.
constexpr MenuItem kFind[] = {Key("F7"),        Key("Shift+F7"), Key("Ctrl+Enter"),
                              Shifted("F7", 4), Key("F6"),       Sub(MenuId::ChangeByFile)};
// Both items run the Ctrl+Shift+F8 command; the second sets shift byte 3 first.
constexpr MenuItem kChangeByFile[] = {Key("Ctrl+Shift+F8"), Shifted("Ctrl+Shift+F8", 3)};
// Items 3 and 4 are the named ScreenTop and ScreenBottom moves.
constexpr MenuItem kCursor[] = {
    Key("Ctrl+Left"), Key("Ctrl+Right"), Named("ScreenTop"), Named("ScreenBottom"),
    Key("Alt+Up"),    Key("Alt+Down"),   Key("F5")};
// The Find, Screen and Format menus are the only ones with a non-zero opening rule (OpenWhen,
// OpenWith): 6 and 6, 44 and 6, 3 and 3.
constexpr MenuItem kScreen[] = {Key("Ctrl+Home"), Key("Ctrl+End"),  Key("F4"),
                                Key("Ctrl+PgUp"), Key("Ctrl+PgDn"), Sub(MenuId::Point)};
constexpr MenuItem kLine[] = {
    Key("F3"),    Key("F8"),   Key("Alt+S"), Key("Alt+J"), Sub(MenuId::RestoreLine),
    Key("Alt+D"), Key("Alt+P")};
// Three ways to restore a line, each the command of its key.
constexpr MenuItem kRestoreLine[] = {Key("Shift+F10"), Key("Alt+R"), Key("Alt+BackSpace")};
constexpr MenuItem kDelete[] = {Key("Ctrl+Y"), Key("Alt+W"), Key("Ctrl+BackSpace"), Key("Ctrl+K"),
                                Key("Alt+G")};
// Item 4 expands tabs and then redraws.
constexpr MenuItem kFormat[] = {Key("Alt+A"), Key("Shift+Enter"), Sub(MenuId::FormatParagraph),
                                Named("ExpandTabs", MenuThen::Redraw)};
// Item 3 runs no command: MainMenu asks for the line length itself and then shows this menu again
// with item 1 highlighted.
constexpr MenuItem kFormatParagraph[] = {
    Key("Ctrl+Shift+F"), Named("FormatUnjustified"), {.What = K::LineLength}};
// Items 1 to 4 open the small menus below; items 5 and 6 run Alt+- and Alt+=, and item 7 runs
// Ctrl+F12 and then redraws.
constexpr MenuItem kPoint[] = {Sub(MenuId::PointLineAs),
                               Sub(MenuId::GoToPointedLine),
                               Sub(MenuId::PointPositionAs),
                               Sub(MenuId::GoToPointedPosition),
                               Key("Alt+-"),
                               Key("Alt+="),
                               Key("Ctrl+F12", MenuThen::Redraw)};
// The three Alt+digit keys that point lines; the menus below hold the keys that go to pointed
// lines and positions.
constexpr MenuItem kPointLineAs[] = {Key("Alt+1"), Key("Alt+2"), Key("Alt+3")};
constexpr MenuItem kGoToPointedLine[] = {Key("Alt+4"), Key("Alt+5"), Key("Alt+6")};
constexpr MenuItem kPointPositionAs[] = {Key("Alt+7"), Key("Alt+8")};
constexpr MenuItem kGoToPointedPosition[] = {Key("Alt+9"), Key("Alt+0")};

// In the order of MenuId.
const Menu kMenus[] = {
    {" Main menu:|1 File |2 Text |3 Service |4 Colors | 5 Help |6 Keystrokes|7 Quit |",
     "   Short:  |                              `^F10`   `F1`=`Alt+H`   {Alt^Tab}    `Esc`", 1,
     MenuId::Main, 0, 0, 0, kMain},
    {" File |1 Write |2 Write to other|3 Write block|4 Get file|5 Un-get|6 Edit other|",
     " Short|   `F2`           `^F2`          `Shift+F2`    `Shift+F1`     `^F1`      `Ctrl+F4`", 2,
     MenuId::Main, 1, 0, 0, kFile},
    {" Text: |1 Blocks|2 Find|3 Cursor|4 Screen|5 Line|6 Delete|7 Format|8 Get back|", "", 2,
     MenuId::Main, 2, 0, 0, kText},
    {" Service:|1 Macros |2 Buffer |3 Extend |4 Count block |5 Re-coding |6 Drawing |",
     "  Short: |                                    `^Q`            `F11`       (on/off)", 2,
     MenuId::Main, 3, 0, 0, kService},
    {" Macros|1 Take word |2 Play word|3 Macros on|4 Off |5 Re-read from file|6 Write|",
     " Short | Esc-Alt+key    Esc-key", 1, MenuId::Service, 1, 0, 0, kMacros},
    {" Buffer:|1 Begin forming buffer|2 Play buffer|3 Write to file|4 Read from file|",
     " Short: |      `Shift+F9`              `F9`            `Esc-F9`            `^F9`", 1,
     MenuId::Service, 2, 0, 0, kBuffer},
    {" Extend|1 Extend line/word|2 Re-read shorts.vsk|",
     " Short |         `\\`               `Esc-blank`", 1, MenuId::Service, 3, 0, 0, kExtend},
    {" Block|1 Lines|2 Box|3 Copy|4 Move|5 Delete|6 Indent|7 Unindent|8 More|9 Unmark|",
     " Short|`Alt+L`,Sh+arrows up/dn  `Alt+M`  `Alt+G`     `^Ins`      `^Del`          "
     "`Alt+U`=`Esc`",
     1, MenuId::Text, 1, 0, 0, kBlock},
    {" More blocks:|1 Upcase all|2 Downcase all|3 Fill with character|4 Where block?|",
     "    Short:   |   `Shift+F5`      `Shift+F6`             `Alt+F`           `Alt+?`(/)", 2,
     MenuId::Block, 8, 0, 0, kMoreBlocks},
    {" Boxes: |1 Any corner| 2 Word  |3 To the end of line|4 All line as box|5 Shift|",
     " Short: |  `Alt+B`    `Alt+V`=X,Sh^><   `Alt+E`=`Shift+End`         `Alt+N`      Shift><", 2,
     MenuId::Block, 2, 0, 0, kBoxes},
    {" Copy block: | 1 Unmarking | 2 Mark remains | 3 To buffer | 3 From buffer |",
     "    Short:   |     `Alt+C`          `Alt+K`          `^C`,`^X`            `^V`", 2,
     MenuId::Block, 3, 0, 0, kCopyBlock},
    {"Find |1 Case-insensitive|2 Sensitive|3 Next |4 Upward|5 Change|6 Change by file|",
     "Short|         `F7`         `Shift+F7`   `^+Enter`    `^F7`       `F6`", 1, MenuId::Text, 2,
     6, 6, kFind},
    {" Change by file |1 Odd to even (1 to 2) |2 Even to odd (2 to 1) |",
     "     Short      |     `Ctrl+Shift+F8`", 2, MenuId::Find, 6, 0, 0, kChangeByFile},
    {" Cursor|1 Word<|2 Word>|3 Scr.top|4 Scr.bottom|5 5 lines ^|6 5 _|7 CurrL-to top|",
     " Short | `Alt+<`   `Alt+>`     `^Tab`       `^Tab`        Alt+up   Alt+dn       `F5`", 1,
     MenuId::Text, 3, 0, 0, kCursor},
    {" Screen|1 File top screen|2 File bottom|3 Line by #|4 Line ^ |5 Line _ |6 Point|",
     " Short |      `^+Home`          `^+End`          `F4`       `^PgUp`     `^PgDn`", 1,
     MenuId::Text, 4, 44, 6, kScreen},
    {" Line:|1 Add empty |2 Duplicate |3 Split |4 Join |5 Restore |6 Undo |7 Redo |",
     " Short|      `F3`           `F8`       `Alt+S`   `Alt+J`              `Alt+D`   `Alt+P`", 1,
     MenuId::Text, 5, 0, 0, kLine},
    {" Restore line|1 Like before entering |2 Next changed line|3 Cancel last change |",
     "     Short   |       `Shift+F10`                `Alt+R`           `Alt+BackSpace`", 2,
     MenuId::Line, 5, 0, 0, kRestoreLine},
    {" Delete: |1 Line |2 Word |3 Word to left |4 To end of line |5 Block |",
     "  Short: | `Ctrl+Y`  `Alt+W`    `Ctrl+BkSpace`        `Ctrl+K`        `Alt+G`", 1,
     MenuId::Text, 6, 0, 0, kDelete},
    {" Format|1 Justify to cursor|2 Toggle length limitation|3 Format $ |4 Extend #9|",
     " Short |        `Alt+A`             `Shift+Enter`(Ins)", 1, MenuId::Text, 7, 3, 3, kFormat},
    {" Format paragraph:|1 Right justify |2 No justify |3 Line length for format |",
     "      Short:      |  `Ctrl+Shift+F`       `Ctrl+F`", 2, MenuId::Format, 3, 0, 0,
     kFormatParagraph},
    {" Point|1 Line|2 To line|3 Position|4 To position|5 Column|6 To column|7 For F12|",
     " Short|                                           Alt+\"-\"    Alt+\"=\"     `^F12`", 2,
     MenuId::Screen, 6, 0, 0, kPoint},
    {" Point line as: |  1  |  2  |  3  |", "     Short:     |`Alt+1` `Alt+2` `Alt+3`", 1,
     MenuId::Point, 1, 0, 0, kPointLineAs},
    {" Go to pointed line: |  1  |  2  |  3  |", "       Short:        |`Alt+4` `Alt+5` `Alt+6`", 1,
     MenuId::Point, 2, 0, 0, kGoToPointedLine},
    {" Point position as: |  1  |  2  |", "       Short:       |`Alt+7` `Alt+8`", 1, MenuId::Point,
     3, 0, 0, kPointPositionAs},
    {" Go to pointed position: |  1  |  2  |", "          Short:         |`Alt+9` `Alt+0`", 1,
     MenuId::Point, 4, 0, 0, kGoToPointedPosition},
};
// A missing or extra menu fails to compile, but the count is the only check: a menu out of MenuId
// order would still be shown for the wrong id.
static_assert(std::size(kMenus) == static_cast<size_t>(MenuId::Count));

}  // namespace

// Indexes kMenus by the id's value; MenuId::Count is no menu.
const Menu& GetMenu(MenuId id) { return kMenus[static_cast<size_t>(id)]; }

// Drops every backtick. Example: "`F2`   `^F2`" becomes "F2   ^F2"; each marked key moves the text
// after it two columns left.
std::string ShortcutText(const Menu& menu) {
  std::string text;
  for (char c : menu.Shortcuts)
    if (c != kKeyMark) text += c;
  return text;
}

// Takes marks in pairs. Example: " Short|`Alt+1` `Alt+2`" gives {"Alt+1", "Alt+2"}; an unpaired
// last mark is ignored. The views point into the menu's own row.
std::vector<std::string_view> ShortcutKeys(const Menu& menu) {
  std::vector<std::string_view> keys;
  std::string_view row = menu.Shortcuts;
  for (size_t open = row.find(kKeyMark); open != std::string_view::npos;) {
    const size_t close = row.find(kKeyMark, open + 1);
    // An opening mark with no closing one ends the scan.
    if (close == std::string_view::npos) break;
    keys.push_back(row.substr(open + 1, close - open - 1));
    // The search goes on after the closing mark, so that mark is never taken as the next opening
    // one.
    open = row.find(kKeyMark, close + 1);
  }
  return keys;
}

// Only set 1 gives kQuestionColours; any other number, 2 included, gives the fixed attributes.
MenuColours ColourSet(int set) {
  return set == 1 ? kQuestionColours : MenuColours{79, 110, 28, 95};
}

namespace {

// Commands of the other subsystems that menus reach without a key of their own.
const NamedCommand kSubsystemNamed[] = {
    {"FormatUnjustified", "Format the paragraph, not justified", FormatNoJustify},
    {"ExpandTabs", "Expand the TAB characters", ExpandTabsCommand},
    {"ReadShorts", "Read shorts.vsk again", RereadShorts},
    {"MacroKey", "Play or define the macro of the key just pressed", MacroKey},
    {"ReadKeyDefinitions", "Read the key macros from keydef.vsk", ReadKeyDefCommand},
    {"WriteKeyDefinitions", "Write the key macros to keydef.vsk", WriteKeyDefCommand},
};

}  // namespace

// Built once, on the first call: menus.cpp's commands first, then the other subsystems'. The span
// refers to that static vector and stays valid for the whole run.
std::span<const NamedCommand> NamedCommands() {
  static const std::vector<NamedCommand> all = [] {
    std::vector<NamedCommand> named;
    for (const NamedCommand& c : MenuNamedCommands()) named.push_back(c);
    for (const NamedCommand& c : kSubsystemNamed) named.push_back(c);
    return named;
  }();
  return all;
}

// A linear search by exact name; the first match wins, so a name repeated in kSubsystemNamed is
// never found. An unknown name gives nullptr.
const NamedCommand* FindNamedCommand(std::string_view name) {
  for (const NamedCommand& c : NamedCommands())
    if (c.Name == name) return &c;
  return nullptr;
}

}  // namespace vesk
