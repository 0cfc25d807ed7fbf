#pragma once
// The console seam: a buffer of cells (a text cell, base/text_cell.h, and an
// attribute byte) brought to the terminal on request, the cursor, and the raw key
// events of the keyboard layer. TerminalConsole drives a real terminal;
// tests use an in-memory console with scripted keys.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/line_string.h"
#include "base/text_cell.h"

namespace vesk {

// A screen cell: the text cell in the low 32 bits, the attribute (PC colours:
// foreground low, background high, blink bit 7) above them. A tail cell shows
// the further column of the wide character before it.
using Cell = uint64_t;
constexpr Cell MakeCell(int attribute, TextCell character) {
  return static_cast<Cell>(static_cast<uint8_t>(attribute)) << 32 | character;
}
constexpr uint8_t CellAttr(Cell c) { return static_cast<uint8_t>(c >> 32); }
constexpr TextCell CellChar(Cell c) { return static_cast<TextCell>(c); }
constexpr Cell WithAttr(Cell c, int attribute) { return MakeCell(attribute, CellChar(c)); }
constexpr Cell kBlankCell = MakeCell(0x07, ' ');
constexpr int kMaxScreenWidth = 132;
// The smallest screen the editor lays out; a smaller terminal shows part of it.
constexpr int kMinScreenWidth = 20;
constexpr int kMinScreenHeight = 4;

// Thrown by ReadRawKey and WaitForKey when no key can come any more: the
// terminal is gone (Signal 0) or the editor was told to end (SIGHUP, SIGTERM).
struct ConsoleClosed : std::runtime_error {
  explicit ConsoleClosed(int signal = 0)
      : std::runtime_error(signal ? "the editor was told to end" : "the terminal is gone"),
        Signal(signal) {}
  int Signal;
};

class Console {
 public:
  virtual ~Console() = default;

  // Screen size in cells. It changes only when the editor takes a new size
  // (TakeNewSize), never under a routine that is drawing.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The cell of row r, column c (both 1-based); cells are also addressed
  // linearly, so a text written past the right edge continues on the next row.
  Cell* Cells() { return cells_.data(); }
  const Cell* Cells() const { return cells_.data(); }
  int CellCount() const { return width_ * height_; }
  Cell& At(int row, int col) { return cells_[static_cast<size_t>((row - 1) * width_ + (col - 1))]; }
  Cell At(int row, int col) const {
    return cells_[static_cast<size_t>((row - 1) * width_ + (col - 1))];
  }

  // Brings the terminal up to date: only what changed, or everything when forced.
  virtual void FlushScreen(bool force) = 0;
  // Puts the terminal cursor on a cell (1-based); a place outside the screen hides it.
  virtual void PlaceCursor(int column, int row) = 0;
  // Every cell := a blank in attribute 07.
  void ClearScreen();

  // True when a raw key event is pending; never waits.
  virtual bool KeyPressed() = 0;
  // True when the next pending event belongs to the key press being read
  // (the rest of a burst), as opposed to a later key press already typed.
  virtual bool BurstPending() = 0;
  // Waits for the next raw key event.
  virtual uint32_t ReadRawKey() = 0;
  // Waits at most the given time for a key event; true when one is pending.
  virtual bool WaitForKey(int milliseconds) = 0;

  // The characters of the paste whose event was just read; false when none.
  virtual bool TakePaste(LineString& text) {
    if (pastes_.empty()) return false;
    text = pastes_.front();
    pastes_.erase(pastes_.begin());
    return true;
  }
  // Consoles without a terminal of their own queue pastes here (bytes as
  // KOI8-R characters).
  void QueuePaste(const LineString& text) { pastes_.push_back(text); }

  // Asks the terminal for mouse reports (or stops them); false when it has none to give,
  // and then no mouse event ever comes. The terminal is handed back without them.
  virtual bool SetMouseReports(bool /*on*/) { return false; }
  // Whether mouse events reach the reader: a reader with a use for them (the main loop, a
  // choice bar) switches this on while it waits; otherwise the mouse events waiting at the
  // front are dropped, never handed to a prompt or a question. Returns the old setting.
  virtual bool DeliverMouse(bool /*on*/) { return false; }

  // Shows whether typing inserts or overwrites, where the terminal can.
  virtual void SetCursorShape(bool /*insert*/) {}

  // Hands the terminal back in its original modes (before a child process)
  // and takes it again afterwards; Resume repaints everything.
  virtual void Suspend() {}
  virtual void Resume() {}

  // Plain line output and input, outside the cell model.
  virtual void WriteLine(const std::string& /*text*/) {}
  virtual std::string ReadLine() { return {}; }

  // --- Size changes of the terminal ---
  // True when the terminal asks for a size other than the cell buffer's. The
  // buffer keeps its size until the editor takes the new one, so a prompt or
  // a menu waiting for a key never finds its row shorter under it.
  bool SizeChanged() const { return wantWidth_ != width_ || wantHeight_ != height_; }
  // Gives the cell buffer the size asked for: cells keep their row and
  // column where they still fit, new cells are blank, and the next flush
  // repaints the whole terminal. Nothing happens without a change.
  void TakeNewSize();
  // Waits until a key event is pending or the terminal has changed size.
  // Consoles whose size never changes return at once: ReadRawKey waits.
  virtual void WaitForKeyOrSize() {}

 protected:
  void SetSize(int width, int height);
  // The terminal now has this size; the editor lays out at least
  // kMinScreenWidth x kMinScreenHeight and at most kMaxScreenWidth columns.
  void AskForSize(int width, int height);
  // The cell buffer has just taken a new size.
  virtual void SizeTaken() {}

 private:
  int width_ = 0;
  int height_ = 0;
  int wantWidth_ = 0;
  int wantHeight_ = 0;
  std::vector<Cell> cells_;
  std::vector<LineString> pastes_;
};

}  // namespace vesk
