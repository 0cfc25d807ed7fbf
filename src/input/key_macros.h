#pragma once
// Word macros: texts bound to keys that no command takes while Alt is held
// (in build A: Esc and then the key), played by typing them; the key
// definitions file keydef.vsk ("<decimal key number> <text>" a line); the
// question at exit when macros were defined. Also the dispatch rows of the
// keystroke buffer, abbreviations and key macros.

#include <cstdint>
#include <span>
#include <string>

#include "base/continuation.h"
#include "base/line_string.h"

namespace vesk {

struct Editor;
struct DispatchRow;

// The rows of the keystroke buffer, the Space and "\" keys and the key macros.
std::span<const DispatchRow> MacroDispatchRows();

inline constexpr const char* kKeyDefFileName = "keydef.vsk";

// Modes of KeyDefFile.
enum KeyDefMode : int {
  kKeyDefRead = 0,    // asks for the name, reads
  kKeyDefWrite = 1,   // asks for the name, writes
  kKeyDefSilent = 2,  // reads keydef.vsk where it is found, without a word
};

// The macro key number of an event: its scan byte, or its character byte for
// a key in the function-key numbering; 0x80 more with the Russian layout on.
int MacroKeyNumber(const Editor& ed, uint32_t event);
// The key macro step for CurrentKey: plays its macro, or defines one.
Continuation MacroKey(Editor& ed);
void PlayMacro(Editor& ed, int k);
// Asks for the text ("Word for macro") and binds it to k.
void DefineMacro(Editor& ed, int k);
void BindMacro(Editor& ed, int k, const LineString& text);

void KeyDefFile(Editor& ed, int mode);
// A keydef.vsk line: false when its number field is not a plain decimal
// number followed by a blank.
bool ParseKeyDefLine(const LineString& line, int& k, LineString& text);
// The whole file as it is written: keys 1..255 in increasing order.
std::string KeyDefFileText(const Editor& ed);
// At exit and before a nested editor: offers to write the macros when some
// were defined since they were last written.
void SaveMacrosQuestion(Editor& ed);

// Menu commands: "Take word" and "Play word" (a key decides which), re-read
// and write keydef.vsk.
Continuation MacroForPressedKey(Editor& ed);
Continuation ReadKeyDefCommand(Editor& ed);
Continuation WriteKeyDefCommand(Editor& ed);

}  // namespace vesk
