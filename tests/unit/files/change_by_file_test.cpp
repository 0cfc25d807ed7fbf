// Change by file: the pairs of a file applied in both directions through the
// replacement driver, odd files, empty files, the range and the questions.

#include "files/change_by_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "support/files_fixture.h"
#include "support/session.h"

namespace vesk {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr uint32_t kDigit4 = 0x00000534;

// One table row for RunCase: the raw bytes of the pairs file, the direction flag passed to
// ChangeByFile, the starting text, the keys queued after the file name and Enter, the expected
// text, and whether the odd-count message must appear.
struct Case {
  const char* Name;
  const char* Pairs;
  bool EvenToOdd;
  Lines Text;
  std::vector<uint32_t> Answers;  // after the name
  Lines Want;
  bool OddMessage;
};

// Writes the pairs to a fresh temporary file, queues its name, Enter and the answers as keys, runs
// ChangeByFile, then checks the text, the messages, the cursor and the remembered file name.
void RunCase(const Case& c) {
  SCOPED_TRACE(c.Name);
  TempDir dir;
  const std::string pairs = dir / "pairs.txt";
  WriteBytes(pairs, c.Pairs);
  FilesEditor t;
  t.SetText(c.Text);
  t.Con.Type(pairs);
  t.Con.PushKey(kEnterKey);
  for (uint32_t k : c.Answers) t.Con.PushKey(k);
  ChangeByFile(t.Ed, c.EvenToOdd);
  EXPECT_EQ(t.Lines(), c.Want);
  // Every queued key must be consumed, so a row that lists more answers than the command asks for
  // fails here.
  EXPECT_EQ(t.Con.Pending(), 0u) << "every answer was asked for";
  EXPECT_EQ(t.Con.Showed(msg::OddNumberOfStrings), c.OddMessage);
  // No row expects the all-done message, including the rows that finish every pair.
  EXPECT_FALSE(t.Con.Showed(msg::AllReplacementsDone));
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 1);
  // The name typed at the prompt is kept in the search state after the run.
  EXPECT_EQ(t.Ed.Search.ChangeFileName, pairs);
}

const Lines kSpelling = {"the colour of the centre", "colour, centre"};

