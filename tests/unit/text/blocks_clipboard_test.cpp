// The clipboard file: its exact bytes for both kinds, paste of both kinds,
// files damaged or written by something else, a copy that cannot be written,
// and two editors passing a block through it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "core/clipboard_file.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/session.h"
#include "support/text_fixture.h"
#include "text/blocks.h"
#include "text/box_extend.h"
#include "text/clipboard.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

// Labels a trace with the build; any value other than Build::A is named "build B".
const char* BuildName(Build b) { return b == Build::A ? "build A" : "build B"; }

// Binary and truncating, so the file holds exactly these bytes and nothing of an earlier case; the
// temporary stream closes at the end of the statement, so the file is complete before the next
// line runs.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each case marks a block with keys, then copies or cuts it, and compares the file byte for byte:
// a kind line ("B" or "L"), then the rows.
TEST(ClipboardFile, HoldsTheBlockInItsExactFormat) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Keys;
    std::string Want;
    Lines After;
  };
  const Case cases[] = {
      {"cut of a 3 x 4 box",
       "0123456789\nabcdefghij\nABCDEFGHIJ\n",
       "Right Alt+B Down Down Right Right Right Alt+B Ctrl+X",
       "B\n1234\nbcde\nBCDE",
       {"056789", "afghij", "AFGHIJ"}},
      {"box past the end of short lines",
       "ab\nabcdef\n",
       "Alt+B Down End Alt+B Ctrl+C",
       "B\nab     \nabcdef ",
       {"ab", "abcdef"}},
      {"line block without trailing blanks",
       "one   \n\n  three  \nfour\n",
       "Alt+L Down Down Alt+L Shift+Ins",
       "L\none\n\n  three\n",
       {"one", "", "  three", "four"}},
      {"line block cut", "one\ntwo\nthree\n", "Down Alt+L Ctrl+X", "L\ntwo\n", {"one", "three"}},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Name);
      Session s({.Variant = build, .Text = c.Text});
      s.Keys(c.Keys);
      EXPECT_EQ(s.ReadFile(s.Ed().Files.ClipFile), c.Want);
      EXPECT_EQ(s.Lines(), c.After);
      // A copy also drops the mark, so no case should leave a block behind.
      EXPECT_FALSE(HasBlock(s.Ed())) << "copied and unmarked, or cut";
    }
  }
}

// The box spans columns 3 to 8. Row one is "ab", which has nothing there, so it becomes six
// blanks. Row two is "abcdef", which gives "cdef" plus two blanks.
TEST(ClipboardFile, ColumnsPastALinesAllocationAreBlanks) {
  test::TextEditor t({"ab", "abcdef"}, 4);
  ExtendBox(t.Ed, 3);
  t.Ed.Cursor.CurrentLine = 2;
  ExtendBox(t.Ed, 9);
  EXPECT_EQ(t.Ed.Blocks.BoxLastColumn, 8) << "past the allocation the corner moves in by one";
  EXPECT_EQ(ClipboardContent(t.Ed), "B\n      \ncdef  ");
}

// The explicit length keeps the control bytes. Only the two trailing blanks are dropped, not the
// bytes before them.
TEST(ClipboardFile, TrailingColourCodesStayWithTheLine) {
  test::TextEditor t({std::string("ab\x04\x09  ", 6)});
  ExtendLineBlock(t.Ed);
  EXPECT_EQ(ClipboardContent(t.Ed), std::string("L\nab\x04\x09\n", 7));
}

// Each case writes a clipboard file, pastes it, and checks the text and where the cursor ends.
TEST(ClipboardPaste, BothKindsAtTheCursor) {
  struct Case {
    const char* Name;
    const char* Text;
    std::string Clip;
    const char* Keys;
    Lines Want;
    int Line, Column;
  };
  const Case cases[] = {
      {"lines in the middle of a line",
       "abcdef\nnext\n",
       "L\nX\nY\n",
       "Right Right Right Ctrl+V",
       {"abcX", "Y", "def", "next"},
       3,
       1},
      {"lines replace a marked line block",
       "a\nb\nc\nd\n",
       "L\nX\nY\n",
       "Down Alt+L Down Alt+L Ctrl+V",
       {"a", "X", "Y", "d"},
       4,
       1},
      {"lines replace a block that ends the text",
       "a\nb\nc\n",
       "L\nX\n",
       "Down Alt+L Down Alt+L Ctrl+V",
       {"a", "X", ""},
       3,
       1},
      {"box rows one below the other",
       "abcd\nefgh\n",
       "B\n12\n34",
       "Right Right Ctrl+V",
       {"ab12cd", "ef34gh"},
       2,
       5},
      {"box rows past the last line",
       "abcd\n",
       "B\n12\n34",
       "Right Right Ctrl+V",
       {"ab12cd", "  34"},
       2,
       5},
      {"box replaces a marked box",
       "abcd\nefgh\n",
       "B\nXY\nZW",
       "Right Alt+B Down Right Alt+B Ctrl+V",
       {"aXYd", "eZWh"},
       2,
       4},
      {"box typed in insert mode from overwrite mode",
       "abcd\n",
       "B\n12",
       "Ins Ctrl+V",
       {"12abcd"},
       1,
       3},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Name);
      Session s({.Variant = build, .Text = c.Text});
      // Written after the session starts and before the keys, so the paste reads this content.
      WriteBytes(s.Ed().Files.ClipFile, c.Clip);
      s.Keys(c.Keys);
      EXPECT_EQ(s.Lines(), c.Want);
      EXPECT_EQ(s.Line(), c.Line);
      EXPECT_EQ(s.Column(), c.Column);
      EXPECT_FALSE(HasBlock(s.Ed()));
    }
  }
}

