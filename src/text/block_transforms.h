#pragma once
// Changing characters in place without moving text: case and keyboard layout
// of a block or the word at the cursor, filling a box with one character, and
// the case of a single letter.

namespace vesk {

struct Editor;

enum class Conversion { LatinToCyrillic, CyrillicToLatin, Upcase, Downcase };

// Shift+F3..F6: the line block, else the box, else the word at the cursor.
void ConvertBlock(Editor& ed, Conversion conversion);
// Alt+F: asks for one key and fills the box with its character.
void FillBox(Editor& ed);
// The first letter of the word before the cursor becomes capital or small.
void WordStartCapital(Editor& ed);
void WordStartSmall(Editor& ed);
// Ctrl+F5, Ctrl+F6: the character at the cursor becomes capital or small.
void CursorCapital(Editor& ed);
void CursorSmall(Editor& ed);

}  // namespace vesk
