/*
 * Tests the byte tables that move text between DOS 866 (CodePage::ASCII), Windows 1251
 * (CodePage::ANSI) and KOI8-R, in which the text is held, and compares them with the C library's
 * iconv wherever the library has the character. Loading a file counts its high bytes to decide
 * whether to ask for the page. The answer converts every line in, and saving converts back, so
 * each load-and-save test expects the file byte for byte. The cell functions keep characters
 * KOI8-R lacks as themselves and unknown bytes as raw byte cells, while RecodingCommand and
 * AskCodePageForLines convert the whole text or a range on request.
 */
#include "files/code_pages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "base/utf8.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// One byte through the C library's converter; -1 when the target lacks it.
int LibcConvert(const char* to, const char* from, uint8_t b) {
  // Opens a fresh converter for each byte; -2 means iconv_open itself failed, which the caller
  // treats as a missing converter rather than a missing character.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  char in[1] = {static_cast<char>(b)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // A failed conversion, or one that gives more or fewer than one output byte, counts as -1, so
  // only single-byte results are compared.
  if (r == static_cast<size_t>(-1) || op - out != 1) return -1;
  return static_cast<uint8_t>(out[0]);
}

TEST(CodePages, InAndBackGivesEveryByteBack) {
  for (CodePage page : {CodePage::ASCII, CodePage::ANSI}) {
    SCOPED_TRACE(std::string(CodePageName(page)));
    // Because back undoes in for every byte and in undoes back, each table is a one-to-one map of
    // all 256 values; bytes below 128 must also stay as they are.
    const ByteMap& in = Recoding(page, CodePage::KOI8);
    const ByteMap& back = Recoding(CodePage::KOI8, page);
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(back[in[b]], b) << "file byte " << b;
      EXPECT_EQ(in[back[b]], b) << "text byte " << b;
      if (b < 128) {
        EXPECT_EQ(in[b], b);
      }
    }
  }
}

// The C library's tables judge ours; the bytes listed are the deliberate
// differences: characters KOI8-R lacks, placed on codes it leaves over.
TEST(CodePages, AgreeWithTheCLibraryWhereKoi8HasTheCharacter) {
  struct Page {
    CodePage Page;
    const char* Name;
    std::vector<int> Differ;
  };
  const Page pages[] = {
      {CodePage::ASCII, "CP866", {}},
      {CodePage::ANSI, "CP1251", {0xA9}},  // the copyright sign: 0xBF is the numero sign
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.Name);
    int checked = 0;
    // Only bytes 128 to 255 are compared; a byte the library cannot turn into one KOI8-R byte, or
    // one listed in Differ, is skipped and not counted.
    for (int b = 128; b < 256; ++b) {
      int want = LibcConvert("KOI8-R", p.Name, static_cast<uint8_t>(b));
      // Stops this page when the converter cannot be opened, rather than counting every byte as
      // skipped.
      ASSERT_NE(want, -2) << "no converter";
      bool listed = std::find(p.Differ.begin(), p.Differ.end(), b) != p.Differ.end();
      if (want < 0 || listed) continue;
      EXPECT_EQ(Recoding(p.Page, CodePage::KOI8)[b], want) << "byte " << b;
      ++checked;
    }
    EXPECT_GE(checked, 66);  // every letter at least
  }
}

TEST(CodePages, BytesTheKoi8TableLacks) {
  struct Case {
    const char* Name;
    CodePage From;
    uint8_t Byte;
    uint8_t Koi8;
  };
  const Case cases[] = {
      {"DOS capital Ukrainian ie", CodePage::ASCII, 0xF2, 0x93},
      {"DOS small short u", CodePage::ASCII, 0xF7, 0x9F},
      {"DOS numero", CodePage::ASCII, 0xFC, 0xBF},
      {"DOS currency", CodePage::ASCII, 0xFD, 0x9D},
      {"1251 capital Ukrainian ie as in DOS", CodePage::ANSI, 0xAA, 0x93},
      {"1251 numero as in DOS", CodePage::ANSI, 0xB9, 0xBF},
      {"1251 broken bar as a vertical line", CodePage::ANSI, 0xA6, 0x81},
      {"1251 en dash as a horizontal line", CodePage::ANSI, 0x96, 0x80},
      {"1251 bullet as a dot", CodePage::ANSI, 0x95, 0x95},
  };
  // Each listed byte has a fixed KOI8-R place in Recoding, which the library comparison above
  // cannot check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Recoding(c.From, CodePage::KOI8)[c.Byte], c.Koi8);
  }
}

