// UTF-8 files: which bytes count as UTF-8, the conversion judged by the C
// library, the round trip through a save, characters KOI8-R lacks, Get file
// and Re-coding of such texts, and the option and settings line for new files.

#include "files/utf8_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "app/settings_files.h"
#include "base/charset.h"
#include "base/messages.h"
#include "core/line_table.h"
#include "files/code_pages.h"
#include "files/file_commands.h"
#include "files/load_save.h"
#include "support/files_fixture.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
using CodePage = FileState::CodePage;

// "Привет, мир" in UTF-8 and in KOI8-R.
const std::string kUtfHello = "Привет, мир";
const std::string kKoiHello = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2";

// The text's lines in UTF-8, without their trailing blanks.
Lines Utf8Lines(const Editor& ed) {
  Lines out;
  for (int n = 1; n <= ed.Text.Lines.Count(); ++n) {
    const LineString s = GetLine(ed, n);
    std::string line;
    AppendCellsAsUtf8(s.Data() + 1, static_cast<size_t>(s.LastNonBlank()), line);
    out.push_back(line);
  }
  return out;
}

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The C library's converter: the judge of our tables.
std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
  // Each input byte becomes at most four output bytes, so the buffer cannot overflow. The extra 4
  // keeps the size above zero for empty input.
  std::string out(in.size() * 4 + 4, '\0');
  char* ip = const_cast<char*>(in.data());
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  // iconv advances ip and op and shrinks il and ol. op - out.data() is then the number of bytes
  // written.
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // The marker strings are returned instead of aborting, so a missing converter or a bad byte
  // shows up as a plain mismatch in EXPECT_EQ.
  if (r == static_cast<size_t>(-1)) return "<failed>";
  out.resize(static_cast<size_t>(op - out.data()));
  return out;
}

