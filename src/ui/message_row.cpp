#include "ui/message_row.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "base/messages.h"
#include "core/editor.h"
#include "platform/console.h"
#include "ui/cells.h"
#include "ui/key_reader.h"

namespace vesk {

namespace {

// The timed message was a count of redraws; its real-time length is
// TimedMessageMs, and longer waits are measured against that count.
constexpr int kTimedCount = 0x2FFFF;
constexpr int kRestoreAt = 30;

int RowWidth(const Editor& ed) {
  return std::clamp(std::min(ed.Screen.ScreenWidth, ed.Con.Width()), 0, kMaxScreenWidth);
}

void AppendNumber(LineString& s, long long value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  s.Append(std::string_view(digits, static_cast<size_t>(end - digits)));
}

// Draws the message over the whole row, colouring it as the walk goes: yellow,
// bright white on green from the character before a "(", and after each comma
// (with its blank) bright white on red, then on cyan; plain: all yellow.
void DrawColouredMessage(Editor& ed, const LineString& text, bool plain = false) {
  int width = RowWidth(ed);
  if (ed.Con.Height() < kMessageRow || width < 1) return;
  Cell* row = &ed.Con.At(kMessageRow, 1);
  auto ch = [&](int i) -> TextCell { return i <= text.Length() ? text[i] : ' '; };
  auto put = [&](int i, TextCell c, uint8_t a) { row[i - 1] = MakeCell(a, c); };
  uint8_t attr = 0x0E;
  int i = 1;
  while (i <= width) {
    const TextCell c = ch(i);
    if (plain) {
      put(i, c, attr);
      ++i;
      continue;
    }
    if (attr == 0x0E && ch(i + 1) == '(') {
      attr = 0x2F;
    } else if (c == ',') {
      put(i, c, attr);
      // The blank after a comma keeps the comma's colour. A character that
      // follows the comma directly is text and is shown, in the next colour.
      if (i + 1 <= width && ch(i + 1) == ' ') {
        put(i + 1, ' ', attr);
        ++i;
      }
      ++i;
      attr = (attr == 0x0E || attr == 0x2F) ? 0x4F : 0x3F;
      continue;
    }
    put(i, c, attr);
    ++i;
  }
  FlushScreen(ed, false);
}

// Writes text from column x on while it fits before column end; the column after it.
int PutRowText(Cell* row, int x, int end, std::string_view text, uint8_t attribute) {
  for (char c : text) {
    if (x > end) break;
    row[x - 1] = MakeCell(attribute, static_cast<uint8_t>(c));
    ++x;
  }
  return x;
}

// Which of several files is edited, and in familiar mode the main keys, as
// many as fit before column end: each key with its name, two blanks apart.
void PutIdleHints(const Editor& ed, Cell* row, int end) {
  int x = 1;
  if (ed.Startup.FileCount > 1) {
    LineString which(msg::FileOf);
    AppendNumber(which, ed.Startup.FileNumber);
    which.Append(msg::OfFiles);
    AppendNumber(which, ed.Startup.FileCount);
    which.Append(' ');
    x = PutRowText(row, x, end, which.Str(), 0x0E);
  }
  if (!ed.Startup.Familiar) return;
  for (const auto& hint : msg::FamiliarHints) {
    const int length = static_cast<int>(hint[0].size() + 1 + hint[1].size());
    if (x + length - 1 > end) break;
    x = PutRowText(row, x, end, hint[0], 0x70);
    x = PutRowText(row, x, end, " ", 0x07);
    x = PutRowText(row, x, end, hint[1], 0x07);
    x = PutRowText(row, x, end, "  ", 0x07);
  }
}

// The fill pattern with the line-block size at its right end.
void FillMessageRow(const Editor& ed, Cell* row, int width) {
  const uint16_t separator = ed.Screen.SeparatorCell;
  std::fill_n(row, width, MakeCell(separator >> 8, separator & 0xFF));
  const BlockState& b = ed.Blocks;
  LineString size;
  if (b.LineBlockFirst > 0) {
    size.Append(' ');
    AppendNumber(size, b.LineBlockLast - b.LineBlockFirst + 1);
    size.Append(' ');
  }
  const int n = std::min({size.Length(), 7, width});
  PutIdleHints(ed, row, width - n - 1);
  for (int k = 0; k < n; ++k) {
    Cell& cell = row[width - n + k];
    cell = MakeCell(CellAttr(cell), size[k + 1]);
  }
}

}  // namespace

void DrawMessageRow(Editor& ed) {
  int width = RowWidth(ed);
  if (ed.Con.Height() < kMessageRow || width < 1) return;
  FillMessageRow(ed, &ed.Con.At(kMessageRow, 1), width);
  FlushScreen(ed, false);
}

bool ShowsMessageRow(const Editor& ed) {
  int width = RowWidth(ed);
  if (ed.Con.Height() < kMessageRow || width < 1) return false;
  std::array<Cell, kMaxScreenWidth> plain{};
  FillMessageRow(ed, plain.data(), width);
  return std::equal(plain.begin(), plain.begin() + width, &ed.Con.At(kMessageRow, 1));
}

namespace {

void ShowMessageIn(Editor& ed, const LineString& text, int duration, bool plain) {
  int counter = duration == 1 ? kTimedCount : duration;
  DrawColouredMessage(ed, text, plain);
  if (counter < kRestoreAt) return;
  if (counter > kRestoreAt) {
    long long steps = counter - kRestoreAt;
    long long full = kTimedCount - kRestoreAt;
    long long ms = ed.Platform.TimedMessageMs;
    if (duration != 1) ms = (ms * steps + full - 1) / full;
    // Ends at once when a key is pending; the key stays for the caller.
    if (!KeyPressed(ed)) ed.Con.WaitForKey(static_cast<int>(ms));
  }
  DrawMessageRow(ed);
}

}  // namespace

void ShowMessage(Editor& ed, const LineString& text, int duration) {
  ShowMessageIn(ed, text, duration, false);
}

void ShowPlainMessage(Editor& ed, const LineString& text, int duration) {
  ShowMessageIn(ed, text, duration, true);
}

void ShowCountedNotice(Editor& ed, const LineString& text, int value, int n) {
  // Only the start of rows 2 and 3 is blanked, never past them.
  LineString blanks = ed.Text.BlankLine;
  blanks.SetLength(std::min(blanks.Length(), RowWidth(ed)));
  PutText(ed, 1, 2, blanks, 7);
  PutText(ed, 1, 3, blanks, 7);
  LineString s = text;
  s.Append("  ");
  AppendNumber(s, value);
  s.SetLength(std::min(s.Length(), RowWidth(ed)));
  for (int k = 0; k < 10 * n; ++k) {
    if (KeyPressed(ed)) return;
    PutText(ed, 1, 2, s, 12);
  }
}

}  // namespace vesk
