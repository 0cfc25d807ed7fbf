// Conversion tables between KOI8-R, DOS 866 and Windows 1251, the code-page
// question and the Re-coding command.

#include "files/code_pages.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/characters.h"
#include "base/charset.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "ui/choice_bar.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

// DOS 866 to Windows 1251: letters move, box pieces fold into "¦" and "-".
uint8_t DosToAnsiByte(uint8_t b) {
  // Two letter ranges move as blocks: 0x80..0xAF go up by 0x40 (0x85 becomes 0xC5) and 0xE0..0xEF
  // go up by 0x10. The switch then picks out single bytes.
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
  // Only the box pieces the switch did not fold land here. Bytes 0xB0..0xB2, 0xDB..0xDF and
  // 0xF2..0xFF pass unchanged.
  if (b >= 0xB7 && b <= 0xDA) return 0x2D;  // the other box pieces
  return b;
}

uint8_t AnsiToDosByte(uint8_t b) {
  // This undoes DosToAnsiByte's two letter moves (0xC5 becomes 0x85, 0xF3 becomes 0xE3). Its
  // single cases send the folded "¦" (0xA6) back to 0xB3 only, so a DOS to ANSI to DOS round trip
  // does not restore every box piece.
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

// The starting point of every table: each byte maps to itself.
ByteMap Identity() {
  ByteMap m{};
  for (int i = 0; i < 256; ++i) m[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return m;
}

// Bytes below 128 as they are, 0x80 + i as high[i].
template <typename High>
ByteMap WithHighHalf(const High& high) {
  // The 128 entries of high fill bytes 0x80..0xFF; the low half stays the identity.
  ByteMap m = Identity();
  for (int i = 0; i < 128; ++i) m[static_cast<size_t>(0x80 + i)] = high[static_cast<size_t>(i)];
  return m;
}

// For a one-to-one map this is its exact inverse. When two bytes map to one value, the larger byte
// wins, because later writes overwrite earlier ones. A value no byte maps to keeps its identity
// entry.
ByteMap Inverse(const ByteMap& m) {
  ByteMap inv = Identity();
  for (int i = 0; i < 256; ++i) inv[m[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
  return inv;
}

// The table of f over all 256 byte values, so that lookups need no branching.
ByteMap FromFunction(uint8_t (*f)(uint8_t)) {
  ByteMap m{};
  for (int i = 0; i < 256; ++i) m[static_cast<size_t>(i)] = f(static_cast<uint8_t>(i));
  return m;
}

// UTF-8 is no byte table (a character takes several bytes): its rows are the
// identity, and files/utf8_files converts it.
constexpr int kPages = 4;

// A kPages by kPages table indexed by the CodePage values, which must therefore be below kPages.
// Every pair not set below, including equal pages and all UTF-8 pairs, stays the identity, so fill
// must come before the Set calls.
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

// The characters of DOS 866 and Windows 1251 bytes 0x80..0xFF (0: the byte
// is no character of the page).
constexpr std::array<char32_t, 128> kDosChars = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
constexpr std::array<char32_t, 128> kAnsiChars = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The cells of a page's bytes 0..255, and the way back.
struct PageCells {
  // Cell holds each byte's cell in this page, and Byte maps cells back to bytes. Bytes below 0x80
  // are their own cells. A zero entry of the table gives the raw-byte code cell, so each of the
  // 256 bytes has a cell. emplace keeps the first byte when two bytes share a cell.
  std::array<TextCell, 256> Cell{};
  std::unordered_map<TextCell, uint8_t> Byte;
  explicit PageCells(const std::array<char32_t, 128>& high) {
    for (int b = 0; b < 256; ++b) {
      TextCell c = static_cast<TextCell>(b);
      if (b >= 0x80) {
        const char32_t cp = high[static_cast<size_t>(b - 0x80)];
        c = cp != 0 ? CellOfChar(cp) : kCodeCellBase + RawByteCode(static_cast<uint8_t>(b));
      }
      Cell[static_cast<size_t>(b)] = c;
      Byte.emplace(c, static_cast<uint8_t>(b));
    }
  }
};

// The two tables are built once, on the first call. KOI8-R and UTF-8 have none, and callers then
// treat a byte as its own KOI8-R cell.
const PageCells* CellsOf(CodePage page) {
  static const PageCells dos(kDosChars);
  static const PageCells ansi(kAnsiChars);
  switch (page) {
    case CodePage::ASCII:
      return &dos;
    case CodePage::ANSI:
      return &ansi;
    default:
      return nullptr;
  }
}

// Item 1 is preselected. The result is ChoiceResult as ChoiceBar leaves it, which callers treat as
// a cancel unless it is one of the items they expect.
int AskBar(Editor& ed, std::string_view items) {
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(items), LineString(), kQuestionColours);
  return ed.Choice.ChoiceResult;
}

// The detection needs at least 20 high bytes whose integer average value is below 200, and after
// loading it looks at no more than the first 25 lines.
constexpr int kDetectMinimum = 20;
constexpr int kDetectAverageLimit = 200;
constexpr int kDetectLines = 25;

}  // namespace

// The tables are built once, on the first call, and live as long as the program, so the returned
// reference stays valid.
const ByteMap& Recoding(CodePage from, CodePage to) {
  static const AllMaps maps;
  return maps.Map[static_cast<size_t>(from)][static_cast<size_t>(to)];
}

// With no table for the page (KOI8-R, UTF-8), the byte itself is the cell.
TextCell CellOfPageByte(CodePage page, uint8_t b) {
  const PageCells* cells = CellsOf(page);
  return cells != nullptr ? cells->Cell[b] : b;
}

// The order matters. ASCII is the same in every page, and raw-byte codes give back their stored
// byte in every page. Only after these is the page's table consulted. Without a table, a KOI8-R
// cell is its own byte and anything else is -1.
int PageByteOfCell(CodePage page, TextCell c) {
  if (c < 0x80) return static_cast<int>(c);
  if (!IsKoi8Cell(c) && !IsClusterCell(c) && !IsTailCell(c) &&
      IsRawByte(static_cast<char32_t>(c - kCodeCellBase)))
    return RawByteValue(static_cast<char32_t>(c - kCodeCellBase));
  const PageCells* cells = CellsOf(page);
  if (cells == nullptr) return IsKoi8Cell(c) ? static_cast<int>(c) : -1;
  const auto it = cells->Byte.find(c);
  return it != cells->Byte.end() ? it->second : -1;
}

void DecodeLines(Editor& ed, int first, int last, CodePage from) {
  // The range is clamped to the text; when first ends up past last, no line is touched.
  first = std::max(first, 1);
  last = std::min(last, ed.Text.Lines.Count());
  for (int n = first; n <= last; ++n) {
    // Only bytes from 128 on change: a line without them is left alone.
    LineString s = GetLine(ed, n);
    bool high = false;
    for (int i = 1; i <= s.Length(); ++i) {
      // Characters KOI8-R lacks are no bytes of a code page.
      if (s[i] < 128 || s[i] >= kCodeCellBase) continue;
      s[i] = CellOfPageByte(from, static_cast<uint8_t>(s[i]));
      high = true;
    }
    if (high) ReplaceLine(ed, s, n);
  }
}

// KOI8-R, and any value outside the four, gets the KOI8-R name.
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

// This has the same shape as DecodeLines, but each high cell goes through a byte table instead of
// becoming a character of a page.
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

// Only cells from 128 up to below kCodeCellBase are counted; ASCII and characters outside KOI8-R
// are ignored. The range is clamped as in DecodeLines.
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

// For example, 30 high bytes summing 5400 give an average of 180, so the question is asked. The
// same 30 summing 6300 average 210, and the text is left as it is. With fewer than 20 high bytes
// nothing is asked.
void DetectAndRecode(Editor& ed, int first, int last, bool whole) {
  HighBytes h = CountHighBytes(ed, first, last);
  if (h.Count < kDetectMinimum) return;
  long average = h.Sum / h.Count;
  if (average >= kDetectAverageLimit) return;
  // whole widens the conversion to the end of the text, although only first..last were counted.
  int to = whole ? ed.Text.Lines.Count() : std::min(last, ed.Text.Lines.Count());
  std::string question(msg::DetectX);
  question += std::to_string(average);
  question += msg::DetectQuestion;
  int answer = AskBar(ed, question);
  CodePage from;
  // Answer 1 means DOS 866 and answer 2 means Windows 1251; any other answer leaves the text
  // unchanged.
  if (answer == 1) {
    from = CodePage::ASCII;
  } else if (answer == 2) {
    from = CodePage::ANSI;
  } else {
    return;
  }
  DecodeLines(ed, first, to, from);
  if (first == 1 && to == ed.Text.Lines.Count()) ed.Files.FileCodePage = from;
}

void AskCodePageForLines(Editor& ed, int first, int last) {
  if (ed.Startup.AskCodePage) DetectAndRecode(ed, first, last, false);
}

void DetectAfterLoading(Editor& ed) {
  // A UTF-8 file was recognised before it was read: no question about it.
  if (ed.Files.FileCodePage == CodePage::UTF8) return;
  // Nothing is asked for an empty text.
  if (ed.Startup.AskCodePage && ed.Text.Lines.Count() > 0)
    DetectAndRecode(ed, 1, std::min(ed.Text.Lines.Count(), kDetectLines), true);
}

Continuation RecodingCommand(Editor& ed) {
  TextState& t = ed.Text;
  const BlockState& b = ed.Blocks;
  // A line block, when there is one, limits the re-coding, and the question about saving first is
  // not asked.
  bool block = b.LineBlockFirst > 0;
  int first = 1;
  int last = t.Lines.Count();
  if (block) {
    first = b.LineBlockFirst;
    last = b.LineBlockLast;
  } else if (t.Modified) {
    // Answer 3 cancels and answer 1 saves first. Any other answer goes on without saving.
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
  // The flag is kept so that a whole-text re-coding, whose page change the save turns back, can
  // restore it afterwards.
  bool modified = t.Modified;
  if (current == CodePage::UTF8) {
    // The file stays UTF-8; what it will hold has changed.
    DecodeLines(ed, first, last, from);
    // Here the bytes the file will hold have changed, so the text always counts as changed.
    t.Modified = true;
    return Continuation::AfterCommand;
  }
  // A KOI8-R text that is really in another code page: each byte becomes
  // its character there, which the save turns back into the byte.
  if (current == CodePage::KOI8)
    DecodeLines(ed, first, last, from);
  else
    RecodeLines(ed, first, last, Recoding(from, current));
  // A block converted alone leaves the file's page as it was and marks the text changed. A whole
  // text takes the chosen page and keeps its earlier changed flag.
  if (block) {
    t.Modified = true;
  } else {
    ed.Files.FileCodePage = from;
    t.Modified = modified;
  }
  return Continuation::AfterCommand;
}

// F11 is bound to the Re-coding command; the table is built once and lives as long as the program.
std::span<const DispatchRow> CodePageDispatchRows() {
  static const DispatchRow rows[] = {
      {"F11", "Re-code the text or the line block from another code page", RecodingCommand},
  };
  return rows;
}

}  // namespace vesk