// Kinds are compared as names with EXPECT_STREQ, so a failure prints "utf8" against "other" rather
// than two numbers.
const char* KindName(Utf8Kind k) {
  switch (k) {
    case Utf8Kind::Plain:
      return "plain";
    case Utf8Kind::Other:
      return "other";
    case Utf8Kind::Utf8:
      return "utf8";
    case Utf8Kind::Foreign:
      return "foreign";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

// The expected kinds follow these rules. Only ASCII, including controls and the empty file, is
// Plain. Valid UTF-8 whose characters all exist in KOI8-R is Utf8. Valid UTF-8 with any other
// character, such as the euro, a four-byte character or a mark after the start, is Foreign. Any
// malformed or cut sequence is Other, even after many good lines. Bom is set only for EF BB BF at
// byte 0.
TEST(Utf8Scan, TellsUtf8FromOtherBytesWholeAndInPieces) {
  struct Case {
    const char* Name;
    std::string Bytes;
    Utf8Kind Kind;
    bool Bom = false;
  };
  const Case cases[] = {
      {"empty", "", Utf8Kind::Plain},
      {"ASCII with controls", "abc\t\x01\r\n\x7F", Utf8Kind::Plain},
      {"Russian", kUtfHello + "\n", Utf8Kind::Utf8},
      {"box drawing and yo", "┌─┐ Ёё ©°\n", Utf8Kind::Utf8},
      {"euro sign", "5 €\n", Utf8Kind::Foreign},
      {"Ukrainian ie", "Є\n", Utf8Kind::Foreign},
      {"four-byte character", "a \xF0\x9F\x98\x80\n", Utf8Kind::Foreign},
      {"KOI8-R", kKoiHello + "\n", Utf8Kind::Other},
      {"DOS 866", "\x8F\xE0\xA8\xA2\xA5\xE2\n", Utf8Kind::Other},
      {"Windows 1251", "\xCF\xF0\xE8\xE2\xE5\xF2\n", Utf8Kind::Other},
      {"one bad byte after good text", kUtfHello + "\n" + kUtfHello + "\xFF\n", Utf8Kind::Other},
      {"overlong slash C0 AF", "a\xC0\xAF", Utf8Kind::Other},
      {"overlong three-byte", "a\xE0\x80\xAF", Utf8Kind::Other},
      {"overlong four-byte", "a\xF0\x80\x80\xAF", Utf8Kind::Other},
      {"surrogate", "a\xED\xA0\x80", Utf8Kind::Other},
      {"past U+10FFFF", "a\xF4\x90\x80\x80", Utf8Kind::Other},
      {"lone continuation", "a\x80", Utf8Kind::Other},
      {"cut at the end of the file", kUtfHello + "\xD0", Utf8Kind::Other},
      {"cut by a line end", "\xD0\n\xBF", Utf8Kind::Other},
      {"three-byte cut short", "\xE2\x94\n", Utf8Kind::Other},
      {"byte order mark and ASCII",
       "\xEF\xBB\xBF"
       "abc\n",
       Utf8Kind::Utf8, true},
      {"byte order mark and Russian", "\xEF\xBB\xBF" + kUtfHello, Utf8Kind::Utf8, true},
      {"the mark later is a character", "a\xEF\xBB\xBF", Utf8Kind::Foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Utf8Scan whole = ScanUtf8(c.Bytes);
    EXPECT_STREQ(KindName(whole.Kind), KindName(c.Kind));
    EXPECT_EQ(whole.Bom, c.Bom);
    // Byte by byte: sequences split between the pieces read.
    Utf8Scanner s;
    // Feeding one byte per call makes every multi-byte sequence straddle calls, so the scanner
    // must carry a partial sequence from one Feed to the next.
    for (char ch : c.Bytes) s.Feed(reinterpret_cast<const uint8_t*>(&ch), 1);
    EXPECT_STREQ(KindName(s.Finish().Kind), KindName(c.Kind));
    // Finish is called a second time here, so the test also requires a repeated Finish to report
    // the same Bom.
    EXPECT_EQ(s.Finish().Bom, c.Bom);
  }
}

// Each of the 256 bytes is converted with AppendKoi8AsUtf8 and compared with iconv. The result is
// then decoded with Utf8Decoder and mapped back with Koi8FromUnicode, which must return the same
// byte, so the table is one-to-one in both directions.
TEST(Utf8Conversion, EveryKoi8ByteAgreesWithTheCLibraryBothWays) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string koi(1, static_cast<char>(b));
    std::string utf;
    AppendKoi8AsUtf8(utf, koi);
    EXPECT_EQ(utf, Iconv("UTF-8", "KOI8-R", koi));
    Utf8Decoder d;
    int32_t cp = Utf8Decoder::kMore;
    // Step returns kMore until a code point is complete. The ASSERT requires the last byte of each
    // conversion to finish exactly one code point.
    for (char c : utf) cp = d.Step(static_cast<uint8_t>(c));
    ASSERT_GE(cp, 0);
    EXPECT_EQ(Koi8FromUnicode(static_cast<char32_t>(cp)), b);
  }
  // -1 is the answer for any code point with no KOI8-R byte, whether inside or beyond the table's
  // range.
  EXPECT_EQ(Koi8FromUnicode(0x20AC), -1);   // euro
  EXPECT_EQ(Koi8FromUnicode(0x0404), -1);   // Ukrainian ie
  EXPECT_EQ(Koi8FromUnicode(0x1F600), -1);  // beyond the table
}

struct Loaded {
  TempDir Dir;
  FilesEditor T;
  std::string Path;
  // The answers are queued before LoadFile because the load itself may ask the detect question.
  // NewFileCodePage must likewise be set before loading, since an all-ASCII file takes it at load
  // time.
  explicit Loaded(const std::string& bytes, std::string_view answers = "",
                  CodePage newFiles = CodePage::KOI8) {
    Path = Dir / "t.txt";
    WriteBytes(Path, bytes);
    T.Con.Type(answers);
    T.Ed.Files.Utf8.NewFileCodePage = newFiles;
    T.Ed.Files.FileName = Path;
    LoadFile(T.Ed);
  }
  // Marks the text changed and writes it.
  std::string Saved() {
    T.Ed.Text.Modified = true;
    SaveText(T.Ed);
    return ReadBytes(Path);
  }
};

// 30 Russian lines give the scanner plenty of UTF-8, and the last line adds box drawing, yo, ≤, °
// and ©, all KOI8-R characters. The text is held as KOI8-R bytes, yet the save must reproduce the
// original UTF-8 file byte for byte.
TEST(Utf8Loading, ConvertsWithoutTheQuestionAndWritesTheSameBytesBack) {
  const std::string file = Times(kUtfHello + "\n", 30) + "┌─┐ Ёё ≤° ©\n";
  Loaded l(file);
  EXPECT_FALSE(l.T.Con.ShowedOnTop(msg::DetectQuestion));
  EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::UTF8);
  EXPECT_EQ(CodePageName(l.T.Ed.Files.FileCodePage), " UTF-8");
  EXPECT_EQ(l.T.Line(1), kKoiHello);
  EXPECT_EQ(l.T.Line(31), Iconv("KOI8-R", "UTF-8", "┌─┐ Ёё ≤° ©"));
  // Converting during the load does not count as a change.
  EXPECT_FALSE(l.T.Ed.Text.Modified);
  EXPECT_EQ(l.Saved(), file);
}

