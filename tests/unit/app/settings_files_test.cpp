/*
 * Checks the two files the editor keeps beside its text. WriteSettingsFile writes seventeen number
 * lines that ReadStartupSettings reads back, clamping out-of-range values and skipping malformed
 * ones. WriteHistory writes the sixteen prompt answers newest first, followed by the search mode,
 * and ReadHistory or ReadStartupSettings restores them into the ring. QuitEditor writes both files
 * when it ends the program, which it does by throwing ProgramExit with the exit code chosen by the
 * save question. SettingsEditor points every file name into a TempDir, so each test works on its
 * own files.
 */
#include "app/settings_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "support/files_fixture.h"
#include "ui/program_exit.h"
#include "ui/prompt_history.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// An editor with a 100-line text whose settings and history live in dir.
struct SettingsEditor : FilesEditor {
  explicit SettingsEditor(const TempDir& dir, int lines = 100) {
    SetText(std::vector<std::string>(static_cast<size_t>(lines), "line"));
    Ed.Files.SettingsFile = dir / "text.txt.VsIni";
    Ed.Files.HistoryFile = dir / "VeskSS";
    Ed.Files.FileName = dir / "text.txt";
  }
};

// Ends every line with "\n", the last one too, so {"a", "b"} gives "a\nb\n" and an empty list
// gives an empty string; expected file contents are built this way.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(SettingsFile, IsWrittenInItsSeventeenLines) {
  TempDir dir;
  SettingsEditor t(dir);
  CursorState& c = t.Ed.Cursor;
  c.TopLine = 40;
  c.CurrentLine = 45;
  c.CursorColumn = 12;
  c.PointedLine = {0, 3, 0, 99};
  c.PointedPositionTop = {0, 20, 0};
  c.PointedPositionLine = {0, 25, 0};
  c.PointedPositionColumn = {0, 7, 0};
  t.Ed.Typing.InsertMode = false;
  t.Ed.Typing.RussianLayout = true;
  t.Ed.Screen.SeparatorCell = 0x0791 | 0x800;
  c.PointedColumn = 9;
  t.Ed.Files.Utf8.NewFileCodePage = FileState::CodePage::UTF8;
  t.Ed.Files.Utf8.NewCodePageChosen = true;  // by -U
  WriteSettingsFile(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "text.txt.VsIni"),
            Lines({"40", "45", "12", "3", "0", "99", "20", "25", "7", "0", "0", "0", "0", "1",
                   "3985", "9", "1"}));

  SettingsEditor back(dir);
  back.Ed.Screen.SeparatorCell = 0x0791;
  ReadStartupSettings(back.Ed);
  const CursorState& b = back.Ed.Cursor;
  EXPECT_EQ(b.TopLine, 40);
  EXPECT_EQ(b.CurrentLine, 45);
  EXPECT_EQ(b.CursorColumn, 12);
  EXPECT_EQ(b.PointedLine, c.PointedLine);
  EXPECT_EQ(b.PointedPositionTop, c.PointedPositionTop);
  EXPECT_EQ(b.PointedPositionLine, c.PointedPositionLine);
  EXPECT_EQ(b.PointedPositionColumn, c.PointedPositionColumn);
  EXPECT_FALSE(back.Ed.Typing.InsertMode);
  EXPECT_TRUE(back.Ed.Typing.RussianLayout);
  EXPECT_EQ(back.Ed.Screen.SeparatorCell, 0x0791 | 0x800);
  EXPECT_EQ(b.PointedColumn, 9);
  EXPECT_EQ(back.Ed.Files.Utf8.NewFileCodePage, FileState::CodePage::UTF8);
}