TEST(CodePages, DosAndWindowsBetweenThemselves) {
  struct Case {
    uint8_t Dos, Ansi;
  };
  const Case toAnsi[] = {
      {0x80, 0xC0}, {0xAF, 0xEF}, {0xE0, 0xF0}, {0xEF, 0xFF}, {0xF0, 0xA8}, {0xF1, 0xB8},
      {0xB3, 0xA6}, {0xBA, 0xA6}, {0xCC, 0xA6}, {0xC4, 0x2D}, {0xDA, 0x2D}, {0xCD, 0x2D},
      {0xB0, 0xB0}, {0xDB, 0xDB}, {0xFC, 0xFC}, {0x41, 0x41},
  };
  // DosToAnsi is not one-to-one: 0xB3, 0xBA and 0xCC all give 0xA6, and 0xC4, 0xDA and 0xCD give
  // 0x2D, while 0xB0, 0xDB, 0xFC and plain ASCII come out unchanged.
  for (const auto& c : toAnsi) EXPECT_EQ(DosToAnsi(c.Dos), c.Ansi) << int(c.Dos);
  const Case toDos[] = {
      {0x80, 0xC0}, {0xAF, 0xEF}, {0xE0, 0xF0}, {0xEF, 0xFF}, {0xC5, 0x86}, {0xB3, 0xA6},
      {0xF0, 0xA8}, {0xBF, 0xAC}, {0xF1, 0xB8}, {0xFC, 0xB9}, {0x96, 0x96},
  };
  // AnsiToDos has its own table rather than reversing DosToAnsi: 0xB9 gives 0xFC, although
  // DosToAnsi(0xFC) is 0xFC.
  for (const auto& c : toDos) EXPECT_EQ(AnsiToDos(c.Ansi), c.Dos) << int(c.Ansi);
}

std::string Repeat(uint8_t b, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(b));
}

// Returns n copies of line, each ending in a newline.
std::string Lines(int n, const std::string& line) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

// "Привет, мир" in DOS 866.
const std::string kDosHello = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";
// The same text in KOI8-R; the DOS answer must turn kDosHello into exactly this.
const std::string kKoiHello = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2";

// Loads the given bytes from a fresh temporary file with the answers queued as typed keys, so they
// answer any question LoadFile asks.
struct Loaded {
  TempDir Dir;
  FilesEditor T;
  std::string Path;
  explicit Loaded(const std::string& bytes, std::string_view answers = "") {
    Path = Dir / "t.txt";
    WriteBytes(Path, bytes);
    T.Con.Type(answers);
    T.Ed.Files.FileName = Path;
    LoadFile(T.Ed);
  }
  // True when the code page question was shown on the top line during the load.
  bool Asked() const { return T.Con.ShowedOnTop(msg::DetectQuestion); }
};

TEST(CodePageDetection, AsksOnlyForTwentyHighBytesBelowAverage200) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Asks;
  };
  const Case cases[] = {
      {"19 DOS letters", Repeat(0xA0, 19) + "\n", false},
      {"20 DOS letters", Repeat(0xA0, 20) + "\n", true},
      {"20 spread over lines", Lines(20, "\xA0"), true},
      {"KOI8-R text", Lines(5, kKoiHello), false},
      {"1251 text", Lines(5, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"), false},
      {"average exactly 200", Repeat(200, 30) + "\n", false},
      {"average 199", Repeat(199, 30) + "\n", true},
      {"only the first 25 lines count", Lines(25, "a") + Lines(30, "\xA0"), false},
  };
  // The question appears only when the first 25 lines hold at least twenty high bytes whose
  // average is below 200. Twenty 0xA0 bytes (160) ask and nineteen do not; thirty bytes of 200 do
  // not, and thirty of 199 do; high lines after 25 lines of a are not counted. Answer 3 leaves the
  // page KOI8 whether or not it was asked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Loaded l(c.Bytes, "3");
    EXPECT_EQ(l.Asked(), c.Asks);
    EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::KOI8);
  }
}

