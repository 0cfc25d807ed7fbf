// The terminal output encoder: cell diff, pens, cursor moves, repeats, scrolling, line
// drawing. It must not depend on terminfo, the terminal session or any I/O.

#include "platform/screen_encoder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/charset.h"
#include "base/unicode.h"
#include "platform/scroll_detect.h"

namespace vesk {

namespace {

constexpr Cell kUnknown = kUnknownCell;
// Single-step moves repeated at most this often before a parameter wins.
constexpr int kMaxRepeat = 4;
// A relative move this short is taken without looking at the absolute jump.
constexpr size_t kShortMove = 3;
// PC colour numbers 0..7 as ANSI colour numbers.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ScreenEncoder::ScreenEncoder(TerminalCaps caps) : caps_(std::move(caps)) {
  for (int a = 0; a < 256; ++a) pens_[static_cast<size_t>(a)] = PenFor(static_cast<uint8_t>(a));
  MakeGlyphs();
}

// ---------------------------------------------------------------------------
// Glyphs and pens

void ScreenEncoder::MakeGlyphs() {
  const TerminalCharset charset = caps_.Charset;
  for (int b = 0; b < 256; ++b) {
    std::string& g = glyphs_[static_cast<size_t>(b)];
    g.clear();
    char32_t glyph = CellGlyph(static_cast<uint8_t>(b));
    if (b >= 32 && b < 127) {
      g = static_cast<char>(b);
    } else if (charset == TerminalCharset::Utf8) {
      AppendUtf8(g, glyph);
    } else {
      // Never send a control byte: a cell that shows one gets the nearest
      // character the terminal's set has, else a question mark.
      int k = charset == TerminalCharset::Koi8 ? (b >= 128 ? b : Koi8FromUnicode(glyph))
                                               : (glyph < 127 ? static_cast<int>(glyph) : -1);
      g = static_cast<char>((k >= 32 && k != 127) ? k : '?');
    }
  }
  for (int b = 0; b < 256; ++b)
    blank_[static_cast<size_t>(b)] = glyphs_[static_cast<size_t>(b)] == " ";
  MapLineDrawing();
}

const std::string& ScreenEncoder::GlyphOf(Cell cell) const {
  const TextCell c = CellChar(cell);
  if (c < kCodeCellBase) return glyphs_[c];
  scratch_.clear();
  if (caps_.Charset != TerminalCharset::Utf8) {
    // A character the terminal's set lacks: a question mark for each column.
    scratch_ = '?';
    return scratch_;
  }
  if (IsTailCell(c)) {
    // Written with the wide character before it; alone, as a blank.
    scratch_ = ' ';
    return scratch_;
  }
  const char32_t first = CharOfCell(c);
  const Placeholder hidden = PlaceholderOf(first);
  if (!IsClusterCell(c) && hidden.Why != Hidden::No) {
    AppendUtf8(scratch_, hidden.Glyph);
    return scratch_;
  }
  // A cluster that begins with a mark is drawn on a dotted circle.
  if (IsMark(first)) AppendUtf8(scratch_, kMarkBase);
  AppendCellsAsUtf8(&c, 1, scratch_);
  return scratch_;
}

void ScreenEncoder::MapLineDrawing() {
  acs_.fill(0);
  if (caps_.Charset != TerminalCharset::Utf8 || caps_.Smacs.empty() || caps_.Rmacs.empty()) return;
  // The VT100 shade and frame pieces and what they show; terminals agree on
  // these (less so on the other characters of the set).
  static constexpr std::pair<char, char32_t> kVt100[] = {
      {'a', U'\u2592'}, {'j', U'\u2518'}, {'k', U'\u2510'}, {'l', U'\u250C'},
      {'m', U'\u2514'}, {'n', U'\u253C'}, {'q', U'\u2500'}, {'t', U'\u251C'},
      {'u', U'\u2524'}, {'v', U'\u2534'}, {'w', U'\u252C'}, {'x', U'\u2502'}};
  const std::string& map = caps_.Acsc;
  for (int b = 128; b < 256; ++b) {
    const char32_t glyph = CellGlyph(static_cast<uint8_t>(b));
    for (const auto& [vt100, shown] : kVt100) {
      if (shown != glyph) continue;
      for (size_t k = 0; k + 1 < map.size(); k += 2) {
        const char mapped = map[k + 1];
        if (map[k] == vt100 && mapped > ' ' && mapped < 127) acs_[static_cast<size_t>(b)] = mapped;
      }
    }
  }
}

ScreenEncoder::Pen ScreenEncoder::PenFor(uint8_t attribute) const {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  bool sixteen = caps_.Colors >= 16;
  Pen p;
  bool ansi = caps_.Can(ParamCap::Setaf) && caps_.Can(ParamCap::Setab) && caps_.Colors >= 8;
  bool pc = !ansi && caps_.Can(ParamCap::Setf) && caps_.Can(ParamCap::Setb) && caps_.Colors >= 8;
  if (ansi || pc) {
    p.Fg = (ansi ? kAnsiOfPc[fg & 7] : fg & 7) + ((fg & 8) && sixteen ? 8 : 0);
    p.Bold = (fg & 8) && !sixteen && !caps_.Bold.empty();
    p.Bg = ansi ? kAnsiOfPc[bg] : bg;
    // The PC's other reading of the bit, a bright background, where there are colours
    // for it: a blinking cell shows as an empty box half of the time. Blink only where
    // there is no other way (the Linux console shows its blink as a bright background).
    if (blink && sixteen)
      p.Bg += 8;
    else if (blink && !caps_.Blink.empty())
      p.Blink = true;
  } else {
    // No colours: a coloured background reads as reverse video, a bright
    // foreground as bold.
    p.Reverse = bg != 0 && !caps_.Rev.empty();
    p.Bold = (fg & 8) && !caps_.Bold.empty();
    p.Blink = blink && !caps_.Blink.empty();
  }
  return p;
}

void ScreenEncoder::LineDrawingOff(std::string& out) {
  if (!acsOn_) return;
  out += caps_.Rmacs;
  acsOn_ = false;
}

void ScreenEncoder::PutGlyph(std::string& out, int index) {
  const Cell cell = picture_[index];
  const char acs = AcsOf(cell);
  if (acs == 0) {
    LineDrawingOff(out);
    out += GlyphOf(cell);
    return;
  }
  if (!acsOn_) {
    // Switching costs more than it saves on one or two cells: a run of
    // three that are written next (same row and pen, still to be written).
    const int col = index % width_;
    bool run = col + 2 < width_;
    for (int k = 1; k <= 2 && run; ++k) {
      const auto j = static_cast<size_t>(index + k);
      run = j < pending_.size() && pending_[j] && AcsOf(picture_[j]) != 0 &&
            pens_[CellAttr(picture_[j])] == pens_[CellAttr(cell)];
    }
    if (!run) {
      out += GlyphOf(cell);
      return;
    }
    out += caps_.Smacs;
    acsOn_ = true;
  }
  out += acs;
}

// ---------------------------------------------------------------------------
// The model of the terminal

void ScreenEncoder::SetPictureSize(int width, int height) {
  width_ = width;
  height_ = height;
  front_.assign(static_cast<size_t>(width * height), kUnknown);
  pending_.clear();
}

void ScreenEncoder::SetTerminalSize(int columns, int rows) {
  termWidth_ = columns;
  termHeight_ = rows;
}

void ScreenEncoder::Forget() {
  ForgetCells();
  ForgetCursor();
}

void ScreenEncoder::ForgetCursor() {
  curRow_ = curCol_ = -1;
  penKnown_ = false;
}

void ScreenEncoder::ForgetCells() { std::fill(front_.begin(), front_.end(), kUnknown); }

// ---------------------------------------------------------------------------
// Pens and moves

void ScreenEncoder::PutParam(std::string& out, ParamCap which, int a, int b) const {
  if (caps_.Can(which) && caps_.Format) caps_.Format(out, which, a, b);
}

void ScreenEncoder::SetPen(std::string& out, const Pen& want) {
  if (penKnown_ && pen_ == want) return;
  // Resetting the attributes may reset the character set too.
  LineDrawingOff(out);
  // Attributes only go off all together.
  if (!penKnown_ || (pen_.Bold && !want.Bold) || (pen_.Blink && !want.Blink) ||
      (pen_.Reverse && !want.Reverse)) {
    out += caps_.Sgr0;
    pen_ = Pen{};
    penKnown_ = true;
  }
  if (want.Bold && !pen_.Bold) out += caps_.Bold;
  if (want.Blink && !pen_.Blink) out += caps_.Blink;
  if (want.Reverse && !pen_.Reverse) out += caps_.Rev;
  bool ansi = caps_.Can(ParamCap::Setaf) && caps_.Can(ParamCap::Setab);
  if (want.Fg >= 0 && want.Fg != pen_.Fg)
    PutParam(out, ansi ? ParamCap::Setaf : ParamCap::Setf, want.Fg);
  if (want.Bg >= 0 && want.Bg != pen_.Bg)
    PutParam(out, ansi ? ParamCap::Setab : ParamCap::Setb, want.Bg);
  pen_ = want;
}

const std::string& ScreenEncoder::Param1(ParamCap which, int n) {
  static const std::string kNone;
  if (!caps_.Can(which) || n < 0 || n > 255) return kNone;
  std::vector<std::string>& cache = params_[static_cast<size_t>(which)];
  if (cache.empty()) cache.resize(256);
  std::string& value = cache[static_cast<size_t>(n)];
  if (value.empty()) PutParam(value, which, n);
  return value;
}

const std::string& ScreenEncoder::Jump(int row, int col) {
  // A row's jumps are made room for when the row is first jumped to.
  if (jumps_.size() <= static_cast<size_t>(row)) jumps_.resize(static_cast<size_t>(row) + 1);
  std::vector<std::string>& jumps = jumps_[static_cast<size_t>(row)];
  if (jumps.size() <= static_cast<size_t>(col))
    jumps.resize(std::max<size_t>(static_cast<size_t>(col) + 1, kMaxScreenWidth));
  std::string& value = jumps[static_cast<size_t>(col)];
  if (value.empty()) PutParam(value, ParamCap::Cup, row, col);
  return value;
}

size_t ScreenEncoder::RewriteLength(int row, int from, int to, size_t limit) const {
  if (!penKnown_ || acsOn_) return SIZE_MAX;
  size_t length = 0;
  for (int c = from; c < to; ++c) {
    const Cell shown = front_[static_cast<size_t>(row * width_ + c)];
    // Only characters of one column each, whatever the terminal.
    if (shown == kUnknown || !WritesAs(shown, pen_) || !IsKoi8Cell(CellChar(shown)))
      return SIZE_MAX;
    length += GlyphOf(shown).size();
    if (length >= limit) return SIZE_MAX;
  }
  return length;
}

void ScreenEncoder::RewriteOver(std::string& out, int row, int from, int to) const {
  for (int c = from; c < to; ++c) out += GlyphOf(front_[static_cast<size_t>(row * width_ + c)]);
}

void ScreenEncoder::MoveCursor(std::string& out, int row, int col) { MoveTo(out, row, col); }

// The shortest way there: an absolute jump, or a vertical step (line feeds,
// a count, a row) followed by a horizontal one (carriage return, a count, a
// column, or rewriting the cells in between). Only lengths are compared; the
// winner alone is written out.
void ScreenEncoder::MoveTo(std::string& out, int row, int col) {
  if (curRow_ == row && curCol_ == col) return;
  if (curRow_ < 0 || curCol_ < 0) {
    out += Jump(row, col);
    curRow_ = row;
    curCol_ = col;
    return;
  }
  enum class V { Stay, Steps, Count, Row };
  enum class H { Stay, Column, Forward, Over, Steps, Back, FromStartForward, FromStartOver };
  V vertical = V::Stay;
  size_t verticalSize = 0;
  const int down = row - curRow_;
  const int rows = down > 0 ? down : -down;
  const std::string& step = down > 0 ? caps_.Cud1 : caps_.Cuu1;
  static const std::string kNoCount;
  const std::string& count = down == 0  ? kNoCount
                             : down > 0 ? Param1(ParamCap::Cud, rows)
                                        : Param1(ParamCap::Cuu, rows);
  if (down != 0) {
    verticalSize = SIZE_MAX;
    auto consider = [&](V kind, size_t size) {
      if (size > 0 && size < verticalSize) {
        vertical = kind;
        verticalSize = size;
      }
    };
    if (!step.empty() && rows <= kMaxRepeat)
      consider(V::Steps, step.size() * static_cast<size_t>(rows));
    consider(V::Count, count.size());
    consider(V::Row, Param1(ParamCap::Vpa, row).size());
  }
  if (verticalSize != SIZE_MAX) {
    H horizontal = H::Stay;
    size_t horizontalSize = 0;
    if (col != curCol_) {
      horizontalSize = SIZE_MAX;
      auto consider = [&](H kind, size_t size) {
        if (size > 0 && size < horizontalSize) {
          horizontal = kind;
          horizontalSize = size;
        }
      };
      consider(H::Column, Param1(ParamCap::Hpa, col).size());
      if (col > curCol_) {
        consider(H::Forward, Param1(ParamCap::Cuf, col - curCol_).size());
        consider(H::Over, RewriteLength(row, curCol_, col, horizontalSize));
      } else {
        if (!caps_.Cub1.empty() && curCol_ - col <= kMaxRepeat)
          consider(H::Steps, caps_.Cub1.size() * static_cast<size_t>(curCol_ - col));
        consider(H::Back, Param1(ParamCap::Cub, curCol_ - col).size());
      }
      if (!caps_.Cr.empty()) {
        const size_t cr = caps_.Cr.size();
        if (col == 0) {
          consider(H::FromStartForward, cr);
        } else if (cr < horizontalSize) {
          const std::string& forward = Param1(ParamCap::Cuf, col);
          if (!forward.empty()) consider(H::FromStartForward, cr + forward.size());
          const size_t over = RewriteLength(row, 0, col, horizontalSize - cr);
          if (over != SIZE_MAX) consider(H::FromStartOver, cr + over);
        }
      }
    }
    // No absolute jump is shorter than a few bytes: it is only formatted when
    // the relative move is longer.
    if (horizontalSize != SIZE_MAX) {
      const size_t relative = verticalSize + horizontalSize;
      if (relative <= kShortMove || relative < Jump(row, col).size()) {
        switch (vertical) {
          case V::Stay:
            break;
          case V::Steps:
            for (int i = 0; i < rows; ++i) out += step;
            break;
          case V::Count:
            out += count;
            break;
          case V::Row:
            out += Param1(ParamCap::Vpa, row);
            break;
        }
        switch (horizontal) {
          case H::Stay:
            break;
          case H::Column:
            out += Param1(ParamCap::Hpa, col);
            break;
          case H::Forward:
            out += Param1(ParamCap::Cuf, col - curCol_);
            break;
          case H::Over:
            RewriteOver(out, row, curCol_, col);
            break;
          case H::Steps:
            for (int i = col; i < curCol_; ++i) out += caps_.Cub1;
            break;
          case H::Back:
            out += Param1(ParamCap::Cub, curCol_ - col);
            break;
          case H::FromStartForward:
            out += caps_.Cr;
            if (col > 0) out += Param1(ParamCap::Cuf, col);
            break;
          case H::FromStartOver:
            out += caps_.Cr;
            RewriteOver(out, row, 0, col);
            break;
        }
        curRow_ = row;
        curCol_ = col;
        return;
      }
    }
  }
  out += Jump(row, col);
  curRow_ = row;
  curCol_ = col;
}

// ---------------------------------------------------------------------------
// Cells

void ScreenEncoder::PutCellAt(std::string& out, int index) {
  int row = index / width_;
  int col = index % width_;
  Cell cell = picture_[index];
  MoveTo(out, row, col);
  if (!(penKnown_ && WritesAs(cell, pen_))) SetPen(out, pens_[CellAttr(cell)]);
  PutGlyph(out, index);
  front_[static_cast<size_t>(index)] = cell;
  // A wide character takes its tail cells' columns too.
  const int tails = TailsAfter(index);
  for (int k = 1; k <= tails; ++k) front_[static_cast<size_t>(index + k)] = picture_[index + k];
  curCol_ += tails;
  // Where the cursor stands after the last column differs between terminals.
  if (++curCol_ >= std::min(width_, termWidth_)) curRow_ = curCol_ = -1;
}

int ScreenEncoder::TailsAfter(int index) const {
  const TextCell c = CellChar(picture_[index]);
  if (IsKoi8Cell(c) || IsTailCell(c) || caps_.Charset != TerminalCharset::Utf8) return 0;
  const int columns = CellColumns(c);
  if (columns < 2) return 0;
  const int rowEnd = (index / width_ + 1) * width_;
  int k = 0;
  while (k + 1 < columns && index + k + 1 < rowEnd && IsTailCell(CellChar(picture_[index + k + 1])))
    ++k;
  return k;
}

int ScreenEncoder::RepeatCell(std::string& out, int index, int rowEnd) {
  const Cell cell = picture_[index];
  if (!caps_.Can(ParamCap::Rep) || index + 1 >= rowEnd ||
      (picture_[index + 1] != cell && !Blank(cell)) || out.empty() || curCol_ < 0)
    return 0;
  // Only a character that went out as one byte can be repeated: the
  // description's repeat sends the character itself as one byte.
  const bool oneByte = AcsOf(cell) != 0 ? acsOn_ : GlyphOf(cell).size() == 1;
  const auto byte = static_cast<unsigned char>(out.back());
  if (!oneByte || byte < 0x20 || byte == 0x7F) return 0;
  int run = 0;
  for (int j = index + 1; j < rowEnd; ++j) {
    const auto k = static_cast<size_t>(j);
    const Cell next = picture_[k];
    if (!pending_[k] || !(next == cell || (Blank(cell) && Blank(next) && WritesAs(next, pen_))))
      break;
    ++run;
  }
  // The shortest repeat costs four bytes more than the character.
  if (run < 5) return 0;
  std::string repeat;
  PutParam(repeat, ParamCap::Rep, byte, run + 1);
  if (repeat.empty() || repeat.size() >= static_cast<size_t>(run) + 1) return 0;
  out.pop_back();
  out += repeat;
  for (int j = index + 1; j <= index + run; ++j) {
    pending_[static_cast<size_t>(j)] = 0;
    front_[static_cast<size_t>(j)] = picture_[j];
  }
  curCol_ += run;
  // Some emulators leave a repeat that stops at the last column or next to
  // it about to wrap: the next write there starts with a jump.
  if (curCol_ >= std::min(width_, termWidth_) - 1) curRow_ = curCol_ = -1;
  return run;
}

bool ScreenEncoder::ErasesAsBlank(const Pen& pen) const {
  // An erased cell takes the current background only where the terminal
  // says so; elsewhere it is the terminal's default, which is the editor's
  // blank only on a terminal without colours.
  if (pen == Pen{}) return true;
  return caps_.Bce && pen.Bg >= 0 && !pen.Reverse;
}

void ScreenEncoder::Draw(std::string& out, const Cell* picture, bool repaint) {
  picture_ = picture;
  const int shownWidth = std::min(width_, termWidth_);
  const int shownHeight = std::min(height_, termHeight_);
  if (repaint) {
    std::fill(front_.begin(), front_.end(), kUnknown);
    penKnown_ = false;
    // The clear also blanks what lies beyond the editor's 132 columns. The
    // cleared cells are the editor's blanks when the terminal erases in the
    // current background colour, or when it has no colours at all.
    const Pen blank = pens_[0x07];
    const bool clearsToBlank = blank == Pen{} || (caps_.Bce && blank.Bg >= 0);
    SetPen(out, clearsToBlank ? blank : Pen{});
    if (!caps_.Clear.empty()) {
      out += caps_.Clear;
      curRow_ = curCol_ = 0;  // the clear homes the cursor
      if (clearsToBlank) std::fill(front_.begin(), front_.end(), kBlankCell);
    }
  } else {
    ScrollMovedLines(out, shownWidth, shownHeight);
  }
  WriteChangedCells(out, shownWidth, shownHeight);
  picture_ = nullptr;
}

void ScreenEncoder::ScrollMovedLines(std::string& out, int shownWidth, int shownHeight) {
  if (!caps_.Can(ParamCap::Csr) || shownHeight != termHeight_ || shownWidth != termWidth_) return;
  const ScrollMove move = FindScroll(picture_, front_.data(), width_, shownWidth, shownHeight);
  if (move.Lines == 0) return;
  const int k = move.Lines < 0 ? -move.Lines : move.Lines;
  const int top = move.Top;
  const int bottom = move.Bottom;
  Pen blank = pens_[0x07];
  bool clearsToBlank = ErasesAsBlank(blank);
  if (clearsToBlank) SetPen(out, blank);
  PutParam(out, ParamCap::Csr, top, bottom);
  curRow_ = curCol_ = -1;
  if (move.Lines > 0) {
    // Content moves up: line feeds at the region's last row.
    out += Jump(bottom, 0);
    if (k > 1 && caps_.Can(ParamCap::Indn)) {
      PutParam(out, ParamCap::Indn, k);
    } else {
      for (int i = 0; i < k; ++i) out += caps_.Ind.empty() ? "\n" : caps_.Ind;
    }
  } else {
    if (caps_.Ri.empty() && !caps_.Can(ParamCap::Rin)) {
      PutParam(out, ParamCap::Csr, 0, termHeight_ - 1);
      return;
    }
    out += Jump(top, 0);
    if ((k > 1 || caps_.Ri.empty()) && caps_.Can(ParamCap::Rin)) {
      PutParam(out, ParamCap::Rin, k);
    } else {
      for (int i = 0; i < k; ++i) out += caps_.Ri;
    }
  }
  PutParam(out, ParamCap::Csr, 0, termHeight_ - 1);
  curRow_ = curCol_ = -1;  // the region change moves the cursor
  // What the terminal now shows: the region's rows moved, the new ones blank.
  const int width = width_;
  auto rowAt = [&](int r) { return front_.begin() + static_cast<ptrdiff_t>(r) * width; };
  if (move.Lines > 0) {
    for (int r = top; r + k <= bottom; ++r) std::copy(rowAt(r + k), rowAt(r + k) + width, rowAt(r));
  } else {
    for (int r = bottom; r - k >= top; --r) std::copy(rowAt(r - k), rowAt(r - k) + width, rowAt(r));
  }
  int firstNew = move.Lines > 0 ? bottom - k + 1 : top;
  for (int r = firstNew; r < firstNew + k; ++r)
    std::fill(rowAt(r), rowAt(r) + width, clearsToBlank ? kBlankCell : kUnknown);
  // Cells right of the editor's columns are not tracked; a narrower editor
  // than terminal never gets here.
}

void ScreenEncoder::WriteChangedCells(std::string& out, int shownWidth, int shownHeight) {
  const int width = width_;
  const Cell* const picture = picture_;
  pending_.assign(static_cast<size_t>(width_ * height_), 0);
  rowLeft_.assign(static_cast<size_t>(shownHeight), 0);
  std::array<bool, 256> used{};
  int left = 0;
  for (int row = 0; row < shownHeight; ++row) {
    const size_t start = static_cast<size_t>(row * width);
    if (std::equal(picture + start, picture + start + static_cast<size_t>(shownWidth),
                   front_.begin() + static_cast<ptrdiff_t>(start)))
      continue;
    for (int col = 0; col < shownWidth; ++col) {
      size_t i = start + static_cast<size_t>(col);
      if (front_[i] == picture[i]) continue;
      if (front_[i] != kUnknown && LooksAlike(front_[i], picture[i])) {
        front_[i] = picture[i];
        continue;
      }
      pending_[i] = 1;
      used[CellAttr(picture[i])] = true;
      ++rowLeft_[static_cast<size_t>(row)];
      ++left;
      // A changed column of a wide character is written with the character.
      for (size_t h = i; IsTailCell(CellChar(picture[h])) && h > start && !pending_[h - 1];) {
        --h;
        pending_[h] = 1;
        used[CellAttr(picture[h])] = true;
        ++rowLeft_[static_cast<size_t>(row)];
        ++left;
      }
    }
  }
  if (left == 0) return;
  // Where each row's blank end begins: from there on every cell is a blank
  // of the last cell's background.
  tails_.assign(static_cast<size_t>(shownHeight), shownWidth);
  for (int row = 0; row < shownHeight && shownWidth > 0; ++row) {
    const size_t end = static_cast<size_t>(row * width + shownWidth - 1);
    if (!Blank(picture[end])) continue;
    const Pen& last = pens_[CellAttr(picture[end])];
    int col = shownWidth - 1;
    while (col > 0) {
      const Cell c = picture[static_cast<size_t>(row * width + col - 1)];
      if (!Blank(c) || !SameBlank(pens_[CellAttr(c)], last)) break;
      --col;
    }
    tails_[static_cast<size_t>(row)] = col;
  }
  // Pens in the order they are needed: the current one first, so that a
  // colour is switched to once and not at every change of colour. Every
  // attribute in use gets the number of its pen in that order.
  std::vector<Pen> order;
  if (penKnown_) order.push_back(pen_);
  std::array<int16_t, 256> penOf{};
  for (int a = 0; a < 256; ++a) {
    if (!used[static_cast<size_t>(a)]) continue;
    const Pen& p = pens_[static_cast<size_t>(a)];
    auto at = std::find(order.begin(), order.end(), p);
    if (at == order.end()) at = order.insert(order.end(), p);
    penOf[static_cast<size_t>(a)] = static_cast<int16_t>(at - order.begin());
  }
  const bool lastCellScrolls = caps_.Am && !caps_.Xenl;
  auto written = [&](int row, size_t i) {
    pending_[i] = 0;
    --rowLeft_[static_cast<size_t>(row)];
    --left;
  };
  for (size_t p = 0; p < order.size() && left > 0; ++p) {
    const Pen pen = order[p];
    for (int row = 0; row < shownHeight && left > 0; ++row) {
      for (int col = 0; col < shownWidth && rowLeft_[static_cast<size_t>(row)] > 0; ++col) {
        size_t i = static_cast<size_t>(row * width + col);
        if (!pending_[i]) continue;
        Cell cell = picture[i];
        // A blank right where the cursor stands goes out with any pen of its
        // background, continuing the run.
        if (penOf[CellAttr(cell)] != static_cast<int16_t>(p) &&
            !(row == curRow_ && col == curCol_ && WritesAs(cell, pen)))
          continue;
        if (row == termHeight_ - 1 && col == termWidth_ - 1 && lastCellScrolls) {
          PutBottomRight(out, static_cast<int>(i));
          written(row, i);
          if (col > 0 && pending_[i - 1]) written(row, i - 1);  // written along with it
          continue;
        }
        // A blank row end: erased in one go where that is shorter.
        if (Blank(cell) && !caps_.El.empty() && ErasesAsBlank(pen) && shownWidth == termWidth_) {
          const size_t end = static_cast<size_t>(row * width + shownWidth - 1);
          const bool blankToEnd = col >= tails_[static_cast<size_t>(row)] &&
                                  SameBlank(pens_[CellAttr(picture[end])], pen);
          int changed = 0;
          for (int c = col; c < shownWidth && blankToEnd; ++c)
            changed += pending_[static_cast<size_t>(row * width + c)];
          if (blankToEnd && changed > static_cast<int>(caps_.El.size())) {
            MoveTo(out, row, col);
            SetPen(out, pen);
            out += caps_.El;
            for (int c = col; c < shownWidth; ++c) {
              size_t j = static_cast<size_t>(row * width + c);
              if (pending_[j]) written(row, j);
              front_[j] = picture[j];
            }
            break;
          }
        }
        const int tails = TailsAfter(static_cast<int>(i));
        PutCellAt(out, static_cast<int>(i));
        written(row, i);
        for (int k = 1; k <= tails; ++k)
          if (pending_[i + static_cast<size_t>(k)]) written(row, i + static_cast<size_t>(k));
        col += tails;
        if (tails > 0) continue;
        // Repeats stop short of the bottom-right cell where writing it scrolls.
        const bool lastRow = row == termHeight_ - 1 && lastCellScrolls;
        const int rowEnd = row * width + std::min(shownWidth, termWidth_) - (lastRow ? 1 : 0);
        const int repeated = RepeatCell(out, static_cast<int>(i), rowEnd);
        rowLeft_[static_cast<size_t>(row)] -= repeated;
        left -= repeated;
        col += repeated;
        // The ordinary characters that follow in this pen go straight out:
        // no move, no pen change, no line drawing, no repeat, no blank end.
        if (!penKnown_ || !(pen_ == pen) || acsOn_) continue;
        for (int next = col + 1; next < shownWidth && curRow_ == row && curCol_ == next; ++next) {
          const auto k = static_cast<size_t>(row * width + next);
          const Cell c = picture[k];
          if (!pending_[k] || penOf[CellAttr(c)] != static_cast<int16_t>(p) || AcsOf(c) != 0 ||
              !IsKoi8Cell(CellChar(c)) || (Blank(c) && next >= tails_[static_cast<size_t>(row)]) ||
              (next + 1 < shownWidth && picture[k + 1] == c) || (lastRow && next == termWidth_ - 1))
            break;
          out += GlyphOf(c);
          front_[k] = c;
          written(row, k);
          col = next;
          if (++curCol_ >= std::min(width, termWidth_)) curRow_ = curCol_ = -1;
        }
      }
    }
  }
  LineDrawingOff(out);
}

// The terminal's bottom-right cell on a terminal that scrolls when it is
// written (automatic margins without the delayed wrap): the character is
// written one column early and pushed into place by inserting the cell
// before it. Without a way to insert, that one cell is left as it is.
void ScreenEncoder::PutBottomRight(std::string& out, int index) {
  int row = index / width_;
  int col = index % width_;
  bool canInsert = !caps_.Ich1.empty() || caps_.Can(ParamCap::Ich) ||
                   (!caps_.Smir.empty() && !caps_.Rmir.empty());
  if (col == 0 || !canInsert) return;
  LineDrawingOff(out);
  Cell last = picture_[index];
  Cell before = picture_[index - 1];
  MoveTo(out, row, col - 1);
  SetPen(out, pens_[CellAttr(last)]);
  out += GlyphOf(last);
  curRow_ = curCol_ = -1;
  MoveTo(out, row, col - 1);
  SetPen(out, pens_[CellAttr(before)]);
  if (!caps_.Ich1.empty() || caps_.Can(ParamCap::Ich)) {
    if (!caps_.Ich1.empty())
      out += caps_.Ich1;
    else
      PutParam(out, ParamCap::Ich, 1);
    out += GlyphOf(before);
  } else {
    out += caps_.Smir;
    out += GlyphOf(before);
    out += caps_.Rmir;
  }
  front_[static_cast<size_t>(index - 1)] = before;
  front_[static_cast<size_t>(index)] = last;
  curRow_ = row;
  curCol_ = col;
}

// ---------------------------------------------------------------------------
// Plain lines

int ScreenEncoder::WriteLine(std::string& out, std::string_view text, int row, int col) {
  MoveTo(out, row, col);
  SetPen(out, pens_[0x07]);
  bool scrolled = false;
  auto newLine = [&] {
    if (++row >= termHeight_) {
      row = termHeight_ - 1;
      scrolled = true;
    }
    col = 0;
  };
  auto put = [&](unsigned char b) {
    if (b == '\n') {
      out += "\r\n";
      newLine();
    } else if (b == '\r') {
      out += '\r';
      col = 0;
    } else {
      if (col >= termWidth_) newLine();
      out += glyphs_[b];
      ++col;
    }
  };
  for (char ch : text) put(static_cast<unsigned char>(ch));
  put('\n');
  // The text is not in the cell model: cells under it keep their knowledge,
  // so it stays until they change; a scroll moved everything, though.
  if (scrolled) ForgetCells();
  curRow_ = std::min(row, height_ - 1);
  curCol_ = 0;
  return curRow_;
}

}  // namespace vesk
