#pragma once
// The terminal output encoder: the bytes that bring a terminal from what it shows to a new
// picture of cells. Pure: the terminal comes in as plain data (TerminalCaps); it must not
// depend on terminfo, file descriptors, signals or the clock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace vesk {

enum class TerminalCharset { Utf8, Koi8, Ascii };

// The capabilities that take parameters, and what they take.
enum class ParamCap : uint8_t {
  Cup,    // row, column (0-based)
  Hpa,    // column
  Vpa,    // row
  Cuf,    // columns forward
  Cub,    // columns back
  Cud,    // rows down
  Cuu,    // rows up
  Csr,    // the scroll region's first and last row
  Indn,   // lines to scroll up
  Rin,    // lines to scroll down
  Rep,    // a character, how many times in all
  Ich,    // cells to insert
  Setaf,  // a colour in ANSI order (foreground)
  Setab,  // ... background
  Setf,   // a colour in PC order (foreground)
  Setb,   // ... background
  Count
};
constexpr size_t kParamCapCount = static_cast<size_t>(ParamCap::Count);

// What the encoder knows of a terminal, as plain data: looked up in terminfo by the session,
// or written out by a test.
struct TerminalCaps {
  // Capabilities without parameters, padding resolved; empty where the terminal has none.
  std::string Sgr0, Bold, Blink, Rev, Clear, El;
  std::string Cr, Cud1, Cuu1, Cub1, Ind, Ri;
  std::string Ich1, Smir, Rmir;  // inserting, for the bottom-right cell
  // The line-drawing set: on, off, and its map (pairs of a VT100 character and the
  // terminal's); left empty where the set does not work alongside UTF-8.
  std::string Smacs, Rmacs, Acsc;
  int Colors = 0;
  bool Am = false;    // automatic margins
  bool Xenl = false;  // the wrap after the last column waits for the next character
  bool Bce = false;   // erasing fills with the current background
  TerminalCharset Charset = TerminalCharset::Utf8;
  // The parameterised capabilities the terminal has, and how one is written out with its
  // values (b is 0 for those of one value). Called only for those it has.
  std::array<bool, kParamCapCount> Has{};
  std::function<void(std::string& out, ParamCap which, int a, int b)> Format;

  bool Can(ParamCap which) const { return Has[static_cast<size_t>(which)]; }
};

// Keeps its own model of the terminal: the cells it shows (unknown until drawn), the cursor
// and the pen. Every call appends to out what the terminal is to be sent; nothing is written.
class ScreenEncoder {
 public:
  explicit ScreenEncoder(TerminalCaps caps);

  const TerminalCaps& Caps() const { return caps_; }
  // How a cell byte goes out on this terminal: never a control byte.
  const std::string& Glyph(uint8_t b) const { return glyphs_[b]; }

  // The pictures' size (width cells a row) and the terminal's; what both share is drawn.
  // A new picture size forgets what the terminal shows.
  void SetPictureSize(int width, int height);
  void SetTerminalSize(int columns, int rows);

  // Nothing of the terminal is known any more.
  void Forget();
  // Something else wrote to the terminal: the cursor and the pen are not known.
  void ForgetCursor();
  // Nor the cells it shows (it may have scrolled).
  void ForgetCells();

  // Brings the terminal to picture (as many cells as SetPictureSize says): only what differs
  // from what it shows, or, with repaint, everything after clearing it.
  void Draw(std::string& out, const Cell* picture, bool repaint);
  // Moves the cursor to row, col (0-based, on the terminal) the shortest way.
  void MoveCursor(std::string& out, int row, int col);
  // Text (cell bytes) as plain lines from row, col in the blank's pen, and a new line; the
  // terminal scrolls at its last row. Outside the cell model: the cells keep what is known
  // of them unless the terminal scrolled. The row the cursor ends on, at column 0.
  int WriteLine(std::string& out, std::string_view text, int row, int col);

 private:
  // How an attribute looks on this terminal.
  struct Pen {
    int Fg = -1;  // terminal colour number; -1 the terminal's default
    int Bg = -1;
    bool Bold = false;
    bool Blink = false;
    bool Reverse = false;
    bool operator==(const Pen&) const = default;
  };

  void MakeGlyphs();
  void MapLineDrawing();
  Pen PenFor(uint8_t attribute) const;