TEST(CodePageDetection, QuestionShowsTheAverage) {
  // Twenty bytes of 150 average 150, which the question shows as X = 150.
  Loaded l(Repeat(150, 20) + "\n", "3");
  EXPECT_TRUE(l.T.Con.ShowedOnTop(
      " X = 150: recode FROM | 1 - ASCII | 2 - ANSI | 3 or Esc - not to convert |"));
  EXPECT_EQ(l.T.Line(1), Repeat(150, 20));  // answer 3 converts nothing
}

TEST(CodePageDetection, OptionPLeavesTheBytesAlone) {
  TempDir dir;
  FilesEditor t;
  WriteBytes(dir / "t.txt", Lines(3, kDosHello));
  // With AskCodePage off, the DOS text is loaded as its bytes and the question is not shown.
  t.Ed.Startup.AskCodePage = false;
  t.Ed.Files.FileName = dir / "t.txt";
  LoadFile(t.Ed);
  EXPECT_FALSE(t.Con.ShowedOnTop(msg::DetectQuestion));
  EXPECT_EQ(t.Line(1), kDosHello);
}

TEST(CodePageDetection, DosAnswerConvertsEveryLineAndWriteGivesTheFileBack) {
  // Past line 25 and with box drawing, yo and the numero sign.
  std::string bytes = Lines(30, kDosHello) + "\xC9\xCD\xBB \xF0\xF1 \xFC 5\n";
  // Answer 1 picks DOS 866, and every line is converted, including the lines past the 25 that
  // detection samples.
  Loaded l(bytes, "1");
  ASSERT_TRUE(l.Asked());
  EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::ASCII);
  EXPECT_EQ(l.T.Line(1), kKoiHello);
  EXPECT_EQ(l.T.Line(30), kKoiHello);
  // The numero sign, which KOI8-R lacks, is itself (its UTF-8 here).
  EXPECT_EQ(l.T.Line(31), "\xA5\xA0\xA8 \xB3\xA3 \xE2\x84\x96 5");
  // Conversion on load does not mark the text modified, so Modified is set by hand to make
  // SaveText write.
  EXPECT_FALSE(l.T.Ed.Text.Modified);
  l.T.Ed.Text.Modified = true;
  SaveText(l.T.Ed);
  // The saved bytes equal the original, so going from DOS to text and back loses none of these
  // bytes.
  EXPECT_EQ(ReadBytes(l.Path), bytes);
}

TEST(CodePageDetection, AnsiAnswerConvertsAndWritesBack) {
  std::string bytes =
      Lines(3, "\xAA\xAB\xA0\xA0\x85\x96\x97\x93\x94\x84\x88\x99") + Repeat(0xB5, 20) + "\n";
  // Every byte in these lines is high and below 200, so the question is asked, and answer 2 picks
  // Windows 1251.
  Loaded l(bytes, "2");
  ASSERT_TRUE(l.Asked());
  EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::ANSI);
  l.T.Ed.Text.Modified = true;
  SaveText(l.T.Ed);
  EXPECT_EQ(ReadBytes(l.Path), bytes);
}