// A cell holds one KOI8-R byte while UTF-8 takes two or three bytes per letter. 255 letters are
// 510 bytes on disk but 255 cells, and 254 'a' plus "я" are 256 bytes but 255 cells. No case may
// lose anything around the 255 boundary in either unit.
TEST(Utf8Loading, LongLinesComeWholeAndGoBackExactly) {
  struct Case {
    const char* Name;
    std::string Line;  // one UTF-8 line, then "next"
    std::string Want;  // KOI8-R
    bool Lost;
  };
  const std::string ya = "я", koiYa = "\xD1", box = "─", koiBox = "\x80";
  const Case cases[] = {
      {"255 letters, 510 bytes", Times(ya, 255), Times(koiYa, 255), false},
      {"256 letters", Times(ya, 256), Times(koiYa, 256), false},
      {"255 box pieces, 765 bytes", Times(box, 255), Times(koiBox, 255), false},
      {"254 ASCII then a letter", std::string(254, 'a') + ya, std::string(254, 'a') + koiYa, false},
      {"255 ASCII then a letter", std::string(255, 'a') + ya, std::string(255, 'a') + koiYa, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = c.Line + "\nnext\n";
    Loaded l(file);
    EXPECT_EQ(l.T.Lines(), (Lines{c.Want, "next"}));
    EXPECT_EQ(l.T.Ed.Files.LostAtLoad, c.Lost);
    if (!c.Lost) {
      // The line goes back as long as it came, past 255 bytes on disk.
      EXPECT_EQ(l.Saved(), file);
    }
  }
}

TEST(Utf8Loading, AUtf8FileInLittleMemoryLoadsWholeAndSavesBackExactly) {
  TempDir dir;
  std::string file;
  for (int i = 0; i < 100; ++i) file += std::to_string(i) + " " + kUtfHello + "\n";
  WriteBytes(dir / "t.txt", file);
  FilesEditor t;
  // The limit sits 40 * 255 = 10200 bytes above current use. The test requires all 100 lines to
  // load and the save to reproduce the file exactly.
  t.Ed.Memory.SetLimit(t.Ed.Memory.Used() + 40 * 255);
  t.Ed.Files.FileName = dir / "t.txt";
  LoadFile(t.Ed);
  ASSERT_EQ(t.Ed.Text.Lines.Count(), 100);
  EXPECT_EQ(t.Line(100), "99 " + kKoiHello);
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "t.txt"), file);
}

TEST(Utf8Loading, TheByteOrderMarkIsKeptOutOfTheTextAndWrittenBack) {
  const std::string file = "\xEF\xBB\xBF" + kUtfHello + "\nabc\n";
  Loaded l(file);
  EXPECT_EQ(l.T.Lines(), (Lines{kKoiHello, "abc"}));
  EXPECT_EQ(l.Saved(), file);
  // Added to the end of another file, the first line comes without it.
  WriteBytes(l.Dir / "other", "x\n");
  ASSERT_TRUE(WriteLines(l.T.Ed, 1, 1, l.Dir / "other", kKeepControls, true));
  EXPECT_EQ(ReadBytes(l.Dir / "other"), "x\n" + kUtfHello + "\n");

  // A mark alone is an empty UTF-8 text.
  Loaded empty("\xEF\xBB\xBF");
  EXPECT_EQ(empty.T.Ed.Text.Lines.Count(), 0);
  EXPECT_EQ(empty.T.Ed.Files.FileCodePage, CodePage::UTF8);
}

TEST(Utf8Loading, FilesThatAreNotUtf8AreReadAsBefore) {
  // A cut sequence makes it another code page: the bytes stay, the question decides.
  const std::string file = Times(kUtfHello + "\n", 3) + "\xD0\n";
  // "3" answers the detect question. The line keeps its raw UTF-8 bytes as KOI8-R text, so nothing
  // is converted and the save writes the file back unchanged.
  Loaded l(file, "3");
  EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::KOI8);
  EXPECT_EQ(l.T.Line(1), kUtfHello);
  EXPECT_EQ(l.Saved(), file);
}