TEST(ChangeByFile, AppliesEveryPairInEitherDirection) {
  // Each row gets its own editor and directory. In the dismissing row the keys end with kDigit4,
  // after which only the first colour has changed and the second line stays kSpelling[1]. The
  // odd-line row drops the unpaired centre but still replaces colour and shows the message. The
  // last three rows expect the same result from the same text bytes, so a UTF-8 pairs file, with
  // or without its byte order mark, matches what the KOI8-R file matches.
  const Case cases[] = {
      {"odd to even",
       "colour\ncolor\ncentre\ncenter\n",
       false,
       kSpelling,
       {kDigit2, kDigit2},
       {"the color of the center", "color, center"},
       false},
      {"even to odd",
       "colour\ncolor\ncentre\ncenter\n",
       true,
       {"the color of the center", "color, center"},
       {kDigit2, kDigit2},
       kSpelling,
       false},
      {"CR LF line ends",
       "colour\r\ncolor\r\ncentre\r\ncenter\r\n",
       false,
       kSpelling,
       {kDigit2, kDigit2},
       {"the color of the center", "color, center"},
       false},
      {"an odd line at the end is left out",
       "colour\ncolor\ncentre\n",
       false,
       kSpelling,
       {kDigit2, kDigit2},
       {"the color of the centre", "color, centre"},
       true},
      {"an empty file asks nothing", "", false, kSpelling, {}, kSpelling, false},
      {"the case question once, for all pairs",
       "COLOUR\ncolor\nCentre\ncenter\n",
       false,
       kSpelling,
       {kDigit2, kDigit1},
       {"the color of the center", "color, center"},
       false},
      {"giving up the case question ends it all",
       "colour\ncolor\ncentre\ncenter\n",
       false,
       kSpelling,
       {kDigit2, kDigit3},
       kSpelling,
       false},
      {"dismissing a confirmation ends it all",
       "colour\ncolor\ncentre\ncenter\n",
       false,
       kSpelling,
       {kDigit1, kDigit2, kDigit1, kDigit4},
       {"the color of the centre", kSpelling[1]},
       false},
      {"an empty search line fills the empty lines",
       "\n-\n",
       false,
       {"", "a", "", "b", ""},
       {kDigit2},
       {"-", "a", "-", "b", "-"},
       false},
      // A pairs file written in UTF-8 (as a new file is under a UTF-8
      // locale) gives its characters; a KOI8-R one its bytes as always.
      {"a UTF-8 file",
       "привет\nмир\n",
       false,
       {"\xd0\xd2\xc9\xd7\xc5\xd4!"},
       {kDigit2, kDigit2},
       {"\xcd\xc9\xd2!"},
       false},
      {"a UTF-8 file with a byte order mark",
       "\xEF\xBB\xBFпривет\nмир\n",
       false,
       {"\xd0\xd2\xc9\xd7\xc5\xd4!"},
       {kDigit2, kDigit2},
       {"\xcd\xc9\xd2!"},
       false},
      {"a KOI8-R file",
       "\xd0\xd2\xc9\xd7\xc5\xd4\n\xcd\xc9\xd2\n",
       false,
       {"\xd0\xd2\xc9\xd7\xc5\xd4!"},
       {kDigit2, kDigit2},
       {"\xcd\xc9\xd2!"},
       false},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(ChangeByFile, InsideTheLineBlockOnly) {
  TempDir dir;
  WriteBytes(dir / "p", "x\ny\n");
  FilesEditor t;
  t.SetText({"x", "x", "x", "x"});
  t.Ed.Blocks.LineBlockFirst = 2;
  t.Ed.Blocks.LineBlockLast = 3;
  t.Con.Type(dir / "p");
  for (uint32_t k : {kEnterKey, kDigit2, kDigit2, kDigit2}) t.Con.PushKey(k);
  ChangeByFile(t.Ed, false);
  EXPECT_EQ(t.Lines(), (Lines{"x", "y", "y", "x"}));
}

TEST(ChangeByFile, AFileThatCannotBeOpenedIsAskedForAgain) {
  TempDir dir;
  WriteBytes(dir / "p", "x\ny\n");
  FilesEditor t;
  t.SetText({"x"});
  t.Con.Type(dir / "missing");
  t.Con.PushKey(kEnterKey);
  t.Con.PushKey(kEscKey);  // the name prompt again: given up
  ChangeByFile(t.Ed, false);
  // The missing name shows FileNotFound and brings the prompt back instead of ending the command;
  // Esc there leaves the text as it was.
  EXPECT_TRUE(t.Con.Showed(msg::FileNotFound));
  EXPECT_EQ(t.Lines(), (Lines{"x"}));
  EXPECT_EQ(t.Con.Pending(), 0u);
}

TEST(ChangeByFile, TheKeysOfBothBuilds) {
  struct KeyCase {
    Build Variant;
    const char* Key;
    const char* Want;
  };
  const KeyCase cases[] = {
      {Build::A, "Ctrl+Shift+F8", "colour"},
      {Build::B, "Ctrl+Shift+F8", "colour"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.Variant == Build::A ? "A " : "B ") + c.Key);
    Session s({.Variant = c.Variant, .Text = "color\n"});
    WriteBytes(s.Dir() + "/pairs", "colour\ncolor\n");
    // With pairs colour then color, the text color becoming colour shows that this key runs the
    // even-to-odd direction, replacing each pair's second line with its first, in both builds.
    s.Keys(c.Key);
    s.Type(s.Dir() + "/pairs");
    s.Keys("Enter 2 2");
    EXPECT_EQ(s.Lines(), (Lines{c.Want}));
  }
}

}  // namespace
}  // namespace vesk
