// Conversion tables between KOI8-R, DOS 866 and Windows 1251, the code-page
// question and the Re-coding command.

#include "files/code_pages.h"

#include <algorithm>
#include <string>

#include "base/characters.h"
#include "base/charset.h"
#include "base/messages.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "ui/choice_bar.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

// DOS 866 to Windows 1251: letters move, box pieces fold into "¦" and "-".
uint8_t DosToAnsiByte(uint8_t b) {
  if (b >= 0x80 && b <= 0xAF) return static_cast<uint8_t>(b + 0x40);
  if (b >= 0xE0 && b <= 0xEF) return static_cast<uint8_t>(b + 0x10);
  switch (b) {
    case 0xF0:
      return 0xA8;
    case 0xF1:
      return 0xB8;
    case 0xB3:
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB9:
    case 0xBA:
    case 0xC3:
    case 0xC6:
    case 0xC7:
    case 0xCC:
      return 0xA6;
    default:
      break;
  }
  if (b >= 0xB7 && b <= 0xDA) return 0x2D;  // the other box pieces
  return b;
}

uint8_t AnsiToDosByte(uint8_t b) {
  if (b >= 0xC0 && b <= 0xEF) return static_cast<uint8_t>(b - 0x40);
  if (b >= 0xF0) return static_cast<uint8_t>(b - 0x10);
  switch (b) {
    case 0x86:
      return 0xC5;
    case 0xA6:
      return 0xB3;
    case 0xA8:
      return 0xF0;
    case 0xAC:
      return 0xBF;
    case 0xB8:
      return 0xF1;
    case 0xB9:
      return 0xFC;
    default:
      return b;
  }
}