// NewFileCodePage decides only for all-ASCII files. A file whose bytes already show KOI8-R or
// UTF-8 keeps that code page whatever was chosen.
TEST(Utf8Loading, NewAndAllAsciiFilesTakeTheChosenCodePage) {
  struct Case {
    const char* Name;
    std::string Bytes;
    CodePage NewFiles, Want;
  };
  const Case cases[] = {
      {"ASCII, default", "abc\n", CodePage::KOI8, CodePage::KOI8},
      {"ASCII, UTF-8 chosen", "abc\n", CodePage::UTF8, CodePage::UTF8},
      {"KOI8-R stays KOI8-R", kKoiHello + "\n", CodePage::UTF8, CodePage::KOI8},
      {"UTF-8 stays UTF-8", kUtfHello + "\n", CodePage::KOI8, CodePage::UTF8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Loaded l(c.Bytes, "3", c.NewFiles);
    EXPECT_EQ(l.T.Ed.Files.FileCodePage, c.Want);
  }
  // A letter typed into an all-ASCII file written as UTF-8.
  Loaded l("abc\n", "", CodePage::UTF8);
  LineString s = GetLine(l.T.Ed, 1);
  s[1] = 0xD1;
  ReplaceLine(l.T.Ed, s, 1);
  EXPECT_EQ(l.Saved(), "яbc\n");
}

// The € at cell 3 and the CJK and combining characters each occupy a cell, while Cyrillic cells
// hold their KOI8-R byte. Cell 5, the first letter of the greeting, therefore equals the first
// byte of kKoiHello.
TEST(Utf8Foreign, AnyCharacterIsTextAndUntouchedLinesGoBackByteForByte) {
  const std::string file = "5 € " + kUtfHello + "\n" + Times("я", 127) + "\n日本 e\u0301\n";
  Loaded l(file);
  EXPECT_FALSE(l.T.Con.ShowedOnTop(msg::DetectQuestion));
  EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::UTF8);
  EXPECT_EQ(Utf8Lines(l.T.Ed), (Lines{"5 € " + kUtfHello, Times("я", 127), "日本 e\u0301"}));
  EXPECT_EQ(GetLine(l.T.Ed, 1)[1], TextCell{'5'});
  EXPECT_EQ(GetLine(l.T.Ed, 1)[5], TextCell{0xF0}) << "KOI8-R's characters are their bytes";
  EXPECT_EQ(l.Saved(), file);
  // A changed line is written in UTF-8; the others keep their bytes.
  LineString s = GetLine(l.T.Ed, 1);
  s[1] = 0xD1;  // a KOI8-R letter typed over the 5
  ReplaceLine(l.T.Ed, s, 1);
  EXPECT_EQ(l.Saved(), "я € " + kUtfHello + "\n" + Times("я", 127) + "\n日本 e\u0301\n");
}

// The line is 3 + 1 + 254 = 258 bytes on disk but 129 cells, and it must neither be split nor
// flagged as lost.
TEST(Utf8Foreign, ALongLineComesWholeAndGoesBackExactly) {
  Loaded l("€a" + Times("я", 127) + "\nnext\n");
  EXPECT_EQ(Utf8Lines(l.T.Ed), (Lines{"€a" + Times("я", 127), "next"}));
  EXPECT_FALSE(l.T.Ed.Files.LostAtLoad);
  EXPECT_EQ(l.Saved(), "€a" + Times("я", 127) + "\nnext\n");
}

// A character the file's code page lacks is never dropped: the save asks
// first, and either writes nothing or writes the whole file in UTF-8.
TEST(UnwritableCharacters, TheSaveAsksAndWritesUtf8OrNothing) {
  const std::string file = kKoiHello + "\nabc\n";
  // '2' and Esc must both leave the disk file as it was and keep Modified set, so the change is
  // not lost. Only '1' writes the whole file in UTF-8 and switches FileCodePage.
  for (char answer : {'2', '\x1b', '1'}) {
    SCOPED_TRACE(answer);
    Loaded l(file, "3");
    ASSERT_EQ(l.T.Ed.Files.FileCodePage, CodePage::KOI8);
    LineString s = GetLine(l.T.Ed, 2);
    // The euro has no KOI8-R byte, which makes the KOI8-R file unwritable as it stands.
    s[1] = CellOfChar(U'€');
    ReplaceLine(l.T.Ed, s, 2);
    if (answer == '\x1b')
      l.T.Con.PushKey(test::kEscKey);
    else
      l.T.Con.Type(std::string(1, answer));
    const std::string disk = l.Saved();
    EXPECT_TRUE(l.T.Con.ShowedOnTop(msg::UnwritableQuestion));
    if (answer == '1') {
      EXPECT_EQ(disk, kUtfHello + "\n€bc\n");
      EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::UTF8);
    } else {
      EXPECT_EQ(disk, file);
      EXPECT_TRUE(l.T.Ed.Text.Modified);
    }
  }
}

