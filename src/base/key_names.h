#pragma once
// Key names ("Ctrl+Q", "Shift+F7", "Esc-F9", "Alt+1", ...) and the KeyEvent
// each stands for in each build, plus the raw events the keyboard layer hands
// over so that ReadKey folds them to exactly that value.
//
// Spelling of the names:
//   - modifiers are "Ctrl+", "Alt+" and "Shift+" in any order ("Alt+Ctrl+Tab"
//     and "Ctrl+Alt+Tab" are the same key); with a modifier a letter names the
//     key, so "Alt+X" and "Alt+x" are the same;
//   - keys: a single character ("a", "\", "[", "-", "=", "/", "?"), Esc,
//     BackSpace (or BkSpace), Tab, Enter, Space, F1..F12, Home, Up, PgUp,
//     Left, Centre (keypad 5), Right, End, Down, PgDn, Ins, Del; Alt+"-" is
//     written Alt+-;
//   - the menus' shortcut rows write "Ctrl+" short, as "^" or "^+" ("^F10",
//     "^+Enter");
//   - "Esc-" followed by a key is Esc pressed and released, then the key; here
//     a letter is the character typed: "Esc-a" is Esc then a, "Esc-M" is Esc
//     then Shift+M. "Esc-blank" (or "Esc-Space") is Esc then Space;
//   - a name ending in "~2", "~3" is a further event of the same key: a
//     folded form (such as "Ctrl+Enter~2") that commands accept as well. No
//     physical key gives it, but RawBurstFor makes a burst that folds to it.
// A few names come from the menus' shortcut rows ("Ctrl+Tab", "Alt+<", "Alt+>",
// "Alt+?", "Alt+Tab"). Keys without a row in KeyNameTable still have an event (see
// KeyPressValue); KeyValue and RawBurstForName answer for them as the keyboard
// layer delivers them.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/variant.h"

namespace vesk {

constexpr uint32_t kNoEvent = 0xFFFFFFFFu;

// In place of a key name: no key in that build.
inline constexpr std::string_view kNoKey = "(none)";

struct KeyNameRow {
  std::string_view Name;
  uint32_t A;  // kNoEvent where build A has no such key
  uint32_t B;  // kNoEvent where build B has no such key
};

// Every named key of both builds.
std::span<const KeyNameRow> KeyNameTable();

// The event a key name stands for in a build; kNoEvent when there is none
// (a row of the table without a value for the build, or an unknown name).
uint32_t KeyValue(Build build, std::string_view name);

// A binding names its key once for both builds (key), and a second time only
// where build B's key differs (keyInB). The key in a build, and its event
// (kNoEvent for kNoKey).
constexpr std::string_view BoundKey(Build build, std::string_view key, std::string_view keyInB) {
  return build == Build::B && !keyInB.empty() ? keyInB : key;
}
uint32_t BoundKeyValue(Build build, std::string_view key, std::string_view keyInB);

// A key the code tests for by its name, its event in each build looked up
// once (construct it as a static).
class NamedKey {
 public:
  explicit NamedKey(std::string_view name)
      : a_(KeyValue(Build::A, name)), b_(KeyValue(Build::B, name)) {}
  uint32_t In(Build build) const { return build == Build::A ? a_ : b_; }

 private:
  uint32_t a_;
  uint32_t b_;
};

// Keys the code tests for by their names, a list for each build, their events
// looked up once (construct it as a static).
class NamedKeys {
 public:
  NamedKeys(std::initializer_list<std::string_view> a, std::initializer_list<std::string_view> b);
  bool Has(Build build, uint32_t event) const;

 private:
  std::vector<uint32_t> a_;
  std::vector<uint32_t> b_;
};

// The raw events (one key press, in order) that ReadKey of the build folds
// to value. Empty when no burst folds to it.
std::vector<uint32_t> RawBurstFor(Build build, uint32_t value);

// The one raw event that ReadKey of the build folds to value, where one does
// (true); the keyboard layer's way to RawBurstFor without allocating.
bool RawEventFor(Build build, uint32_t value, uint32_t& raw);

// The raw events of one key press named by a key name ("Ctrl+Q", "F7") or a
// single character ("a"; KOI8-R bytes included; a control character is the
// key the terminal sends it for, 0x7F being BackSpace). Empty for an unknown
// name or a key without a value in the build.
std::vector<uint32_t> RawBurstForName(Build build, std::string_view name);

// The raw event of a typed character byte (kind 0, with its PC scan code;
// KOI8-R letters carry the scan code of their key in the Russian layout).
uint32_t CharacterEvent(uint8_t c);

// One key press as the keyboard layer recognises it.
enum KeyModifier : int { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// Keys beyond the 256 character bytes. The low byte of a function or editing
// key is its code in the function-key numbering (F1 = 0x01, Home = 0x20).
constexpr int kKeyF1 = 0x101;  // .. kKeyF1 + 11 = F12
constexpr int kKeyHome = 0x120;
constexpr int kKeyUp = 0x121;
constexpr int kKeyPgUp = 0x122;
constexpr int kKeyLeft = 0x123;
constexpr int kKeyCentre = 0x124;
constexpr int kKeyRight = 0x125;
constexpr int kKeyEnd = 0x126;
constexpr int kKeyDown = 0x127;
constexpr int kKeyPgDn = 0x128;
constexpr int kKeyIns = 0x129;
constexpr int kKeyDel = 0x12A;
constexpr int kKeyEsc = 0x200;
constexpr int kKeyBackSpace = 0x201;
constexpr int kKeyTab = 0x202;
constexpr int kKeyEnter = 0x203;

struct KeyCombo {
  int Key = 0;            // a character byte (as typed) or one of the kKey values
  int Mods = 0;           // kMod bits
  bool AfterEsc = false;  // Esc was pressed and released before the key
  int Variant = 0;        // 0, or n of a "~n" name
  char32_t Char = 0;      // a typed character KOI8-R lacks (its event is CharEvent)
};

// Parses a key name; false when it is not one.
bool ParseKeyName(std::string_view name, KeyCombo& out);

// The key a terminal byte outside escape sequences stands for (0x11 is
// Ctrl+Q, 0x0D Enter, 0x7F BackSpace, 0x00 Ctrl+Space, "a" the character a).
KeyCombo KeyForByte(uint8_t b);

// True for a function or editing key (F1..F12, Home..Del).
constexpr bool IsFunctionKey(int key) {
  return (key >= kKeyF1 && key < kKeyF1 + 12) || (key >= kKeyHome && key <= kKeyDel);
}

// The event a key press gives in a build: the value of its row in
// KeyNameTable where it has one, otherwise the event the key has by the rules
// of the build.
// kNoEvent when build A must hand the key over as an escape sequence it does
// not know (a function or editing key with modifiers it has no value for).
uint32_t KeyPressValue(Build build, const KeyCombo& key);

// The escape sequence text after "Esc [" (xterm form) of a function or editing
// key with modifiers, e.g. "1;3S" for Alt+F4; empty for other keys.
std::string_view XtermSequenceText(const KeyCombo& key, char (&buffer)[16]);

// Appends the raw events of an escape sequence the keyboard layer does not
// know (seq: the bytes after Esc), as one burst: build A gives Esc and "["
// apart for the Esc "[" fold, otherwise the first byte comes as a
// scan-code-only key with Alt; the rest follow as characters.
void AppendUnknownSequence(Build build, std::string_view seq, std::vector<uint32_t>& out);

}  // namespace vesk
