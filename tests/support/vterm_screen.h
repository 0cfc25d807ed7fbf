#pragma once
// A terminal emulator (libvterm) as a test's eyes: bytes written by the
// editor go in, and the test reads back what a user would see, cell by cell,
// with the cursor and the modes the program left the terminal in.

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vesk::test {

struct VtCell {
  std::string Text;  // UTF-8; a blank for an empty cell, empty for a wide character's second column
  int Width = 1;     // columns its character takes: 2 for a wide one, 0 for its second column
  int Fg = -1;       // palette index; -1 the default colour
  int Bg = -1;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int cols, bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Write(std::string_view bytes);
  void Resize(int rows, int cols);
  // Bytes the emulator answers with (to device queries); a real terminal
  // sends them back to the program.
  std::string TakeAnswers();

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  VtCell CellAt(int row, int col) const;  // 0-based
  // A row's characters as UTF-8 (0-based), trailing blanks kept.
  std::string RowText(int row) const;
  bool Contains(std::string_view text) const;
  // Every row, each ending in "|", "^" before the cursor cell when it is shown.
  std::string Dump() const;

  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  int CursorShape() const { return cursorShape_; }
  // Mouse reports the program asked for (libvterm's VTERM_PROP_MOUSE_*: 0 none, 1 clicks,
  // 2 moves with a button held, 3 every move).
  int MouseReporting() const { return mouse_; }
  // Cursor keys and keypad in application mode (the keypad-transmit mode).
  bool CursorKeysApplication();
  bool KeypadApplication();

 private:
  static int OnProp(int prop, void* value, void* user);
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int cursorShape_ = 1;
  int mouse_ = 0;
};

}  // namespace vesk::test