// Every byte of DOS 866 and Windows 1251 is read as its own character, as the
// C library reads it (a character KOI8-R lacks as itself, not as a KOI8-R
// stand-in), and goes back as the same byte.
TEST(CodePages, EveryByteIsItsCharacterAsTheCLibrarySaysAndComesBack) {
  struct Page {
    CodePage Page;
    const char* Name;
  };
  // Each page is checked against the library's conversion to UTF-32LE, one byte at a time.
  for (const Page p : {Page{CodePage::ASCII, "CP866"}, Page{CodePage::ANSI, "CP1251"}}) {
    SCOPED_TRACE(p.Name);
    iconv_t cd = iconv_open("UTF-32LE", p.Name);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(b);
      char in[1] = {static_cast<char>(b)};
      char32_t out[2] = {};
      char* ip = in;
      char* op = reinterpret_cast<char*>(out);
      size_t il = 1, ol = sizeof out;
      const bool known = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
      // Resets the converter's state so that a failed byte cannot affect the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const TextCell c = CellOfPageByte(p.Page, static_cast<uint8_t>(b));
      if (known) {
        EXPECT_EQ(CharOfCell(c), out[0]);
      } else {
        // A byte the library cannot convert becomes a raw byte cell at kCodeCellBase plus
        // RawByteCode.
        EXPECT_EQ(c, kCodeCellBase + RawByteCode(static_cast<uint8_t>(b)));
      }
      // Every byte, known or not, must map back to itself.
      EXPECT_EQ(PageByteOfCell(p.Page, c), b);
    }
    iconv_close(cd);
  }
  // What a page lacks has no byte there.
  EXPECT_EQ(PageByteOfCell(CodePage::ANSI, 0x80), -1) << "the box piece of KOI8-R 0x80";
  // A character outside the page also gives -1.
  EXPECT_EQ(PageByteOfCell(CodePage::ANSI, CellOfChar(U'日')), -1);
  EXPECT_EQ(PageByteOfCell(CodePage::ASCII, CellOfChar(U'«')), -1);
}

// The 1251 typography and the 866 signs KOI8-R lacks are shown as
// themselves, and the file comes back byte for byte, an edited line too;
// a character the page lacks makes the save ask.
TEST(CodePageDetection, CharactersKoi8LacksAreThemselvesAndWrittenBack) {
  const std::string ansi = "\xAB\xCF\xF0\xE8\xE2\xE5\xF2\xBB \x97 \xB9 5 \x85 \x88 \x98";
  const std::string bytes = Lines(3, ansi) + Repeat(0xB5, 20) + "\n";
  Loaded l(bytes, "2");
  ASSERT_TRUE(l.Asked());
  std::string shown;
  const LineString line = GetLine(l.T.Ed, 1);
  AppendCellsAsUtf8(line.Data() + 1, static_cast<size_t>(line.Length()), shown);
  // 1251 has no character 0x98: it is kept as the byte.
  EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), "«Привет» — № 5 … € \x98");
  l.T.Ed.Text.Modified = true;
  SaveText(l.T.Ed);
  // With no edit, the save gives back the file byte for byte.
  EXPECT_EQ(ReadBytes(l.Path), bytes);
  // An edit in line 2: the other lines as they were.
  LineString two = GetLine(l.T.Ed, 2);
  two[1] = CellOfChar(U'„');
  ReplaceLine(l.T.Ed, two, 2);
  l.T.Ed.Text.Modified = true;
  SaveText(l.T.Ed);
  EXPECT_EQ(ReadBytes(l.Path),
            ansi + "\n\x84" + ansi.substr(1) + "\n" + ansi + "\n" + Repeat(0xB5, 20) + "\n");
  // KOI8-R's box piece is no 1251 character: the save asks, and Esc writes nothing.
  two[1] = 0x80;
  ReplaceLine(l.T.Ed, two, 2);
  l.T.Ed.Text.Modified = true;
  const std::string before = ReadBytes(l.Path);
  l.T.Con.PushKey(test::kEscKey);
  SaveText(l.T.Ed);
  EXPECT_TRUE(l.T.Con.ShowedOnTop(msg::UnwritableQuestion));
  EXPECT_EQ(ReadBytes(l.Path), before);
  // The save was abandoned, so the earlier bytes stay on disk and the text stays marked modified.
  EXPECT_TRUE(l.T.Ed.Text.Modified);
}

TEST(CodePageDetection, PartOfTheTextKeepsTheCodePage) {
  FilesEditor t;
  t.SetText({"a", kDosHello + kDosHello + kDosHello, kDosHello, "b"});
  t.Con.Type("1");
  AskCodePageForLines(t.Ed, 2, 3);
  EXPECT_EQ(t.Lines(),
            (std::vector<std::string>{"a", kKoiHello + kKoiHello + kKoiHello, kKoiHello, "b"}));
  EXPECT_EQ(t.Ed.Files.FileCodePage, CodePage::KOI8);
}

