// The screen owns every row while it runs and writes whole lines, one
// attribute each, like a terminal printing lines; the main loop repaints
// everything afterwards.

#include "input/key_info_screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/key_fold.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "core/editor.h"
#include "platform/console.h"
#include "text/line_history.h"
#include "ui/cells.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

constexpr uint32_t kSpace = 0x00003920;
constexpr uint8_t kPlain = 0x07;
constexpr uint8_t kRawAttr = 0x1E;
constexpr uint8_t kBurstAttr = 0x1C;
constexpr uint8_t kFoldedAttr = 0x70;
constexpr int kAnswerLimit = 75;
// How long the leaving key's line stays when no key comes.
constexpr int kLeaveShowMs = 700;

int Width(const Editor& ed) { return std::min(ed.Screen.ScreenWidth, ed.Con.Width()); }
int Height(const Editor& ed) { return std::min(ed.Screen.ScreenHeight, ed.Con.Height()); }

// Writes text over a whole row in one attribute.
void PutRow(Editor& ed, int row, std::string_view text, uint8_t attr) {
  if (row < 1 || row > Height(ed)) return;
  const int width = Width(ed);
  for (int x = 1; x <= width; ++x) {
    uint8_t c = x <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[x - 1]) : ' ';
    ed.Con.At(row, x) = MakeCell(attr, c);
  }
}

// The same with characters: a wide one that does not fit is left out.
void PutCellsRow(Editor& ed, int row, const LineString& text, uint8_t attr) {
  if (row < 1 || row > Height(ed)) return;
  const int width = Width(ed);
  for (int x = 1; x <= width; ++x) {
    TextCell c = text.CharAt(x);
    if (!IsTailCell(c) && x + CellColumns(c) - 1 > width) c = ' ';
    ed.Con.At(row, x) = MakeCell(attr, c);
  }
}

// Lines printed one below the other; past the last row the screen moves up.
class LinePrinter {
 public:
  explicit LinePrinter(Editor& ed) : ed_(ed) {}
  void Print(std::string_view text, uint8_t attr = kPlain) {
    NextRow();
    PutRow(ed_, row_++, text, attr);
  }
  void PrintCells(const LineString& text, uint8_t attr = kPlain) {
    NextRow();
    PutCellsRow(ed_, row_++, text, attr);
  }

 private:
  // Past the last row the screen moves up.
  void NextRow() {
    const int height = Height(ed_);
    if (row_ > height) {
      const int width = ed_.Con.Width();
      Cell* cells = ed_.Con.Cells();
      std::copy(cells + width, cells + static_cast<size_t>(height) * width, cells);
      row_ = height;
    }
  }

  Editor& ed_;
  int row_ = 1;
};

std::string CodePageName(const Editor& ed) {
  switch (ed.Files.FileCodePage) {
    case FileState::CodePage::ASCII:
      return " ASCII";
    case FileState::CodePage::ANSI:
      return " ANSI";
    case FileState::CodePage::UTF8:
      return " UTF-8";
    case FileState::CodePage::KOI8:
      break;
  }
  return " KOI8";
}

// The character, its decimal code, the four bytes in hexadecimal from the
// character on, and the shift state in decimal.
std::string EventLine(uint32_t e) {
  const unsigned c = e & 0xFF, scan = (e >> 8) & 0xFF, shift = (e >> 16) & 0xFF, kind = e >> 24;
  char text[40];
  std::snprintf(text, sizeof text, "%c  %3u  %02X %02X %02X %02X  %u", static_cast<char>(c), c, c,
                scan, shift, kind, shift);
  return std::string(text, 1) + std::string(text + 1);
}

class EventRows {
 public:
  explicit EventRows(Editor& ed) : ed_(ed) {}
  void Show(uint32_t event, uint8_t attr) {
    if (infoRow_ >= Height(ed_)) {
      ed_.Con.ClearScreen();
      infoRow_ = 0;
    }
    last_ = EventLine(event);
    lastAttr_ = attr;
    PutRow(ed_, ++infoRow_, last_, attr);
    ++shown_;
  }
  void ShowLastAgain() { PutRow(ed_, infoRow_, last_, lastAttr_); }
  int InfoRow() const { return infoRow_; }
  int Shown() const { return shown_; }