TEST(Utf8Recoding, AUtf8TextIsRecodedInMemoryAndStaysUtf8) {
  // "Мир" in 1251 bytes inside a UTF-8 file: the letters show up as KOI8-R pseudo-graphics.
  Loaded l(Iconv("UTF-8", "KOI8-R", "\xCC\xE8\xF0") + "\n");
  ASSERT_EQ(l.T.Ed.Files.FileCodePage, CodePage::UTF8);
  l.T.Con.Type("1");  // from ANSI
  RecodingCommand(l.T.Ed);
  EXPECT_TRUE(l.T.Con.ShowedOnTop(msg::RecodeFromKoi8));
  // After recoding, the line holds KOI8-R bytes, and the save turns them into the UTF-8 "Мир". The
  // file stays UTF-8 and is marked modified.
  EXPECT_EQ(l.T.Line(1), "\xED\xC9\xD2");
  EXPECT_EQ(l.T.Ed.Files.FileCodePage, CodePage::UTF8);
  EXPECT_TRUE(l.T.Ed.Text.Modified);
  SaveText(l.T.Ed);
  EXPECT_EQ(ReadBytes(l.Path), "Мир\n");
}

// An empty Want means the expected lines are filled in below: "x" followed by 25 greetings. Enter
// accepts TransferName as the file to get. No case may raise the detect question, and the got
// file's byte order mark must not become text.
TEST(Utf8GetFile, InsertsEveryCharacter) {
  struct Case {
    const char* Name;
    std::string Text;  // the edited file
    std::string Got;   // the file got
    Lines Want;
  };
  const Case cases[] = {
      {"UTF-8 into KOI8-R", "x\n", Times(kUtfHello + "\n", 25), {}},
      {"characters KOI8-R lacks into KOI8-R", "x\n", "\xEF\xBB\xBF€\n", {"x", "€"}},
      {"characters KOI8-R lacks into UTF-8", "€\n", "₽ я\n", {"€", "₽ я"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Loaded l(c.Text);
    WriteBytes(l.Dir / "got", c.Got);
    l.T.Ed.Files.TransferName = l.Dir / "got";
    l.T.Con.PushKey(test::kEnterKey);
    GetFileCommand(l.T.Ed);
    EXPECT_FALSE(l.T.Con.ShowedOnTop(msg::DetectQuestion));
    Lines want = c.Want;
    // Filled here so the case table stays short.
    if (want.empty()) {
      want.push_back("x");
      for (int i = 0; i < 25; ++i) want.push_back(kUtfHello);
    }
    EXPECT_EQ(Utf8Lines(l.T.Ed), want);
  }
}

TEST(Utf8Option, OptionAndSettingsLineChooseAndTheKeyScreenNamesIt) {
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    const char* SettingsLine;  // nullptr: no such line
    const char* Shown;
  };
  const Case cases[] = {
      {"default", {"-W"}, nullptr, " KOI8 "},
      {"option", {"-W", "-U"}, nullptr, " UTF-8 "},
      {"settings line", {"-W"}, "1", " UTF-8 "},
      {"option -U0 before the settings line", {"-W", "-U0"}, "1", " KOI8 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    if (c.SettingsLine != nullptr) {
      std::string settings = Times("1\n", 16) + c.SettingsLine + "\n";
      WriteBytes(dir / "text.txt.VsIni", settings);
    }
    std::vector<std::string> options = c.Options;
    options.push_back("-I" + dir.Path() + "/");
    test::Session s({.Text = "abc\n", .Options = options});
    s.Keys("F10 6");
    EXPECT_EQ(s.RowText(3).find(c.Shown), 0u) << s.RowText(3);
  }
  // The choice is remembered in the settings line.
  TempDir dir;
  {
    // The session is ended with Esc inside its own block, so the settings file is written before
    // it is read below.
    test::Session s({.Text = "abc\n", .Options = {"-W", "-U", "-I" + dir.Path() + "/"}});
    s.Keys("Esc");
  }
  std::string settings = ReadBytes(dir / "text.txt.VsIni");
  ASSERT_GE(settings.size(), 2u);
  // The remembered choice is the last line, "1", and the file must still have 17 parts by
  // SplitCount.
  EXPECT_EQ(settings.substr(settings.size() - 2), "1\n");
  EXPECT_EQ(test::SplitCount(settings), 17u);
}

}  // namespace
}  // namespace vesk
