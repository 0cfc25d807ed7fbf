#include "ui/text_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/console.h"
#include "ui/cells.h"

// Lines are drawn straight into the console's cell buffer from a copy on the
// stack: one pass per direction, no allocation, nothing read or written
// outside the line or the row.

namespace vesk {

namespace {

struct ControlCell {
  uint8_t Character;
  uint8_t Attribute;
};

constexpr uint8_t Shade(int b) { return static_cast<uint8_t>(7 + 15 * (b % 8)); }

// How each build shows the bytes below 32; independent of the line colour.
constexpr std::array<ControlCell, 32> kControlCellsA = {{
    {0x8D, 0xA0},    {0x01, 0x09},    {0x02, 0x02},    {0x03, 0x30},    {0x04, 0x40},
    {0x05, 0x50},    {0x06, 0x60},    {0x8D, 0x89},    {'H', 0xB0},     {0x09, 0x09},
    {0x0A, 0x0A},    {0x0B, 0x0B},    {0x0C, 0x0C},    {0x0D, 0x0D},    {0x0E, 0x0E},
    {0x0F, 0x0F},    {'P', 0xC0},     {17, Shade(17)}, {18, Shade(18)}, {19, Shade(19)},
    {20, Shade(20)}, {21, Shade(21)}, {22, Shade(22)}, {'W', 0xD0},     {'X', 0xE0},
    {25, Shade(25)}, {26, Shade(26)}, {27, Shade(27)}, {28, Shade(28)}, {29, Shade(29)},
    {30, Shade(30)}, {0x1F, 0x0D},
}};

constexpr std::array<ControlCell, 32> kControlCellsB = {{
    {0x8D, 0xA0},    {0x01, 0x10},    {0x02, 0x20},    {0x03, 0x34},    {0x04, 0x43},
    {0x05, 0x52},    {0x06, 0x61},    {0x8D, 0x89},    {0x08, 0x07},    {0x09, 0x09},
    {0x0A, 0x0A},    {0x0B, 0x0B},    {0x0C, 0x0C},    {0x0D, 0x0D},    {0x0E, 0x0E},
    {0x0F, 0x0F},    {0x10, 0x07},    {17, Shade(17)}, {18, Shade(18)}, {19, Shade(19)},
    {20, Shade(20)}, {21, Shade(21)}, {22, Shade(22)}, {0x17, 0x70},    {0x18, 0x07},
    {25, Shade(25)}, {26, Shade(26)}, {27, Shade(27)}, {28, Shade(28)}, {29, Shade(29)},
    {30, Shade(30)}, {0x1F, 0x74},
}};

constexpr int kNoStop = -1;

constexpr uint8_t AttrOf(Cell c) { return CellAttr(c); }
constexpr TextCell CharOf(Cell c) { return CellChar(c); }
// The cell with bits added to its attribute.
constexpr Cell WithAttrBits(Cell c, int bits) { return WithAttr(c, CellAttr(c) | bits); }

constexpr bool IsCodeByte(TextCell c) { return c == 0 || c == 1 || c == 2 || c == 31; }

// The line being drawn: bytes past its length read as blanks, so that a code
// or a "//" at the very end never looks past the line. Its cells lie in a
// string (cells[1] the first) or, for a long line, where the table keeps
// them: bytes (bytes[0] the first) or cells.
struct LineView {
  const TextCell* cells = nullptr;
  const uint8_t* bytes = nullptr;
  int length = 0;
  TextCell At(int i) const {
    if (i < 1 || i > length) return ' ';
    return bytes != nullptr ? bytes[i - 1] : cells[i];
  }

  bool IsInlineCode(int i) const {
    if (!IsCodeByte(At(i)) || At(i + 1) >= 32) return false;
    if (At(i + 1) == 0 && At(i + 2) == 0) return false;
    return i == 1 || !IsCodeByte(At(i - 1));
  }
  bool HasBackground(int i) const { return At(i + 2) < 32; }
  uint8_t RunColour(int i) const {
    int colour = static_cast<int>(At(i + 1));
    if (HasBackground(i)) colour += 16 * static_cast<int>(At(i + 2));
    colour &= 0xFF;
    return static_cast<uint8_t>(colour == 1 ? 13 : colour);
  }
};

// One screen row with the line colour its runs may paint over.
struct Row {
  Cell* cells;  // cells[0] is screen column 1
  int width;
  uint8_t lineColour;