  // Output building blocks; all append to out.
  void PutParam(std::string& out, ParamCap which, int a, int b = 0) const;
  void SetPen(std::string& out, const Pen& pen);
  void MoveTo(std::string& out, int row, int col);
  // A one-parameter capability with its value, formatted once and kept;
  // empty when the terminal lacks it.
  const std::string& Param1(ParamCap which, int n);
  const std::string& Jump(int row, int col);
  // The bytes that rewrite what the terminal shows in columns [from, to) of
  // a row with the current pen; SIZE_MAX when that cannot be done or would
  // take limit bytes or more.
  size_t RewriteLength(int row, int from, int to, size_t limit) const;
  void RewriteOver(std::string& out, int row, int from, int to) const;
  // Writes the glyph of cell index, switching the line-drawing set on for a
  // run of its characters and off for any other.
  void PutGlyph(std::string& out, int index);
  void LineDrawingOff(std::string& out);
  void PutCellAt(std::string& out, int index);
  // The tail cells written with the wide character of the cell at index
  // (on its row); 0 for any other cell, and on a terminal that shows each
  // cell in a column of its own.
  int TailsAfter(int index) const;
  // After the cell at index went out as one byte: the cells after it on its
  // row that are the same and still to be written go out as a repeat of it
  // where the terminal can repeat and that is shorter. How many did.
  int RepeatCell(std::string& out, int index, int rowEnd);
  // A blank shows only its background: written in any pen that has the same
  // one, it looks the same.
  bool Blank(Cell cell) const {
    const TextCell c = CellChar(cell);
    return c < kCodeCellBase && blank_[c];
  }
  // The bytes a cell's character goes out as: never a control byte.
  const std::string& GlyphOf(Cell cell) const;
  // Its character in the line-drawing set; 0 for none.
  char AcsOf(Cell cell) const {
    const TextCell c = CellChar(cell);
    return c < kCodeCellBase ? acs_[c] : 0;
  }
  static bool SameBlank(const Pen& a, const Pen& b) {
    return a.Reverse || b.Reverse ? a == b : a.Bg == b.Bg;
  }
  bool LooksAlike(Cell a, Cell b) const {
    return a == b || (Blank(a) && Blank(b) && SameBlank(pens_[CellAttr(a)], pens_[CellAttr(b)]));
  }
  // The cell looks the same written in pen.
  bool WritesAs(Cell cell, const Pen& pen) const {
    return pens_[CellAttr(cell)] == pen || (Blank(cell) && SameBlank(pens_[CellAttr(cell)], pen));
  }
  // Moves runs of lines that the new picture shows a few rows up or down with
  // the terminal's own scrolling, so that the cell diff need not redraw them.
  void ScrollMovedLines(std::string& out, int shownWidth, int shownHeight);
  // Every cell that differs from what the terminal shows, one pen at a time;
  // blank row ends by erasing where the terminal erases in the current pen.
  void WriteChangedCells(std::string& out, int shownWidth, int shownHeight);
  bool ErasesAsBlank(const Pen& pen) const;
  void PutBottomRight(std::string& out, int index);

  TerminalCaps caps_;
  std::array<std::string, 256> glyphs_;
  // A cell byte's character in the terminal's line-drawing set (0: none). A
  // run of shade or frame cells then costs a byte a cell, not three.
  std::array<char, 256> acs_{};
  std::array<bool, 256> blank_{};  // the cell byte shows as a blank
  std::array<Pen, 256> pens_{};    // PenFor of every attribute

  int width_ = 0;  // the pictures' size
  int height_ = 0;
  int termWidth_ = 0;  // the terminal's
  int termHeight_ = 0;

  // The picture being drawn (during Draw), and what the terminal shows
  // (kUnknownCell where it is not known).
  const Cell* picture_ = nullptr;
  std::vector<Cell> front_;
  mutable std::string scratch_;  // GlyphOf's answer for a character outside the tables

  // Cursor and pen as the terminal has them (-1: unknown).
  int curRow_ = -1;
  int curCol_ = -1;
  bool penKnown_ = false;
  Pen pen_;
  bool acsOn_ = false;

  std::array<std::vector<std::string>, kParamCapCount> params_;  // Param1's formatted values
  std::vector<std::vector<std::string>> jumps_;  // cup per row and column, formatted on first use
  std::vector<int> tails_;        // per row of a frame: the column its blank end begins at
  std::vector<uint8_t> pending_;  // WriteChangedCells: cells still to write
  std::vector<int> rowLeft_;      // and how many of them on each row
};

}  // namespace vesk