ByteMap Identity() {
  ByteMap m{};
  for (int i = 0; i < 256; ++i) m[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return m;
}

// Bytes below 128 as they are, 0x80 + i as high[i].
template <typename High>
ByteMap WithHighHalf(const High& high) {
  ByteMap m = Identity();
  for (int i = 0; i < 128; ++i) m[static_cast<size_t>(0x80 + i)] = high[static_cast<size_t>(i)];
  return m;
}

ByteMap Inverse(const ByteMap& m) {
  ByteMap inv = Identity();
  for (int i = 0; i < 256; ++i) inv[m[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
  return inv;
}

ByteMap FromFunction(uint8_t (*f)(uint8_t)) {
  ByteMap m{};
  for (int i = 0; i < 256; ++i) m[static_cast<size_t>(i)] = f(static_cast<uint8_t>(i));
  return m;
}

// UTF-8 is no byte table (a character takes several bytes): its rows are the
// identity, and files/utf8_files converts it.
constexpr int kPages = 4;

struct AllMaps {
  std::array<std::array<ByteMap, kPages>, kPages> Map;
  AllMaps() {
    for (auto& row : Map) row.fill(Identity());
    // The DOS table is the target side of the keyboard layout table.
    ByteMap dosToKoi8 = WithHighHalf(LayoutTo);
    ByteMap ansiToKoi8 = WithHighHalf(kAnsiToKoi8);
    Set(CodePage::ASCII, CodePage::KOI8, dosToKoi8);
    Set(CodePage::KOI8, CodePage::ASCII, Inverse(dosToKoi8));
    Set(CodePage::ANSI, CodePage::KOI8, ansiToKoi8);
    Set(CodePage::KOI8, CodePage::ANSI, Inverse(ansiToKoi8));
    Set(CodePage::ASCII, CodePage::ANSI, FromFunction(DosToAnsiByte));
    Set(CodePage::ANSI, CodePage::ASCII, FromFunction(AnsiToDosByte));
  }
  void Set(CodePage from, CodePage to, const ByteMap& m) {
    Map[static_cast<size_t>(from)][static_cast<size_t>(to)] = m;
  }
};

int AskBar(Editor& ed, std::string_view items) {
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(items), LineString(), kQuestionColours);
  return ed.Choice.ChoiceResult;
}

constexpr int kDetectMinimum = 20;
constexpr int kDetectAverageLimit = 200;
constexpr int kDetectLines = 25;

}  // namespace

const ByteMap& Recoding(CodePage from, CodePage to) {
  static const AllMaps maps;
  return maps.Map[static_cast<size_t>(from)][static_cast<size_t>(to)];
}

std::string_view CodePageName(CodePage page) {
  switch (page) {
    case CodePage::ASCII:
      return msg::CodePageAscii;
    case CodePage::ANSI:
      return msg::CodePageAnsi;
    case CodePage::UTF8:
      return msg::CodePageUtf8;
    case CodePage::KOI8:
      break;
  }
  return msg::CodePageKoi8;
}

void RecodeLines(Editor& ed, int first, int last, const ByteMap& map) {
  first = std::max(first, 1);
  last = std::min(last, ed.Text.Lines.Count());
  for (int n = first; n <= last; ++n) {
    // Only bytes from 128 on change: a line without them is left alone.
    LineString s = GetLine(ed, n);
    bool high = false;
    for (int i = 1; i <= s.Length(); ++i) {
      // Characters KOI8-R lacks are no bytes of a code page.
      if (s[i] < 128 || s[i] >= kCodeCellBase) continue;
      s[i] = map[s[i]];
      high = true;
    }
    if (high) ReplaceLine(ed, s, n);
  }
}

HighBytes CountHighBytes(const Editor& ed, int first, int last) {
  HighBytes h;
  first = std::max(first, 1);
  last = std::min(last, ed.Text.Lines.Count());
  for (int n = first; n <= last; ++n) {
    const LineString s = GetLine(ed, n);
    for (int i = 1; i <= s.Length(); ++i) {
      if (s[i] >= 128 && s[i] < kCodeCellBase) {
        ++h.Count;
        h.Sum += s[i];
      }
    }
  }
  return h;
}

void DetectAndRecode(Editor& ed, int first, int last, bool whole) {
  HighBytes h = CountHighBytes(ed, first, last);
  if (h.Count < kDetectMinimum) return;
  long average = h.Sum / h.Count;
  if (average >= kDetectAverageLimit) return;
  int to = whole ? ed.Text.Lines.Count() : std::min(last, ed.Text.Lines.Count());
  std::string question(msg::DetectX);
  question += std::to_string(average);
  question += msg::DetectQuestion;
  int answer = AskBar(ed, question);
  CodePage from;
  if (answer == 1) {
    from = CodePage::ASCII;
  } else if (answer == 2) {
    from = CodePage::ANSI;
  } else {
    return;
  }
  RecodeLines(ed, first, to, Recoding(from, CodePage::KOI8));
  if (first == 1 && to == ed.Text.Lines.Count()) ed.Files.FileCodePage = from;
}

void AskCodePageForLines(Editor& ed, int first, int last) {
  if (ed.Startup.AskCodePage) DetectAndRecode(ed, first, last, false);
}

void DetectAfterLoading(Editor& ed) {
  // A UTF-8 file was recognised before it was read: no question about it.
  if (ed.Files.FileCodePage == CodePage::UTF8) return;
  if (ed.Startup.AskCodePage && ed.Text.Lines.Count() > 0)
    DetectAndRecode(ed, 1, std::min(ed.Text.Lines.Count(), kDetectLines), true);
}

Continuation RecodingCommand(Editor& ed) {
  TextState& t = ed.Text;
  const BlockState& b = ed.Blocks;
  bool block = b.LineBlockFirst > 0;
  int first = 1;
  int last = t.Lines.Count();
  if (block) {
    first = b.LineBlockFirst;
    last = b.LineBlockLast;
  } else if (t.Modified) {
    int answer = AskBar(ed, msg::RecodeAllQuestion);
    if (answer == 3) return Continuation::AfterCommand;
    if (answer == 1) SaveText(ed);
  }
  CodePage current = ed.Files.FileCodePage;
  // The two pages each state offers, in the order of the bar's items.
  std::string_view bar;
  CodePage choices[2];
  switch (current) {
    case CodePage::ASCII:
      bar = msg::RecodeFromAscii;
      choices[0] = CodePage::ANSI;
      choices[1] = CodePage::KOI8;
      break;
    case CodePage::ANSI:
      bar = msg::RecodeFromAnsi;
      choices[0] = CodePage::ASCII;
      choices[1] = CodePage::KOI8;
      break;
    case CodePage::KOI8:
    case CodePage::UTF8:  // the KOI8-R characters of the text are re-coded
    default:
      bar = msg::RecodeFromKoi8;
      choices[0] = CodePage::ANSI;
      choices[1] = CodePage::ASCII;
      break;
  }
  int answer = AskBar(ed, bar);
  if (answer != 1 && answer != 2) return Continuation::AfterCommand;
  CodePage from = choices[answer - 1];
  bool modified = t.Modified;
  if (current == CodePage::UTF8) {
    // The file stays UTF-8; what it will hold has changed.
    RecodeLines(ed, first, last, Recoding(from, CodePage::KOI8));
    t.Modified = true;
    return Continuation::AfterCommand;
  }
  RecodeLines(ed, first, last, Recoding(from, current));
  if (block) {
    t.Modified = true;
  } else {
    ed.Files.FileCodePage = from;
    t.Modified = modified;
  }
  return Continuation::AfterCommand;
}

std::span<const DispatchRow> CodePageDispatchRows() {
  static const DispatchRow rows[] = {
      {"F11", "Re-code the text or the line block from another code page", RecodingCommand},
  };
  return rows;
}

}  // namespace vesk