TEST(Recoding, WholeTextFromEachCodePage) {
  // "Мир" in the three code pages.
  const std::string koi = "\xED\xC9\xD2", dos = "\x8C\xA8\xE0", ansi = "\xCC\xE8\xF0";
  struct Case {
    const char* Name;
    CodePage State;
    char Key;
    std::string Before, After;
    CodePage Page;
  };
  const Case cases[] = {
      {"KOI8 from ANSI", CodePage::KOI8, '1', ansi, koi, CodePage::ANSI},
      {"KOI8 from ASCII", CodePage::KOI8, '2', dos, koi, CodePage::ASCII},
      {"ASCII from ANSI", CodePage::ASCII, '1', ansi, dos, CodePage::ANSI},
      {"ASCII from koi8-r", CodePage::ASCII, '2', koi, dos, CodePage::KOI8},
      {"ANSI from ASCII", CodePage::ANSI, '1', dos, ansi, CodePage::ASCII},
      {"ANSI from koi8-r", CodePage::ANSI, '2', koi, ansi, CodePage::KOI8},
      {"Esc changes nothing", CodePage::ANSI, '\x1b', koi, koi, CodePage::ANSI},
  };
  // The digit picks the source page from the two that are not current: from KOI8, 1 is ANSI and 2
  // is ASCII; from ASCII, 1 is ANSI and 2 is KOI8; from ANSI, 1 is ASCII and 2 is KOI8. The text
  // is converted from that page into the current one, the chosen page becomes FileCodePage, and
  // Esc changes neither.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FilesEditor t;
    t.SetText({c.Before, c.Before});
    t.Ed.Files.FileCodePage = c.State;
    if (c.Key == '\x1b')
      t.Con.PushKey(test::kEscKey);
    else
      t.Con.Type(std::string(1, c.Key));
    RecodingCommand(t.Ed);
    EXPECT_EQ(t.Lines(), (std::vector<std::string>{c.After, c.After}));
    EXPECT_EQ(t.Ed.Files.FileCodePage, c.Page);
    // Recoding the whole text leaves it unmodified.
    EXPECT_FALSE(t.Ed.Text.Modified);
  }
}

TEST(Recoding, LineBlockOnlyAndMarksModified) {
  FilesEditor t;
  t.SetText({kDosHello, kDosHello, kDosHello});
  t.Ed.Blocks.LineBlockFirst = 2;
  t.Ed.Blocks.LineBlockLast = 2;
  t.Con.Type("2");
  RecodingCommand(t.Ed);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{kDosHello, kKoiHello, kDosHello}));
  EXPECT_TRUE(t.Ed.Text.Modified);
  EXPECT_EQ(t.Ed.Files.FileCodePage, CodePage::KOI8);
}

TEST(Recoding, ModifiedWholeTextAsksToSaveFirst) {
  struct Case {
    const char* Name;
    std::string Keys;
    bool Saved;
    bool Converted;
  };
  const Case cases[] = {
      {"1 saves and goes on", "12", true, true},
      {"2 goes on without saving", "22", false, true},
      {"3 ends the command", "3", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    FilesEditor t;
    t.SetText({kDosHello});
    t.Ed.Files.FileName = dir / "t.txt";
    t.Ed.Text.Modified = true;
    // Modified whole text first asks whether to save. Answer 1 saves and then reads the next key
    // as the page, 2 reads it without saving, and 3 ends before any conversion. The following key
    // 2 recodes from DOS into KOI8.
    t.Con.Type(c.Keys);
    RecodingCommand(t.Ed);
    EXPECT_TRUE(t.Con.ShowedOnTop(msg::RecodeAllQuestion));
    EXPECT_EQ(test::Exists(dir / "t.txt"), c.Saved);
    EXPECT_EQ(t.Line(1), c.Converted ? kKoiHello : kDosHello);
  }
}

}  // namespace
}  // namespace vesk