 private:
  Editor& ed_;
  int infoRow_ = 0;
  int shown_ = 0;
  std::string last_;
  uint8_t lastAttr_ = kPlain;
};

uint32_t ReadRaw(Editor& ed, EventRows& rows, std::vector<uint32_t>& burst, uint8_t attr) {
  FlushScreen(ed, false);
  uint32_t e = ed.Con.ReadRawKey();
  rows.Show(e, attr);
  burst.push_back(e);
  return e;
}

// The key press of raw event first, folded as ReadKey of the build folds it,
// each further raw event shown as it is read.
uint32_t FoldShowing(Editor& ed, EventRows& rows, uint32_t first) {
  std::vector<uint32_t> burst{first};
  for (;;) {
    while (ed.Con.BurstPending()) ReadRaw(ed, rows, burst, kBurstAttr);
    uint32_t folded = FoldBurst(burst, ed.Variant);
    if (folded != kNoEvent) return folded;
    // The Esc "[" fold waits for one more event.
    ReadRaw(ed, rows, burst, kBurstAttr);
  }
}

// A line typed on the row below the prompt, echoed as it is typed.
std::string ReadAnswer(Editor& ed, int row) {
  std::string answer;
  for (;;) {
    PutRow(ed, row, answer, kPlain);
    PlaceCursor(ed, static_cast<int>(answer.size()) + 1, row);
    FlushScreen(ed, false);
    const uint32_t e = ed.Con.ReadRawKey();
    const uint8_t c = static_cast<uint8_t>(e);
    const uint32_t kindAndShift = e >> 16;
    if (e == 0x0000011B || c == 0x0D) return answer;
    if (c == 0x08 || c == 0x7F) {
      if (!answer.empty()) answer.pop_back();
    } else if (kindAndShift == 0 && c >= 0x20 &&
               static_cast<int>(answer.size()) < std::min(kAnswerLimit, Width(ed) - 1)) {
      answer += static_cast<char>(c);
    }
  }
}

// Reached only before any event was shown, with the cursor on row 1: a
// line end, the prompt on row 2 and the answer typed below it.
void RestorePrompt(Editor& ed) {
  const int height = Height(ed);
  PutRow(ed, std::min(2, height), msg::KeyInfoRestorePrompt, kPlain);
  const std::string answer = ReadAnswer(ed, std::min(3, height));
  if (auto slot = ParseNumber(answer, 0, 15)) InsertRestoreSlot(ed, static_cast<int>(*slot));
}

}  // namespace

void KeyInfoScreen(Editor& ed) {
  const uint32_t invokingKey = ed.Keys.CurrentKey;
  ed.Con.ClearScreen();
  LinePrinter out(ed);
  out.Print(std::string(msg::KeyInfoHeaderBefore) + std::string(kKeyInfoLeaveKey) +
            std::string(msg::KeyInfoHeaderAfter));
  out.Print(msg::KeyInfoLeaveAgain);
  out.Print(CodePageName(ed));
  out.Print("");
  out.Print(ed.Variant == Build::A ? msg::KeyInfoBuildA : msg::KeyInfoBuildB);
  out.Print(msg::KeyInfoUndo);
  out.Print("");
  for (const RestoreListEntry& entry : RestoreListEntries(ed)) out.PrintCells(entry.Shown);

  EventRows rows(ed);
  uint32_t lastFolded = kNoEvent;
  int run = 0;
  for (;;) {
    PlaceCursor(ed, 1, rows.InfoRow() + 1);
    FlushScreen(ed, false);
    const uint32_t raw = ed.Con.ReadRawKey();
    if (raw == kSpace && rows.Shown() == 0) {
      RestorePrompt(ed);
      break;
    }
    rows.Show(raw, kRawAttr);
    const uint32_t folded = FoldShowing(ed, rows, raw);
    rows.Show(folded, kFoldedAttr);
    run = folded == lastFolded ? run + 1 : 1;
    lastFolded = folded;
    if (folded == invokingKey || run >= kKeyInfoLeaveRepeats) {
      rows.ShowLastAgain();
      FlushScreen(ed, false);
      ed.Con.WaitForKey(kLeaveShowMs);
      break;
    }
  }

  DrawMessageRow(ed);
  ed.Keys.CurrentKey &= 0xFFFFFF00u;
}

}  // namespace vesk