  Cell& At(int x) { return cells[x - 1]; }

  // Paints columns a..b that still carry the line colour (or 0); stops at a
  // blank when stop is the blank, or after the cell holding stop.
  void PaintRun(int a, int b, uint8_t colour, int stop) {
    a = std::max(a, 1);
    b = std::min(b, width);
    for (int x = a; x <= b; ++x) {
      Cell& cell = At(x);
      const TextCell ch = CharOf(cell);
      if (stop == ' ' && ch == ' ') return;
      uint8_t attr = AttrOf(cell);
      if (attr == lineColour || attr == 0) cell = MakeCell(colour, ch);
      if (stop != kNoStop && ch == static_cast<TextCell>(stop)) return;
    }
  }
};

// A wide character that the window's edge cuts shows as blanks: its tail at
// the left edge, its head where its columns run past the right one.
void BlankCutWideCharacters(Row& r) {
  for (int x = 1; x <= r.width && IsTailCell(CharOf(r.At(x))); ++x)
    r.At(x) = MakeCell(AttrOf(r.At(x)), ' ');
  for (int x = std::max(r.width - 8, 1); x <= r.width; ++x) {
    const TextCell c = CharOf(r.At(x));
    if (IsKoi8Cell(c) || x + CellColumns(c) - 1 <= r.width) continue;
    for (int k = x; k <= r.width; ++k) r.At(k) = MakeCell(AttrOf(r.At(k)), ' ');
    break;
  }
}

int DrawWidth(const Editor& ed) {
  return std::clamp(std::min(ed.Screen.ScreenWidth, ed.Con.Width()), 0, kMaxScreenWidth);
}
int DrawHeight(const Editor& ed) { return std::min(ed.Screen.ScreenHeight, ed.Con.Height()); }

// Reads through the trailing whole-line colour codes and NULs; returns the
// line colour and cuts s to the text that is drawn.
uint8_t TrailingColour(LineString& s) {
  int colour = 7;
  int t = s.Length();
  while (t >= 1) {
    const TextCell c = s[t];
    if (c == ' ') {
      --t;
    } else if (c == 0) {
      colour = 30;
      --t;
    } else if (c == '\t' && t == 1) {
      return static_cast<uint8_t>(colour);  // the line keeps its length
    } else if (c == '\t') {
      if (s[t - 1] < 16) {
        colour = static_cast<int>(s[t - 1]);
        s[t] = s[t - 1] = ' ';
        if (t - 1 > 1 && s[t - 2] < 16) {
          colour += 16 * static_cast<int>(s[t - 2]);
          s[t - 2] = ' ';
        }
        if (colour == 1) colour = 13;
      } else {
        s[t] = ' ';  // a TAB after text is no code: dropped
      }
      --t;
    } else {
      s.SetLength(t);
      return static_cast<uint8_t>(colour);
    }
  }
  return static_cast<uint8_t>(colour);  // all blank: the length stays
}

// Familiar mode shows a TAB as the blanks up to the next tab stop (every
// TabWidth columns), in the text window only: the line keeps its TAB bytes,
// and the cursor's column counts the blanks shown.
LineString ShownTabs(const Editor& ed, const LineString& s) {
  const int width = std::max(ed.Text.TabWidth, 1);
  LineString r;
  for (int i = 1; i <= s.Length(); ++i) {
    if (s[i] != '\t') {
      r.Append(s[i]);
      continue;
    }
    do r.Append(' ');
    while (r.Length() % width != 0 && r.Length() < 255);
  }
  return r;
}

// The whole of DrawLine but the flush: line holds the text to draw (its
// trailing colour code taken off, textEnd its TextLength), lineColour the
// colour that code gave.
void RenderView(Editor& ed, const LineView& line, uint8_t lineColour, int textEnd, int h, int n,
                int row) {
  int width = DrawWidth(ed);
  if (row < 1 || row > DrawHeight(ed) || width < 1) return;
  h = std::max(h, 0);

  const BlockState& blocks = ed.Blocks;
  bool inLineBlock =
      n > 0 && blocks.LineBlockFirst > 0 && blocks.LineBlockFirst <= n && n <= blocks.LineBlockLast;
  uint8_t base = inLineBlock ? 0x70 : lineColour;

  Row r{&ed.Con.At(row, 1), width, lineColour};
  const auto& controls = ed.Variant == Build::A ? kControlCellsA : kControlCellsB;
  uint8_t comment = static_cast<uint8_t>(ed.Text.CommentColour);
  bool source = ed.Text.SourceMode == TextState::Source::Program;
  auto lastNonBlankColumn = [&] { return std::min(textEnd - h, width); };

  int visible = std::clamp(line.length - h, 0, width);
  std::fill(r.cells, r.cells + width, MakeCell(base, ' '));

  for (int i = h + visible; i >= h + 1; --i) {
    int x = i - h;
    const TextCell c = line.At(i);
    if (c > 31) {
      // A character shown as a placeholder takes the colours the build gives Esc.
      r.At(x) = MakeCell(IsHiddenCell(c) ? controls[0x1B].Attribute : base, c);
      if (n == 0) continue;
      if (source) {
        if (c == '{') r.PaintRun(x, width, comment, '}');
        if (c == '/' && line.At(i + 1) == '/') r.PaintRun(x, width, comment, kNoStop);
      } else if (c == '#') {
        r.PaintRun(x, width, comment, kNoStop);
      }
      continue;
    }
    r.At(x) = MakeCell(controls[c].Attribute, controls[c].Character);
    if (!IsCodeByte(c) || !line.IsInlineCode(i)) continue;
    int codeCells = line.HasBackground(i) ? 3 : 2;
    for (int k = 0; k < codeCells && x + k <= width; ++k)
      r.At(x + k) = MakeCell(base, ed.Variant == Build::A ? 0 : line.At(i + k));
    uint8_t colour = line.RunColour(i);
    int first = x + codeCells;
    if (c == 1)
      r.PaintRun(first, lastNonBlankColumn(), colour, kNoStop);
    else
      r.PaintRun(first, width, colour, c == 2 ? ' ' : kNoStop);
  }
  BlankCutWideCharacters(r);
  if (n == 0) return;

  // Runs and comments that start left of the window still colour what shows.
  // Only a few byte values matter there, blanks only until the first: far
  // out on a long line the bytes between them are skipped in a tight loop.
  std::array<bool, 256> matters{};
  for (int c : {0, 1, 2, 31, int{'/'}, int{' '}}) matters[static_cast<size_t>(c)] = true;
  if (source) {
    matters['{'] = matters['}'] = true;
  } else {
    matters['#'] = true;
  }
  int k = 0;
  // Past the end of the line there are only blanks.
  if (h > line.length) k = 2;
  // The next position left of i whose cell matters, 0 when none does.
  auto nextMatter = [&](int i) {
    if (line.bytes != nullptr) {
      while (i >= 1 && (line.bytes[i - 1] >= 128 || !matters[line.bytes[i - 1]])) --i;
    } else {
      while (i >= 1 && (line.cells[i] >= 128 || !matters[line.cells[i]])) --i;
    }
    return i;
  };
  for (int i = nextMatter(std::min(h, line.length)); i >= 1; i = nextMatter(i - 1)) {
    const TextCell c = line.At(i);
    if (c == ' ') {
      // Two for each blank: only whether one was passed counts from here on.
      k += 2;
      matters[' '] = false;
    } else if (IsCodeByte(c) && line.IsInlineCode(i)) {
      if (c == 1) {
        int last = lastNonBlankColumn();
        if (last >= 1) r.PaintRun(1, last, line.RunColour(i), kNoStop);
      } else if (c != 2) {
        r.PaintRun(1, width, line.RunColour(i), kNoStop);
      } else if (k < 2) {
        r.PaintRun(1, width, line.RunColour(i), ' ');
      }
    } else if (source) {
      if (c == '{' && k % 2 == 0) r.PaintRun(1, width, comment, '}');
      if (c == '}' && k % 2 == 0) ++k;  // a comment closed out of sight ends the search
    } else if (c == '#') {
      r.PaintRun(1, width, comment, kNoStop);
    }
    if (c == '/' && line.At(i + 1) == '/') r.PaintRun(1, width, comment, kNoStop);
  }

  for (int j = 3; j >= 1; --j) {
    if (ed.Cursor.PointedLine[static_cast<size_t>(j)] != n) continue;
    for (int x = 1; x <= width; ++x)
      if (AttrOf(r.At(x)) == 7) r.At(x) = MakeCell(16 * j + 15, CharOf(r.At(x)));
  }

  if (blocks.BoxFirstLine <= n && n <= blocks.BoxLastLine) {
    int from = std::max(blocks.BoxFirstColumn - h, 1);
    int to = std::min(blocks.BoxLastColumn - h, width);
    for (int x = from; x <= to; ++x) r.At(x) = MakeCell(0x70, CharOf(r.At(x)));
  }

  if (ed.Cursor.ColumnMarker) {
    int cursor = CursorDisplayColumn(ed) - h;
    bool cursorShown = cursor >= 1 && cursor <= width;
    if (cursorShown && AttrOf(r.At(cursor)) < 16) r.At(cursor) = WithAttrBits(r.At(cursor), 0x10);
    if (n == ed.Cursor.CurrentLine) {
      for (int x = 1; x <= width; ++x)
        if (AttrOf(r.At(x)) < 16) r.At(x) = WithAttrBits(r.At(x), 0x10);
      if (cursorShown) r.At(cursor) = WithAttrBits(r.At(cursor), 0x80);
    }
  }
}

// DrawLine on a copy of the line's cells.
void Render(Editor& ed, LineString& s, int h, int n, int row) {
  const uint8_t lineColour = n > 0 ? TrailingColour(s) : 7;
  if (n > 0 && ed.Startup.Familiar) s = ShownTabs(ed, s);
  RenderView(ed, LineView{s.Data(), nullptr, s.Length()}, lineColour, TextLength(s), h, n, row);
}

LineString LineToDraw(const Editor& ed, int n) {
  if (n > ed.Text.Lines.Count()) return ed.Text.BlankLine;
  if (n == 0 && !ed.Text.Lines.Reserved()) return {};
  return GetLine(ed, n);
}

// A line of more than this many characters is drawn where the table keeps it.
constexpr int kDrawnInPlace = 4096;

// Draws a long line of text without copying it: its cells are read where
// they lie and its trailing colour code worked out on its end. false when
// it must be drawn from a copy (decoded when fetched, TABs shown as blanks,
// or an end the short look cannot settle).
bool RenderInPlace(Editor& ed, int h, int n, int row) {
  const LineTable& lines = ed.Text.Lines;
  if (n < 1 || n > lines.Count() || ed.Startup.Familiar) return false;
  LineView line;
  line.bytes = lines.StoredBytes(n);
  if (const TextCell* cells = lines.StoredCells(n)) line.cells = cells - 1;
  if (line.bytes == nullptr && line.cells == nullptr) return false;
  const int stored = lines.Stored(n);
  if (stored <= kDrawnInPlace) return false;
  line.length = stored;
  // The colour code, NULs and blanks at the end: on a copy of the last
  // characters, which must end in text before the copy's start.
  constexpr int kTail = 256;
  LineString tail;
  for (int i = stored - kTail + 1; i <= stored; ++i) tail.Append(line.At(i));
  const uint8_t colour = TrailingColour(tail);
  const int kept = tail.Length();
  if (kept <= 2 || kept == kTail) return false;
  line.length = stored - kTail + kept;
  RenderView(ed, line, colour, line.length, h, n, row);
  return true;
}

}  // namespace

void DrawLine(Editor& ed, int h, int n, int row) {
  if (n < 0) return;
  if (!RenderInPlace(ed, h, n, row)) {
    LineString s = LineToDraw(ed, n);
    Render(ed, s, h, n, row);
  }
  if (n > 0) FlushScreen(ed, false);
}

void DrawEntry0(Editor& ed, const LineString& text, int row) {
  LineString s = text;
  if (s.Length() > LineTable::kEntry0Bytes - 1) s.SetLength(LineTable::kEntry0Bytes - 1);
  StoreEntry0(ed, s);
  Render(ed, s, 0, 0, row);
}

void DrawWindow(Editor& ed) {
  int height = DrawHeight(ed);
  int width = DrawWidth(ed);
  int top = ed.Cursor.TopLine;
  int last = std::min(top + ed.Screen.ScreenHeight - 3, ed.Text.Lines.Count());
  int row = 3;
  for (int n = top; n <= last && row <= height; ++n, ++row) {
    if (n < 1) {
      std::fill_n(&ed.Con.At(row, 1), width, kBlankCell);
      continue;
    }
    if (RenderInPlace(ed, ed.Cursor.HorizontalShift, n, row)) continue;
    LineString s = LineToDraw(ed, n);
    Render(ed, s, ed.Cursor.HorizontalShift, n, row);
  }
  for (; row <= height; ++row) std::fill_n(&ed.Con.At(row, 1), width, kBlankCell);
  // One flush for the whole window: the terminal gets only what changed.
  FlushScreen(ed, false);
}

int CursorDisplayColumn(const Editor& ed) {
  const int column = ed.Cursor.CursorColumn;
  const int n = ed.Cursor.CurrentLine;
  if (!ed.Startup.Familiar || n < 1 || n > ed.Text.Lines.Count()) return column;
  const LineString line = GetLine(ed, n);
  const int width = std::max(ed.Text.TabWidth, 1);
  int cells = 0;
  for (int i = 1; i < column; ++i)
    cells += i <= line.Length() && line[i] == '\t' ? width - cells % width : 1;
  return cells + 1;
}

int CursorScreenRow(const Editor& ed) { return ed.Cursor.CurrentLine - ed.Cursor.TopLine + 3; }

void RedrawCurrentLine(Editor& ed) {
  int row = CursorScreenRow(ed);
  if (row < 3 || row > ed.Screen.ScreenHeight) return;
  DrawLine(ed, ed.Cursor.HorizontalShift, ed.Cursor.CurrentLine, row);
}

TextCell CellAt(const Editor& ed, int n, int column) {
  const LineTable& lines = ed.Text.Lines;
  if (n < 1 || n > lines.Count() || column < 1) return ' ';
  if (const uint8_t* bytes = lines.StoredBytes(n))
    return column <= lines.Stored(n) ? bytes[column - 1] : ' ';
  if (const TextCell* cells = lines.StoredCells(n))
    return column <= lines.Stored(n) ? cells[column - 1] : ' ';
  return GetLine(ed, n).CharAt(column);
}

int CharacterCells(const Editor& ed, int n, int column) {
  const TextCell c = CellAt(ed, n, column);
  if (IsKoi8Cell(c)) return 1;
  int k = 1;
  while (k < CellColumns(c) && IsTailCell(CellAt(ed, n, column + k))) ++k;
  return k;
}

bool KeepCursorVisible(Editor& ed) {
  CursorState& c = ed.Cursor;
  int width = ed.Screen.ScreenWidth;
  int height = ed.Screen.ScreenHeight;
  // No shift shows a column left of the first: the window would be moved for good.
  if (c.CursorColumn < 1) c.CursorColumn = 1;
  // The cursor stands on a character's first column, never inside a wide one.
  while (c.CursorColumn > 1 && IsTailCell(CellAt(ed, c.CurrentLine, c.CursorColumn)))
    --c.CursorColumn;
  const int column = CursorDisplayColumn(ed);
  c.ScreenColumn = column - c.HorizontalShift;
  c.ScreenRow = CursorScreenRow(ed);
  if (c.ScreenRow < 3) {
    c.TopLine += c.ScreenRow - 3;
    return true;
  }
  if (c.ScreenRow > height) {
    c.TopLine += c.ScreenRow - height;
    return true;
  }
  // Half-screen steps are taken all at once: a cursor far out on a long line
  // would otherwise cost a redraw of the window for every step.
  const int half = std::max(width / 2, 1);
  if (c.ScreenColumn > width) {
    c.HorizontalShift = c.HalfScreenShift
                            ? c.HorizontalShift + (c.ScreenColumn - width + half - 1) / half * half
                            : column - width;
    return true;
  }
  if (c.ScreenColumn < 1) {
    c.HorizontalShift = c.HalfScreenShift
                            ? c.HorizontalShift - (1 - c.ScreenColumn + half - 1) / half * half
                            : column - 1;
    if (c.HorizontalShift < 0) c.HorizontalShift = 0;
    return true;
  }
  return false;
}

}  // namespace vesk