// A pasted row that wrapped on the last line took the cursor down already;
// the step to the next row once left it below the last line.
TEST(ClipboardPaste, ARowThatWrapsOnTheLastLineLeavesTheCursorInTheText) {
  // The pasted row may wrap over several lines. The test therefore joins the lines with blanks and
  // checks only the order of the words, not the layout.
  Session s({.Text = "start rest\n", .FileName = "x.40"});
  WriteBytes(s.Ed().Files.ClipFile, "L\none two three four five six seven eight nine\n");
  s.Keys("Home Right Right Right Right Right Right Ctrl+V");
  // The cursor line must stay within the text.
  EXPECT_LE(s.Line(), s.Ed().Text.Lines.Count());
  std::string all;
  for (const std::string& line : s.Lines()) all += line + " ";
  EXPECT_EQ(all, "start one two three four five six seven eight nine rest ");
  // Moving afterwards must work from wherever the paste left the cursor.
  s.Keys("Up Down");  // the editor goes on
}

// After Ins the editor is in overwrite mode. The box still goes in as inserted text, and the mode
// is set back afterwards.
TEST(ClipboardPaste, RestoresTheModeAndEachPastedLineIsSavedForRestore) {
  Session s({.Text = "abcd\nefgh\n"});
  WriteBytes(s.Ed().Files.ClipFile, "B\n12\n34");
  s.Keys("Ins Right Right Ctrl+V");
  EXPECT_FALSE(s.Ed().Typing.InsertMode) << "overwrite mode comes back";
  EXPECT_EQ(s.Lines(), (Lines{"ab12cd", "ef34gh"}));
  s.Keys("Shift+F10");
  EXPECT_EQ(s.Lines(), (Lines{"ab12cd", "efgh"})) << "the second line as it was before the paste";
}

TEST(ClipboardPaste, DamagedOrForeignFilesNeverBreakALine) {
  const std::string longRow(300, 'x');
  struct Case {
    const char* Name;
    std::string Clip;  // "-": no file
    Lines Want;
  };
  // An empty Want marks the long-row case, which is checked separately below.
  const Case cases[] = {
      {"no file", "-", {"text"}},
      {"empty file", "", {"text"}},
      {"no kind line", "hello\nworld\n", {"text"}},
      {"kind line alone", "L\n", {"text"}},
      {"NUL bytes are characters", std::string("L\na\0b\n", 6), {std::string("a\0b", 3), "text"}},
      {"a row longer than a line is cut", "B\n" + longRow + "\nyz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = "text\n"});
    const std::string& clip = s.Ed().Files.ClipFile;
    if (c.Clip != "-") WriteBytes(clip, c.Clip);
    s.Keys("Ctrl+V");
    const Lines got = s.Lines();
    if (!c.Want.empty()) {
      EXPECT_EQ(got, c.Want);
    } else {
      // The long row fills what typing lets into one line; nothing of it
      // spills past 255 bytes, and the next row still lands below.
      ASSERT_GE(got.size(), 2u);
      EXPECT_LE(got[0].size(), 255u);
      // Index 250 is the first byte that is not 'x', so exactly 250 of the 300 bytes are kept.
      EXPECT_EQ(got[0].find_first_not_of('x'), 250u) << got[0];
      EXPECT_EQ(got.back().substr(0, 2), "yz");
    }
    // No damaged file may end the editor.
    EXPECT_FALSE(s.Ended());
  }
}

TEST(ClipboardPaste, AHugeFileComesInWhole) {
  test::TextEditor t({"first"});
  // 64 MiB leaves room for 30000 lines.
  t.Ed.Memory.SetLimit(64u << 20);  // a block of 255 characters for each line
  // mkdtemp makes a fresh directory, so this clipboard file cannot clash with another test's file.
  char dir[] = "/tmp/vesk-clip-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  t.Ed.Files.ClipFile = std::string(dir) + "/clip";
  std::string big = "L\n";
  for (int i = 0; i < 30000; ++i) big += "row\n";
  WriteBytes(t.Ed.Files.ClipFile, big);
  PasteClipboard(t.Ed);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 30001);
  EXPECT_FALSE(t.Con.Showed(msg::TooManyLines));
  EXPECT_EQ(t.Line(1), "row");
  EXPECT_EQ(t.Line(30001), "first");
  ::unlink(t.Ed.Files.ClipFile.c_str());
  ::rmdir(dir);
}