// The last line keeps the code page of new files only as -U or -U0 chose
// it; 0 (which earlier versions wrote whenever nothing was chosen) leaves the
// locale's, so a file edited under KOI8-R defaults once is not held to them.
TEST(SettingsFile, TheNewFilesCodePageIsKeptOnlyWhenChosen) {
  using CP = FileState::CodePage;
  // Line is the stored code-page line, Locale the default before reading, Read the page expected
  // after reading, WrittenBack the line written again. "1" and "2" choose UTF-8 and KOI8-R and are
  // written back as chosen; "0" and the unknown "7" leave the locale's page and write 0.
  const struct {
    const char* Line;
    CP Locale;
    CP Read;
    const char* WrittenBack;
  } cases[] = {
      {"0", CP::UTF8, CP::UTF8, "0"}, {"0", CP::KOI8, CP::KOI8, "0"},
      {"1", CP::KOI8, CP::UTF8, "1"}, {"2", CP::UTF8, CP::KOI8, "2"},
      {"7", CP::UTF8, CP::UTF8, "0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Line) + (k.Locale == CP::UTF8 ? " under UTF-8" : " under KOI8-R"));
    TempDir dir;
    WriteBytes(dir / "text.txt.VsIni", Lines({"1", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0",
                                              "0", "1", "0", "1937", "1", k.Line}));
    SettingsEditor t(dir);
    t.Ed.Files.Utf8.NewFileCodePage = k.Locale;
    ReadStartupSettings(t.Ed);
    EXPECT_EQ(t.Ed.Files.Utf8.NewFileCodePage, k.Read);
    WriteSettingsFile(t.Ed);
    std::string written = ReadBytes(dir / "text.txt.VsIni");
    // rfind starts at size() - 2, the last line's final character, so it finds the newline before
    // that line; for "...\n1\n" the substring is "1\n".
    EXPECT_EQ(written.substr(written.rfind('\n', written.size() - 2) + 1),
              std::string(k.WrittenBack) + "\n");
  }
}

// Values expected after reading one file; the 1 suffix means index 1 of the mark arrays.
struct ReadCase {
  const char* Name;
  std::vector<std::string> File;
  int TopLine, CurrentLine, CursorColumn, Pointed1, PositionLine1, PositionColumn1;
  bool InsertMode;
  uint16_t Separator;
  int PointedColumn;
};

// Start values: TopLine 1, CurrentLine 1, column 1, no marks, insert on, 0x0791, column 1.
TEST(SettingsFile, ReadingClampsAndSkipsWhatIsMalformed) {
  const ReadCase cases[] = {
      {"a line beyond the text is the last line",
       {"1", "500", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1937", "1"},
       1,
       100,
       1,
       0,
       0,
       0,
       true,
       0x0791,
       1},
      {"line numbers and columns below 1 come up to 1",
       {"-5", "0", "-3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1937", "0"},
       1,
       1,
       1,
       0,
       0,
       0,
       true,
       0x0791,
       1},
      {"marks beyond the text stay inside it",
       {"1", "1", "999", "60000", "0", "0", "70", "150", "0", "0", "0", "0", "1", "0", "0", "1"},
       1,
       1,
       256,
       100,
       100,
       1,
       true,
       0x0791,
       1},
      {"malformed lines keep their start values",
       {"x", "12abc", "", "7", "0", "0", "0", "0", "0", "0", "0", "0", "2", "0", "junk", "300"},
       1,
       1,
       1,
       7,
       0,
       0,
       true,
       0x0791,
       1},
      {"numbers too wide for their field are malformed",
       {"40000", "3", "1", "70000", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1937", "1"},
       1,
       3,
       1,
       0,
       0,
       0,
       true,
       0x0791,
       1},
      {"blanks around numbers and CR LF ends",
       {" 2\r", "\t8 \r", "5\r", "0\r", "0\r", "0\r", "0\r", "0\r", "0\r", "0\r", "0\r", "0\r",
        "0\r", "0\r", "65535\r", "4\r"},
       2,
       8,
       5,
       0,
       0,
       0,
       false,
       0x0791 | 0x800,
       4},
      {"only bit 0x800 of line 15 counts",
       {"1", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "63487", "1"},
       1,
       1,
       1,
       0,
       0,
       0,
       true,
       0x0791,
       1},
      {"a short file sets what it has", {"3", "9"}, 3, 9, 1, 0, 0, 0, true, 0x0791, 1},
  };
  // Each case gets its own directory and a fresh editor, so no file or state carries over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteBytes(dir / "text.txt.VsIni", Lines(c.File));
    SettingsEditor t(dir);
    ReadStartupSettings(t.Ed);
    const CursorState& s = t.Ed.Cursor;
    EXPECT_EQ(s.TopLine, c.TopLine);
    EXPECT_EQ(s.CurrentLine, c.CurrentLine);
    EXPECT_EQ(s.CursorColumn, c.CursorColumn);
    EXPECT_EQ(s.PointedLine[1], c.Pointed1);
    EXPECT_EQ(s.PointedPositionLine[1], c.PositionLine1);
    EXPECT_EQ(s.PointedPositionColumn[1], c.PositionColumn1);
    EXPECT_EQ(t.Ed.Typing.InsertMode, c.InsertMode);
    EXPECT_EQ(t.Ed.Screen.SeparatorCell, c.Separator);
    EXPECT_EQ(s.PointedColumn, c.PointedColumn);
  }
}

// Neither the settings file nor the history file exists in the new directory, so the start values
// remain and the search string stays empty.
TEST(SettingsFile, AMissingFileLeavesTheStartValues) {
  TempDir dir;
  SettingsEditor t(dir);
  t.Ed.Cursor.CurrentLine = 1;
  ReadStartupSettings(t.Ed);
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 1);
  EXPECT_EQ(t.Ed.Cursor.TopLine, 1);
  EXPECT_TRUE(t.Ed.Typing.InsertMode);
  EXPECT_TRUE(t.Ed.Search.SearchString.Empty());
}

TEST(HistoryFile, IsWrittenNewestFirstWithTheSearchModeSigned) {
  TempDir dir;
  SettingsEditor t(dir);
  PromptState& p = t.Ed.Prompt;
  for (int i = 0; i < 16; ++i)
    p.PromptHistory[static_cast<size_t>(i)] = LineString("e" + std::to_string(i));
  // With the ring index at 3, writing starts at slot 3 and runs down through 0, then from 15 to 4,
  // newest first.
  p.PromptHistoryIndex = 3;
  t.Ed.Search.SearchMode = 241;
  WriteHistory(t.Ed);
  EXPECT_EQ(ReadBytes(dir / "VeskSS"),
            Lines({"e3", "e2", "e1", "e0", "e15", "e14", "e13", "e12", "e11", "e10", "e9", "e8",
                   "e7", "e6", "e5", "e4", "-15"}));
  // Writing leaves the ring index unchanged.
  EXPECT_EQ(p.PromptHistoryIndex, 3);

  SettingsEditor back(dir);
  ReadStartupSettings(back.Ed);
  const PromptState& b = back.Ed.Prompt;
  EXPECT_EQ(b.PromptHistoryIndex, 0);
  EXPECT_EQ(b.PromptHistory[0].Str(), "e3");
  EXPECT_EQ(b.PromptHistory[15].Str(), "e2");
  EXPECT_EQ(b.PromptHistory[1].Str(), "e4");
  EXPECT_EQ(back.Ed.Search.SearchMode, 241);
  EXPECT_EQ(back.Ed.Search.SearchString.Str(), "e3")
      << "the newest answer is the first search's default";
}

TEST(HistoryFile, ShortLongAndMalformedFiles) {
  TempDir dir;
  std::string longEntry(80, 'L');
  WriteBytes(dir / "VeskSS", Lines({"first", longEntry}));
  SettingsEditor t(dir);
  t.Ed.Search.SearchMode = 5;
  t.Ed.Prompt.PromptHistory[7] = LineString("old");
  ReadHistory(t.Ed);
  const PromptState& p = t.Ed.Prompt;
  EXPECT_EQ(p.PromptHistory[0].Str(), "first");
  EXPECT_EQ(p.PromptHistory[15].Str(), std::string(53, 'L'));
  EXPECT_TRUE(p.PromptHistory[7].Empty()) << "missing lines give empty entries";
  EXPECT_EQ(t.Ed.Search.SearchMode, 5);

  std::vector<std::string> lines(16, "s");
  lines.push_back("minus");
  WriteBytes(dir / "VeskSS", Lines(lines));
  ReadHistory(t.Ed);
  EXPECT_EQ(t.Ed.Search.SearchMode, 5);

  // Line 17 is read only when the ring stands at 0, as it does at start-up.
  lines.back() = "3";
  WriteBytes(dir / "VeskSS", Lines(lines));
  t.Ed.Prompt.PromptHistoryIndex = 4;
  ReadHistory(t.Ed);
  EXPECT_EQ(t.Ed.Search.SearchMode, 5);
  EXPECT_EQ(t.Ed.Prompt.PromptHistoryIndex, 4);
  t.Ed.Prompt.PromptHistoryIndex = 0;
  ReadHistory(t.Ed);
  EXPECT_EQ(t.Ed.Search.SearchMode, 3);
}

// Answers may hold any byte (Ctrl+Q types them); the file keeps one entry a line.
TEST(HistoryFile, AnswersWithLineEndsOrNulsKeepTheFormat) {
  TempDir dir;
  SettingsEditor t(dir);
  PromptState& p = t.Ed.Prompt;
  const std::string odd[] = {"a\nb", "c\rd", std::string("e\0f", 3), "\r\n"};
  for (size_t i = 0; i < 16; ++i) p.PromptHistory[i] = LineString("e" + std::to_string(i));
  // Slots 2 to 5 hold a newline, a carriage return, a NUL and CR LF; the other slots hold their
  // e-names.
  for (size_t i = 0; i < 4; ++i) p.PromptHistory[2 + i] = LineString(odd[i]);
  // Index 15 makes the file run from slot 15 down to slot 0.
  p.PromptHistoryIndex = 15;
  t.Ed.Search.SearchMode = 2;
  WriteHistory(t.Ed);
  // Still exactly 17 lines: no entry's bytes split its line.
  EXPECT_EQ(test::SplitCount(ReadBytes(dir / "VeskSS")), 17u);

  SettingsEditor back(dir);
  ReadHistory(back.Ed);
  const PromptState& b = back.Ed.Prompt;
  for (int k = 0; k < 16; ++k) {
    // Line k of the file holds slot 15 - k and is read into ring position (16 - k) % 16. For k =
    // 0, slot 15 goes to position 0; for k = 13, slot 2 goes to position 3 and is expected to be
    // empty.
    const int slot = (15 - k + 16) % 16;
    const bool isOdd = slot >= 2 && slot <= 5;
    EXPECT_EQ(b.PromptHistory[static_cast<size_t>((16 - k) % 16)].Str(),
              isOdd ? "" : "e" + std::to_string(slot))
        << "entry " << k;
  }
  EXPECT_EQ(back.Ed.Search.SearchMode, 2) << "the search mode is still on line 17";
}

// Turns UTF-8 into the editor's cell string with AppendCellsOfUtf8, so expected entries compare
// cell by cell.
LineString Cells(std::string_view utf8) {
  LineString s;
  AppendCellsOfUtf8(utf8, s);
  return s;
}

// Entries may hold any character: a history that has one KOI8-R lacks is
// written in UTF-8 with a marker line after the search mode, which older
// programs do not read; one without is written in KOI8-R bytes as always,
// and a file without the marker is read as KOI8-R, even where its bytes
// would make UTF-8.
TEST(HistoryFile, EntriesOfAnyCharacterAndOldFiles) {
  TempDir dir;
  const std::string koi8Privet = "\xf0\xd2\xc9\xd7\xc5\xd4";  // Привет
  {
    SCOPED_TRACE("beyond KOI8-R: UTF-8 and the marker");
    SettingsEditor t(dir);
    const std::string entries[] = {"é — €", "日本語", "e\u0301x", "Привет", ""};
    for (size_t i = 0; i < std::size(entries); ++i)
      t.Ed.Prompt.PromptHistory[i] = Cells(entries[i]);
    // With index 0, the file runs slot 0 and then 15 down to 1; slots 5 to 15 are empty.
    t.Ed.Prompt.PromptHistoryIndex = 0;
    WriteHistory(t.Ed);
    // Newest first: slot 0, then 15 down to 1.
    std::vector<std::string> want = {"é — €"};
    // resize(12) adds the 11 empty lines for slots 15 to 5. Slots 4 to 1, search mode 0 and the
    // marker follow, 18 lines in all.
    want.resize(12);
    want.insert(want.end(), {"", "Привет", "e\u0301x", "日本語", "0", "utf-8"});
    EXPECT_EQ(ReadBytes(dir / "VeskSS"), Lines(want));
    SettingsEditor back(dir);
    ReadHistory(back.Ed);
    for (size_t i = 0; i < std::size(entries); ++i)
      EXPECT_EQ(back.Ed.Prompt.PromptHistory[i], Cells(entries[i])) << entries[i];
  }
  {
    SCOPED_TRACE("KOI8-R only: bytes as always, no marker");
    SettingsEditor t(dir);
    t.Ed.Prompt.PromptHistory[0] = Cells("Привет");
    WriteHistory(t.Ed);
    // Sixteen entry lines (one with text, fifteen empty), then search mode 0 and no marker line.
    EXPECT_EQ(ReadBytes(dir / "VeskSS"), koi8Privet + "\n" + std::string(15, '\n') + "0\n");
  }
  {
    SCOPED_TRACE("an old file: KOI8-R, though \"я─\" is UTF-8's \"р\"");
    WriteBytes(dir / "VeskSS", Lines({koi8Privet, "\xd1\x80"}));
    SettingsEditor t(dir);
    ReadHistory(t.Ed);
    EXPECT_EQ(t.Ed.Prompt.PromptHistory[0], Cells("Привет"));
    EXPECT_EQ(t.Ed.Prompt.PromptHistory[15], Cells("я─"));
  }
  {
    SCOPED_TRACE("53 characters at most, a wide one whole");
    std::vector<std::string> lines(16, "");
    // 52 'a's leave room for one more place, but 日 is wide and would end past 53, so it is left
    // out whole, and 本 with it.
    lines[0] = std::string(52, 'a') + "日本";
    lines.insert(lines.end(), {"0", "utf-8"});
    WriteBytes(dir / "VeskSS", Lines(lines));
    SettingsEditor t(dir);
    ReadHistory(t.Ed);
    EXPECT_EQ(t.Ed.Prompt.PromptHistory[0], Cells(std::string(52, 'a')));
  }
}

// QuitEditor ends the program by throwing ProgramExit with the exit code; if it returns, editing
// goes on and -1 is reported.
int QuitExitCode(FilesEditor& t) {
  try {
    QuitEditor(t.Ed);
  } catch (const ProgramExit& e) {
    return e.Code;
  }
  return -1;
}

// An unmodified text is not questioned: the exit code is 0, no save prompt appears, and both files
// are written with their 17 lines.
TEST(QuitEditor, AnUnchangedTextEndsWithZeroAndWritesBothFiles) {
  TempDir dir;
  SettingsEditor t(dir);
  EXPECT_EQ(QuitExitCode(t), 0);
  EXPECT_FALSE(t.Con.ShowedOnTop("To save into file"));
  EXPECT_EQ(test::SplitCount(ReadBytes(dir / "text.txt.VsIni")), 17u);
  EXPECT_EQ(test::SplitCount(ReadBytes(dir / "VeskSS")), 17u);
}

TEST(QuitEditor, TheSaveQuestionDecidesTheExitCode) {
  struct Case {
    const char* Name;
    uint32_t Key;
    int Code;  // -1: editing goes on
    std::string FileAfter;
    bool SettingsWritten;
  };
  // Answer 1 writes the text and exits with 1; answer 2 leaves the disk file and exits with 3;
  // both also write settings and history. Any other answer returns to editing and writes neither
  // file.
  const Case cases[] = {
      {"1 saves", test::kDigit1, 1, "changed\n", true},
      {"2 discards", test::kDigit2, 3, "on disk\n", true},
      {"3 goes on editing", test::kDigit3, -1, "on disk\n", false},
      {"Esc goes on editing", test::kEscKey, -1, "on disk\n", false},
      {"0 answers like Esc", 0x00000B30, -1, "on disk\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteBytes(dir / "text.txt", "on disk\n");
    // One line, then replaced by "changed" and marked modified so that QuitEditor asks.
    SettingsEditor t(dir, 1);
    t.SetText({"changed"});
    t.Ed.Text.Modified = true;
    t.Con.PushKey(c.Key);
    EXPECT_EQ(QuitExitCode(t), c.Code);
    EXPECT_EQ(ReadBytes(dir / "text.txt"), c.FileAfter);
    EXPECT_EQ(test::Exists(dir / "text.txt.VsIni"), c.SettingsWritten);
    EXPECT_EQ(test::Exists(dir / "VeskSS"), c.SettingsWritten);
    ASSERT_FALSE(t.Con.FirstBarAttributes.empty());
    // Title in 63, the first item selected (95 blinking), the others in 47.
    const std::string bar(msg::SaveQuestion);
    EXPECT_EQ(t.Con.FirstBarAttributes[1], 63);
    // Attributes are indexed by offset in msg::SaveQuestion, so find locates each item's first
    // cell.
    EXPECT_EQ(t.Con.FirstBarAttributes[bar.find(" 1 - yes")], 95 + 128);
    EXPECT_EQ(t.Con.FirstBarAttributes[bar.find(" 2 - no")], 47);
  }
}

// Answering yes and then failing to save must not end the editor and lose the changes.
TEST(QuitEditor, AFailedSaveGoesBackToEditing) {
  TempDir dir;
  SettingsEditor t(dir, 1);
  // The directory "gone" does not exist, so saving after answer 1 fails with a write error.
  t.Ed.Files.FileName = dir / "gone/text.txt";
  t.Ed.Text.Modified = true;
  t.Con.PushKey(test::kDigit1);
  t.Con.PushKey(test::kEscKey);  // gives up the name prompt after the write error
  EXPECT_EQ(QuitExitCode(t), -1);
  EXPECT_TRUE(t.Con.Showed(msg::WriteError));
  EXPECT_TRUE(t.Ed.Text.Modified);
  // Nothing is written when editing goes on, not even the settings file.
  EXPECT_FALSE(test::Exists(dir / "text.txt.VsIni"));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A history file made huge by someone else still gives its first lines at once.
TEST(HistoryFile, AHugeFileIsReadOnlyAsFarAsItsSeventeenLines) {
  TempDir dir;
  test::FilesEditor t;
  t.Ed.Files.HistoryFile = dir / "VeskSS";
  std::string head;
  for (int i = 0; i < 16; ++i) head += "entry" + std::to_string(i) + "\n";
  head += "-15\n";
  WriteBytes(t.Ed.Files.HistoryFile, head);
  // truncate extends the file to 2 GiB (2LL << 30 bytes) beyond its 17 real lines; the added part
  // reads as zero bytes.
  ASSERT_EQ(::truncate(t.Ed.Files.HistoryFile.c_str(), 2LL << 30), 0);
  ReadHistory(t.Ed);
  EXPECT_EQ(t.Ed.Prompt.PromptHistory[0].Str(), "entry0");
  EXPECT_EQ(t.Ed.Prompt.PromptHistory[1].Str(), "entry15");
  EXPECT_EQ(t.Ed.Search.SearchMode, 241);
}

}  // namespace
}  // namespace vesk
