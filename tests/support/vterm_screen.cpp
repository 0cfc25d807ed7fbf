/*
 * Wraps a libvterm terminal so a test can feed it the editor's output and read back cells, cursor
 * and modes. The constructor creates the terminal and its screen, then registers OnProp with this
 * object as the user pointer, so property changes land in the object's fields. Write pushes bytes
 * in and flushes damage, so reads that follow see the new state. TakeAnswers drains what the
 * emulator would send back to the program. CellAt turns one libvterm cell into a VtCell, and
 * RowText, Contains and Dump build on it row by row.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include "base/charset.h"

namespace vesk::test {

namespace {

// The result is -1 for the default colour of the layer chosen by foreground, the palette index for
// an indexed colour, and -2 for anything else.
int ColourIndex(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // direct colour: never sent by the editor
}

}  // namespace

VtermScreen::VtermScreen(int rows, int cols, bool utf8) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  // The table is built once and shared by every instance; only the user pointer passed below
  // differs, which is how OnProp finds the object to update.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return VtermScreen::OnProp(prop, value, user);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

// Keeps the four properties the tests query and ignores the rest; it returns 1 for every property.
int VtermScreen::OnProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  auto* v = static_cast<VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = v->boolean != 0;
      break;
    case VTERM_PROP_ALTSCREEN:
      self->altScreen_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursorShape_ = v->number;
      break;
    case VTERM_PROP_MOUSE:
      self->mouse_ = v->number;
      break;
    default:
      break;
  }
  return 1;
}

void VtermScreen::Write(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

// rows_ and cols_ change with the terminal, so RowText, Contains and Dump scan the new size.
void VtermScreen::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

std::string VtermScreen::TakeAnswers() {
  std::string out;
  char buf[256];
  // Reads in 256-byte chunks until the emulator has nothing left, so a long answer comes back
  // whole.
  for (size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

VtCell VtermScreen::CellAt(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  VtCell out;
  out.Width = cell.width;
  if (cell.chars[0] == static_cast<uint32_t>(-1)) {
    out.Width = 0;  // the second column of the wide character before it
  } else if (cell.chars[0] == 0) {
    out.Text = " ";
  } else {
    // Base character plus any combining ones, stopping at the first zero or at the cell's limit.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(out.Text, cell.chars[i]);
  }
  out.Fg = ColourIndex(cell.fg, true);
  out.Bg = ColourIndex(cell.bg, false);
  out.Bold = cell.attrs.bold;
  out.Blink = cell.attrs.blink;
  out.Reverse = cell.attrs.reverse;
  return out;
}

std::string VtermScreen::RowText(int row) const {
  std::string out;
  for (int col = 0; col < cols_; ++col) out += CellAt(row, col).Text;
  return out;
}

bool VtermScreen::Contains(std::string_view text) const {
  for (int row = 0; row < rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

std::string VtermScreen::Dump() const {
  std::string out;
  int cr = CursorRow();
  int cc = CursorCol();
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < cols_; ++col) {
      // The '^' goes before the cell's own text, so a shown cursor makes its row one character
      // longer; three cells "abc" with the cursor on column 1 give "a^bc|".
      if (cursorVisible_ && row == cr && col == cc) out += '^';
      out += CellAt(row, col).Text;
    }
    out += "|\n";
  }
  return out;
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VtermScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

// Pending answers are drained first so they don't mix with the key's bytes; in application mode
// the Up key sends ESC O A.
bool VtermScreen::CursorKeysApplication() {
  TakeAnswers();
  vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
  std::string up = TakeAnswers();
  return up == "\x1bOA";
}

// In numeric mode keypad 0 sends a plain "0"; any other bytes count as application mode.
bool VtermScreen::KeypadApplication() {
  TakeAnswers();
  vterm_keyboard_key(vt_, VTERM_KEY_KP_0, VTERM_MOD_NONE);
  return TakeAnswers() != "0";
}

}  // namespace vesk::test