// With an unwritable path, both copy and cut must leave the text and the mark untouched.
TEST(ClipboardFile, ACopyThatCannotBeWrittenSaysSoAndKeepsTheBlock) {
  for (const char* key : {"Ctrl+C", "Ctrl+X"}) {
    SCOPED_TRACE(key);
    Session s({.Text = "one\ntwo\n"});
    s.Ed().Files.ClipFile = s.Dir() + "/missing/VeskClip";
    s.Keys("Alt+L");
    s.Keys(key);
    EXPECT_EQ(s.Lines(), (Lines{"one", "two"}));
    EXPECT_TRUE(HasBlock(s.Ed()));
  }
  test::TextEditor t({"one"});
  t.Ed.Files.ClipFile = "/nonexistent-dir/VeskClip";
  ExtendLineBlock(t.Ed);
  CopyToClipboard(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::ClipboardNotWritten));

  // A cut with nothing marked reports NoBlock instead of writing the file.
  test::TextEditor none({"one"});
  CutToClipboard(none.Ed);
  EXPECT_TRUE(none.Con.Showed(msg::NoBlock));
}

// A descriptor opened on the first copy still reads "L\nold\n" after the second copy. This holds
// only if the copy puts a new file in place rather than rewriting the old one in place.
TEST(ClipboardFile, AReaderOfTheOldFileSeesItWholeWhileACopyReplacesIt) {
  Session s({.Text = "old\nnew\n"});
  s.Keys("Alt+L Ctrl+C");
  const std::string& clip = s.Ed().Files.ClipFile;
  const int fd = ::open(clip.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  s.Keys("Down Alt+L Ctrl+C");
  char buf[64];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  // A failed read (n <= 0) is compared as empty instead of building a string from a negative
  // length.
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "L\nold\n");
  EXPECT_EQ(s.ReadFile(clip), "L\nnew\n");
}

// Both sessions point at one clipboard path, so what one copies the other pastes.
TEST(ClipboardFile, TwoEditorsPassBlocks) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session from({.Variant = build, .Text = "0123\nabcd\nline\n"});
    Session to({.Variant = build, .Text = "xyz\n"});
    to.Ed().Files.ClipFile = from.Ed().Files.ClipFile;
    from.Keys("Right Alt+B Down Right Alt+B Ctrl+C");
    to.Keys("Right Ctrl+V");
    // The box from columns 2 to 3 holds "12" and "bc". Pasted at column 2 of "xyz", it gives
    // "x12yz", and a new line " bc" is padded to that column.
    EXPECT_EQ(to.Lines(), (Lines{"x12yz", " bc"}));
    from.Keys("Down Alt+L Ctrl+X");
    to.Keys("Up Home Ctrl+V");
    EXPECT_EQ(to.Lines(), (Lines{"line", "x12yz", " bc"}));
    EXPECT_EQ(from.Lines(), (Lines{"0123", "abcd"}));
  }
}

// Reading the first row for a prompt: "junk" must be replaced even when the read fails, and a long
// row is cut to 255 bytes.
TEST(ClipboardFile, FirstRowForThePrompt) {
  struct Case {
    const char* Name;
    std::string Clip;
    bool Ok;
    std::string Row;
  };
  const Case cases[] = {
      {"box", "B\nrow one\nrow two", true, "row one"},
      {"lines", "L\nfirst\nsecond\n", true, "first"},
      {"kind line alone", "L\n", true, ""},
      {"another kind", "X\nrow\n", false, ""},
      {"long row", "B\n" + std::string(400, 'q'), true, std::string(255, 'q')},
      {"no file", "-", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TextEditor t;
    char dir[] = "/tmp/vesk-clip-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    t.Ed.Files.ClipFile = std::string(dir) + "/clip";
    if (c.Clip != "-") WriteBytes(t.Ed.Files.ClipFile, c.Clip);
    LineString row("junk");
    EXPECT_EQ(ReadClipboardFirstRow(t.Ed, row), c.Ok);
    EXPECT_EQ(row.Str(), c.Row);
    // A row written for a prompt must read back unchanged.
    if (c.Ok) {
      // What a prompt copies back reads the same.
      ASSERT_TRUE(WriteClipboardRow(t.Ed, LineString("answer")));
      EXPECT_TRUE(ReadClipboardFirstRow(t.Ed, row));
      EXPECT_EQ(row.Str(), "answer");
    }
    ::unlink(t.Ed.Files.ClipFile.c_str());
    ::rmdir(dir);
  }
}

}  // namespace
}  // namespace vesk
