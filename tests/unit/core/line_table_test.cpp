/*
 * Checks the line table functions through the TextEditor fixture: each test builds an editor
 * holding given lines, calls one of the line operations on its Editor, then reads back the padded
 * lines, their allocations, the stored line-number marks and the memory figure. The memory figure
 * is compared with the fixture's ExpectedUse, and memory shortages are set up with LeaveFree so
 * that success and failure meet at an exact byte count. The final test runs random edits over
 * lines that were loaded and lines that were changed afterwards, and checks both kinds against a
 * padded string model.
 */
#include "core/line_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/messages.h"
#include "support/text_fixture.h"
#include "text/blocks_table.h"
#include "text/line_edits.h"
#include "text/line_history.h"

namespace vesk::test {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLength, IgnoresTrailingBlanksAndTrailingColourCodes) {
  struct Case {
    const char* Name;
    std::string Text;
    int Want;
  };
  // A colour code is stripped from the end together with the blanks around it, and stripping
  // repeats: "ab\x04\t \x05\t" loses "\x05\t", the blank and "\x04\t" to give 2. A code is at most
  // three bytes ending in TAB, so in "ab\x01\x02\x03\t" the \x01 stays as text and the length is
  // 3.
  const Case cases[] = {
      {"empty", "", 0},
      {"all blanks", "     ", 0},
      {"plain", "abc", 3},
      {"trailing blanks", "abc   ", 3},
      {"leading blanks count", "  abc", 5},
      {"fg TAB", "abc\x04\t", 3},
      {"bg fg TAB then blanks", std::string("abc\x01\x04\t   "), 3},
      {"code after a blank", "abc \x04\t", 3},
      {"code alone", "\x04\t", 0},
      {"two codes", "ab\x04\t \x05\t", 2},
      {"only three bytes belong to a code", "ab\x01\x02\x03\t", 3},
      {"TAB at position 1 is text", "\t", 1},
      {"TAB after a printable is text", "a\t", 2},
      {"control without TAB is text", "abc\x04", 4},
      {"NUL counts as text", std::string("abc\0", 4), 4},
      {"full line", std::string(255, 'x'), 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LineString s(c.Text);
    EXPECT_EQ(TextLength(s), c.Want);
    // TextLength only measures; the line it is given must still hold the same bytes afterwards.
    EXPECT_EQ(s.Str(), c.Text) << "the line itself must not change";
  }
}

TEST(FirstNonBlank, FindsTheFirstByteThatIsNotABlank) {
  struct Case {
    std::string Text;
    int Want;
  };
  // Positions are 1-based and 0 means no such byte; a TAB is not a blank, so "  \t x" gives 3.
  const Case cases[] = {{"", 0}, {"    ", 0}, {"x", 1}, {"   x  ", 4}, {"  \t x", 3}, {"\x01", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FirstNonBlank(LineString(c.Text)), c.Want);
  }
}

// With an allocation of 7 every stored line is padded with blanks to 7 bytes, even an empty one,
// and a number outside 1..Count reads as an empty line.
TEST(LineTableStorage, LinesAreBlankPaddedToTheirAllocation) {
  TextEditor t({"abc", ""}, 7);
  ASSERT_EQ(t.Ed.Text.Lines.Count(), 2);
  EXPECT_EQ(GetLine(t.Ed, 1).Str(), "abc    ");
  EXPECT_EQ(GetLine(t.Ed, 2).Str(), "       ");
  EXPECT_EQ(t.Allocated(1), 7);
  EXPECT_EQ(t.Ed.Memory.Used(), t.ExpectedUse());
  EXPECT_EQ(GetLine(t.Ed, 3).Length(), 0) << "a line past the end reads as empty";
  EXPECT_EQ(GetLine(t.Ed, -1).Length(), 0);
}

// Entry 0 lives beside the text lines: it is cut to 132 characters and never changes the line
// count.
TEST(LineTableStorage, Entry0HoldsAtMost132Characters) {
  TextEditor t;
  EXPECT_EQ(GetLine(t.Ed, 0).Length(), 0);
  StoreEntry0(t.Ed, LineString(std::string(140, 's')));
  EXPECT_EQ(GetLine(t.Ed, 0).Str(), std::string(132, 's'));
  StoreEntry0(t.Ed, LineString("status"));
  EXPECT_EQ(GetLine(t.Ed, 0).Str(), "status");
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 1) << "entry 0 is not a line of the text";
}

// The three limits sit at the boundary: one byte less than kEntry0Bytes fails, and a failed
// reservation charges nothing to the budget.
TEST(LineTableStorage, ReservingChecksTheMemoryBudget) {
  struct Case {
    size_t Limit;
    bool Want;
  };
  const size_t need = LineTable::kEntry0Bytes;
  const Case cases[] = {{0, false}, {need - 1, false}, {need, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Limit);
    MemoryConsole con;
    Editor ed(con, Build::A);
    ed.Memory.SetLimit(c.Limit);
    EXPECT_EQ(ReserveLineTable(ed), c.Want);
    EXPECT_EQ(ed.Text.Lines.Reserved(), c.Want);
    EXPECT_EQ(ed.Memory.Used(), c.Want ? need : 0);
  }
}

// The new line goes in before line n, n is left as given on success, and an allocation of 0 is
// accepted.
TEST(AddLine, InsertsABlankLineOfTheGivenAllocation) {
  TextEditor t({"one", "two"});
  int n = 2;
  AddLine(t.Ed, 5, n);
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t.Lines(), (Lines{"one", "", "two"}));
  EXPECT_EQ(GetLine(t.Ed, 2).Str(), "     ");
  EXPECT_TRUE(t.Ed.Text.Modified);
  n = 4;
  AddLine(t.Ed, 0, n);
  EXPECT_EQ(t.Lines(), (Lines{"one", "", "two", ""}));
  EXPECT_EQ(t.Allocated(4), 0);
  EXPECT_EQ(t.Ed.Memory.Used(), t.ExpectedUse());
}

// Adding a line to an empty text leaves Modified false; only a later insertion sets it.
TEST(AddLine, TheFirstLineOfAnEmptyTextDoesNotMarkItModified) {
  TextEditor t(Lines{});
  int n = 1;
  AddLine(t.Ed, 254, n);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 1);
  EXPECT_FALSE(t.Ed.Text.Modified);
  n = 2;
  AddLine(t.Ed, 254, n);
  EXPECT_TRUE(t.Ed.Text.Modified);
}

// The texts stay where they are: only their pointers move in the table.
TEST(AddLine, MovesPointersNotTexts) {
  // Block returns the cell pointer of a line; after an insertion or deletion the same pointers sit
  // one entry further down or up.
  TextEditor t({"a", "b", "c"});
  const TextCell* b = t.Ed.Text.Lines.Block(2);
  const TextCell* c = t.Ed.Text.Lines.Block(3);
  int n = 2;
  AddLine(t.Ed, 10, n);
  EXPECT_EQ(t.Ed.Text.Lines.Block(3), b);
  EXPECT_EQ(t.Ed.Text.Lines.Block(4), c);
  int d = 3;
  DeleteLine(t.Ed, d);
  EXPECT_EQ(t.Ed.Text.Lines.Block(3), c);
}

TEST(AddLine, TakesLinesPastTheOldTableLimit) {
  TextEditor t(Lines{});
  for (int i = 1; i <= 30000; ++i) {
    ASSERT_TRUE(AppendLoadedLine(t.Ed, LineString(std::to_string(i)), 0));
  }
  t.Ed.Cursor.CurrentLine = 100;
  t.Ed.Cursor.PointedLine[1] = 29000;
  int n = 101;
  AddLine(t.Ed, 10, n);
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 30001);
  EXPECT_EQ(t.Ed.Cursor.PointedLine[1], 29001);
  EXPECT_EQ(t.Line(102), "101");
  EXPECT_EQ(t.Line(30001), "30000");
  EXPECT_EQ(t.Ed.Memory.Used(), t.ExpectedUse());
}

TEST(AddLine, ReportsAShortageOfMemoryAtTheExactBoundary) {
  TextEditor t({"a"});
  // The price of one added line is its table entry plus the block for its allocation of 100.
  const size_t cost = LineTable::kEntryCost + LineTable::BlockCost(100);  // its entry and its block
  t.LeaveFree(cost - 1);
  int n = 2;
  AddLine(t.Ed, 100, n);
  // One byte short: the flag is set, n is lowered by one, the memory message is shown and the text
  // is left as it was.
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 1);
  EXPECT_TRUE(t.Con.Showed(msg::NotEnoughMemory));
  EXPECT_FALSE(t.Ed.Text.Modified);

  // With exactly the price free the insertion succeeds and nothing is left over.
  t.LeaveFree(cost);
  n = 2;
  AddLine(t.Ed, 100, n);
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 2);
  EXPECT_EQ(t.Ed.Memory.Free(), 0u);
}

TEST(AddLine, APositionOutsideTheTableIsRefused) {
  TextEditor t({"a", "b"});
  // On two lines the valid places are 1..3; 0, -3 and 4 are refused and n comes back lowered by
  // one.
  for (int bad : {0, -3, 4}) {
    SCOPED_TRACE(bad);
    int n = bad;
    AddLine(t.Ed, 10, n);
    EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
    EXPECT_EQ(n, bad - 1);
    EXPECT_EQ(t.Lines(), (Lines{"a", "b"}));
  }
}

// Every stored line number follows an insertion or deletion at line n.
TEST(LineNumbers, FollowInsertionsAndDeletions) {
  // Marks at or after n move with an insertion, but the current line keeps its number, so the new
  // line becomes current: Add at 5 turns pointed {4,5,6} into {4,6,7} while Current stays 5. A
  // deletion clears marks on the line, lowers those below it, trims a range end onto its neighbour
  // and leaves a PositionTop equal to n where it is.
  struct Marks {
    std::array<int, 3> Pointed;
    std::array<int, 2> PositionLine;
    std::array<int, 2> PositionTop;
    int Current;
    int BlockFirst, BlockLast;
    int BoxFirst, BoxLast;
    bool operator==(const Marks&) const = default;
  };
  enum Op { Add, Delete };
  struct Case {
    const char* Name;
    Op What;
    int N;
    Marks Before;
    Marks After;
    int NAfter;
  };
  // Ten lines in every case.
  const Case cases[] = {
      {"insert at the current line and at a one-line block",
       Add,
       5,
       {{4, 5, 6}, {5, 0}, {5, 4}, 5, 5, 5, 3, 7},
       {{4, 6, 7}, {6, 0}, {6, 4}, 5, 6, 6, 3, 8},
       5},
      {"insert right after a one-line block",
       Add,
       6,
       {{4, 5, 6}, {5, 6}, {6, 7}, 5, 5, 5, 6, 6},
       {{4, 5, 7}, {5, 7}, {7, 8}, 5, 5, 5, 7, 7},
       6},
      {"insert above the cursor and inside a block",
       Add,
       3,
       {{0, 0, 0}, {0, 0}, {0, 0}, 5, 2, 4, 0, 0},
       {{0, 0, 0}, {0, 0}, {0, 0}, 6, 2, 5, 0, 0},
       3},
      {"insert after the last line",
       Add,
       11,
       {{10, 0, 0}, {10, 0}, {10, 0}, 10, 1, 10, 1, 10},
       {{10, 0, 0}, {10, 0}, {10, 0}, 10, 1, 10, 1, 10},
       11},
      {"delete a pointed line and a one-line block",
       Delete,
       5,
       {{4, 5, 6}, {5, 6}, {5, 6}, 7, 5, 5, 5, 7},
       {{4, 0, 5}, {0, 5}, {5, 5}, 6, 0, 0, 5, 6},
       5},
      {"delete the first line of a block",
       Delete,
       3,
       {{0, 0, 0}, {0, 0}, {0, 0}, 3, 3, 6, 3, 3},
       {{0, 0, 0}, {0, 0}, {0, 0}, 3, 3, 5, 0, 0},
       3},
      {"delete the last line of a block",
       Delete,
       6,
       {{0, 0, 0}, {0, 0}, {0, 0}, 1, 3, 6, 4, 6},
       {{0, 0, 0}, {0, 0}, {0, 0}, 1, 3, 5, 4, 5},
       6},
      {"delete the last line under the cursor",
       Delete,
       10,
       {{10, 0, 0}, {0, 0}, {10, 0}, 10, 0, 0, 0, 0},
       {{0, 0, 0}, {0, 0}, {10, 0}, 9, 0, 0, 0, 0},
       9},
      {"delete the last line, cursor above it",
       Delete,
       10,
       {{0, 0, 0}, {0, 0}, {0, 0}, 9, 0, 0, 0, 0},
       {{0, 0, 0}, {0, 0}, {0, 0}, 9, 0, 0, 0, 0},
       9},
      {"delete below everything",
       Delete,
       8,
       {{1, 2, 3}, {4, 5}, {6, 7}, 2, 1, 7, 2, 3},
       {{1, 2, 3}, {4, 5}, {6, 7}, 2, 1, 7, 2, 3},
       8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TextEditor t(Lines(10, "x"));
    auto store = [&](const Marks& m) {
      for (int k = 0; k < 3; ++k) t.Ed.Cursor.PointedLine[k + 1] = m.Pointed[k];
      for (int k = 0; k < 2; ++k) {
        t.Ed.Cursor.PointedPositionLine[k + 1] = m.PositionLine[k];
        t.Ed.Cursor.PointedPositionTop[k + 1] = m.PositionTop[k];
      }
      t.Ed.Cursor.CurrentLine = m.Current;
      // The last two values are only filler for the other Blocks fields; the cases check just the
      // four line numbers.
      t.Ed.Blocks = {m.BlockFirst, m.BlockLast, m.BoxFirst, m.BoxLast, 2, 4};
    };
    auto read = [&] {
      Marks m{};
      for (int k = 0; k < 3; ++k) m.Pointed[k] = t.Ed.Cursor.PointedLine[k + 1];
      for (int k = 0; k < 2; ++k) {
        m.PositionLine[k] = t.Ed.Cursor.PointedPositionLine[k + 1];
        m.PositionTop[k] = t.Ed.Cursor.PointedPositionTop[k + 1];
      }
      m.Current = t.Ed.Cursor.CurrentLine;
      m.BlockFirst = t.Ed.Blocks.LineBlockFirst;
      m.BlockLast = t.Ed.Blocks.LineBlockLast;
      m.BoxFirst = t.Ed.Blocks.BoxFirstLine;
      m.BoxLast = t.Ed.Blocks.BoxLastLine;
      return m;
    };
    store(c.Before);
    // TopLine is given a value that no case moves, to show that neither operation touches it.
    t.Ed.Cursor.TopLine = 4;
    int n = c.N;
    if (c.What == Add) {
      AddLine(t.Ed, 10, n);
      EXPECT_EQ(t.Ed.Text.Lines.Count(), 11);
    } else {
      DeleteLine(t.Ed, n);
      EXPECT_EQ(t.Ed.Text.Lines.Count(), 9);
    }
    EXPECT_EQ(read(), c.After);
    EXPECT_EQ(n, c.NAfter);
    EXPECT_EQ(t.Ed.Cursor.TopLine, 4) << "TopLine is never adjusted";
  }
}

// A shorter text keeps the old allocation of 20 and is padded to it, and ReplaceLine itself leaves
// Modified unset.
TEST(ReplaceLine, KeepsTheAllocationForAShorterText) {
  TextEditor t({"a long line of text"}, 20);
  ReplaceLine(t.Ed, LineString("short"), 1);
  EXPECT_EQ(t.Allocated(1), 20);
  EXPECT_EQ(GetLine(t.Ed, 1).Str(), "short" + std::string(15, ' '));
  EXPECT_FALSE(t.Ed.Text.Modified) << "storing a line is not what marks the text";
}

TEST(ReplaceLine, GrowsToExactlyTheTextIgnoringTrailingBlanks) {
  struct Case {
    const char* Name;
    std::string Text;
    int WantAllocation;
    std::string WantLine;
  };
  // Growth is measured on the text with trailing blanks removed but counts colour-code bytes:
  // "abcdefg\x01\x04\t" needs 10 bytes.
  const Case cases[] = {
      {"fits", "abcdefg", 7, "abcdefg"},
      {"longer", "abcdefghij", 10, "abcdefghij"},
      {"trailing blanks do not count", "abcdefghij     ", 10, "abcdefghij"},
      {"longest", std::string(255, 'z'), 255, std::string(255, 'z')},
      {"leading blanks count", "        x", 9, "        x"},
      // A trailing colour code past the allocation is kept whole.
      {"colour code", "abcdefg\x01\x04\t", 10, "abcdefg\x01\x04\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TextEditor t({"abc"}, 7);
    ReplaceLine(t.Ed, LineString(c.Text), 1);
    EXPECT_EQ(t.Allocated(1), c.WantAllocation);
    EXPECT_EQ(GetLine(t.Ed, 1).Str(), c.WantLine);
    EXPECT_EQ(t.Ed.Memory.Used(), t.ExpectedUse());
  }
}

TEST(ReplaceLine, WithoutMemoryToGrowKeepsTheOldTextSilently) {
  TextEditor t({"abc"}, 7);
  // One byte below the cost of the larger block: the replacement is dropped, the old text and
  // allocation stay and no message row appears.
  t.LeaveFree(LineTable::BlockCost(10) - 1);  // growing to 10 needs a block of 10
  ReplaceLine(t.Ed, LineString("0123456789"), 1);
  EXPECT_EQ(t.Line(1), "abc");
  EXPECT_EQ(t.Allocated(1), 7);
  EXPECT_TRUE(t.Con.MessageRows.empty());
  t.LeaveFree(LineTable::BlockCost(10));
  ReplaceLine(t.Ed, LineString("0123456789"), 1);
  EXPECT_EQ(t.Line(1), "0123456789");
}

TEST(DeleteChars, RemovesCharactersAndBlanksTheTail) {
  struct Case {
    const char* Name;
    int Column, Count;
    std::string Want;
  };
  // The allocation here is 8: columns 7 and 8 lie past the text but inside the allocation and only
  // remove blanks, column 9 lies outside it and is ignored, and column 0 or a count of 0 changes
  // nothing.
  const Case cases[] = {
      {"middle", 2, 2, "adef"},
      {"first", 1, 1, "bcdef"},
      {"last", 6, 1, "abcde"},
      {"count past the end", 4, 50, "abc"},
      {"column past the text", 7, 1, "abcdef"},
      {"column past the allocation", 9, 1, "abcdef"},
      {"column 0", 0, 2, "abcdef"},
      {"count 0", 2, 0, "abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TextEditor t({"abcdef"}, 8);
    DeleteChars(t.Ed, 1, c.Column, c.Count);
    EXPECT_EQ(t.Line(1), c.Want);
    EXPECT_EQ(t.Allocated(1), 8);
    // Whatever is deleted, the stored line stays padded to its full allocation.
    EXPECT_EQ(GetLine(t.Ed, 1).Length(), 8);
  }
}

TEST(BlankToEnd, BlanksFromTheCursorAndSavesTheLineFirst) {
  TextEditor t({"abcdef"}, 8);
  t.Ed.Cursor.CursorColumn = 3;
  BlankToEnd(t.Ed);
  EXPECT_EQ(t.Line(1), "ab");
  EXPECT_EQ(t.Allocated(1), 8);
  EXPECT_TRUE(t.Ed.Text.Modified);
  EXPECT_TRUE(t.Ed.History.LineSaved);
  // The ring gets the whole padded line as it was before blanking, including its two trailing
  // blanks.
  EXPECT_EQ(t.Ed.History.RestoreRing[0].Str(), "abcdef  ");

  // A column past the allocation changes nothing; column 1 blanks the whole line.
  t.Ed.Cursor.CursorColumn = 9;  // past the allocation
  BlankToEnd(t.Ed);
  EXPECT_EQ(t.Line(1), "ab");
  t.Ed.Cursor.CursorColumn = 1;
  BlankToEnd(t.Ed);
  EXPECT_EQ(t.Line(1), "");
}

TEST(DeleteLine, TheOnlyLineIsBlankedNotRemoved) {
  TextEditor t({"only line"});
  t.Ed.Cursor.CursorColumn = 5;
  int n = 1;
  DeleteLine(t.Ed, n);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t.Lines(), (Lines{""}));
  // Besides blanking the only line, DeleteLine puts the cursor back at column 1 and saves the old
  // text in the ring.
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 1);
  EXPECT_EQ(t.Ed.History.RestoreRing[0].Str().substr(0, 9), "only line");
}

TEST(DeleteLine, FreesTheLineAndSavesItForRestore) {
  TextEditor t({"a", "b", "c"});
  t.Ed.History.LineSaved = true;  // a change earlier in this visit
  int n = 2;
  DeleteLine(t.Ed, n);
  EXPECT_EQ(t.Lines(), (Lines{"a", "c"}));
  EXPECT_EQ(t.Ed.Memory.Used(), t.ExpectedUse());
  EXPECT_FALSE(t.Ed.History.LineSaved);
  // The ring index is 255 after this deletion, while the next one, made with LineSaved now
  // cleared, lands in slot 0 and stores "c".
  EXPECT_EQ(t.Ed.History.RestoreIndex, 255) << "the visit had already saved a line";
  DeleteLine(t.Ed, n);
  EXPECT_EQ(t.Ed.History.RestoreIndex, 0);
  EXPECT_EQ(t.Ed.History.RestoreRing[0].Str().substr(0, 1), "c");
  EXPECT_EQ(n, 1);
  int bad = 5;
  DeleteLine(t.Ed, bad);
  EXPECT_EQ(t.Lines(), (Lines{"a"}));
}

TEST(FreeAllLines, EmptiesTheTableAndGivesBackTheMemory) {
  TextEditor t({"a", "b", "c"});
  FreeAllLines(t.Ed);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 0);
  // Only entry 0 stays charged, and the empty table can take lines again.
  EXPECT_EQ(t.Ed.Memory.Used(), LineTable::kEntry0Bytes);
  ASSERT_TRUE(AppendLoadedLine(t.Ed, LineString("again"), 7));
  EXPECT_EQ(t.Lines(), (Lines{"again"}));
}

TEST(AppendLoadedLine, AllocatesTheLargerOfMinimumAndText) {
  struct Case {
    std::string Text;
    int Minimum;
    int WantAllocation;
  };
  // The allocation is the larger of the minimum and the full text length, trailing blanks
  // included: "abc  " with minimum 0 gets 5.
  const Case cases[] = {{"abc", 7, 7},
                        {std::string(200, 'x'), 7, 200},
                        {"", 0, 0},
                        {"abc  ", 0, 5},
                        {"abc", 254, 254}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.size());
    TextEditor t(Lines{});
    ASSERT_TRUE(AppendLoadedLine(t.Ed, LineString(c.Text), c.Minimum));
    EXPECT_EQ(t.Allocated(1), c.WantAllocation);
    EXPECT_EQ(GetLine(t.Ed, 1).Str().substr(0, c.Text.size()), c.Text);
    EXPECT_FALSE(t.Ed.Text.Modified);
  }
}

TEST(AppendLoadedLine, FailsQuietlyWhenMemoryIsShort) {
  TextEditor t({"a"}, 7);
  // A loaded line costs its entry and its bytes.
  t.LeaveFree(LineTable::kEntryCost + 2);
  // Even with a minimum of 7, entry plus 3 bytes is enough for "abc", and entry plus 2 is not; a
  // failure shows no message.
  EXPECT_FALSE(AppendLoadedLine(t.Ed, LineString("abc"), 7));
  EXPECT_EQ(t.Ed.Text.Lines.Count(), 1);
  EXPECT_TRUE(t.Con.MessageRows.empty());
  t.LeaveFree(LineTable::kEntryCost + 3);
  EXPECT_TRUE(AppendLoadedLine(t.Ed, LineString("abc"), 7));
}

// Loaded lines share one store until they change; every way of reading or
// changing a line must see the same text as if each line had its own block,
// and the memory figure must count each line at its allocation throughout.
TEST(LineTableStorage, LoadedAndChangedLinesReadAlikeUnderRandomEdits) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto randomText = [&] {
      std::string s;
      size_t length = rng() % 4 == 0 ? 255 : rng() % 90;
      for (size_t i = 0; i < length; ++i)
        s += static_cast<char>(rng() % 3 ? 'a' + rng() % 26 : ' ');
      return s;
    };
    // Seed 1 uses a minimum of 254 so that nearly every loaded line is padded far past its text.
    const int minimum = seed == 1 ? 254 : 7;
    TextEditor t(Lines{}, minimum);
    std::vector<std::string> model;  // each line padded to its allocation
    auto padded = [](std::string s, int allocation) {
      s.resize(std::max(s.size(), static_cast<size_t>(allocation)), ' ');
      return s;
    };
    for (int i = 0; i < 300; ++i) {
      std::string text = randomText();
      ASSERT_TRUE(AppendLoadedLine(t.Ed, LineString(text), minimum));
      model.push_back(padded(text, std::max(minimum, static_cast<int>(text.size()))));
    }
    for (int step = 0; step < 600; ++step) {
      int n = 1 + static_cast<int>(rng() % model.size());
      auto& line = model[static_cast<size_t>(n - 1)];
      switch (rng() % 6) {
        // Expected result: the allocation grows only to the text without trailing blanks, and the
        // text is cut to the allocation before padding, so blanks beyond it disappear.
        case 0: {  // replace, possibly growing
          std::string text = randomText();
          ReplaceLine(t.Ed, LineString(text), n);
          std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
          if (text.find_first_not_of(' ') == std::string::npos) trimmed.clear();
          size_t allocation = std::max(line.size(), trimmed.size());
          line = padded(text.substr(0, allocation), static_cast<int>(allocation));
          break;
        }
        case 1: {  // delete
          // With one line left a deletion would blank it instead of removing it, which this model
          // does not follow, so it is skipped.
          if (model.size() < 2) break;
          int at = n;
          DeleteLine(t.Ed, at);
          model.erase(model.begin() + (n - 1));
          break;
        }
        case 2: {  // insert a blank line
          int at = n;
          int allocation = static_cast<int>(rng() % 256);
          AddLine(t.Ed, allocation, at);
          model.insert(model.begin() + (n - 1), std::string(static_cast<size_t>(allocation), ' '));
          break;
        }
        case 3: {  // change through the block itself
          LineString block = GetLine(t.Ed, n);
          const int allocation = t.Ed.Text.Lines.Allocated(n);
          ASSERT_EQ(static_cast<size_t>(allocation), line.size());
          if (allocation > 0) {
            int c = 1 + static_cast<int>(rng() % allocation);
            // Columns of the block are 1-based here, hence c - 1 in the model string.
            block[c] = '#';
            line[static_cast<size_t>(c - 1)] = '#';
            ReplaceLine(t.Ed, block, n);
          }
          break;
        }
        case 4: {  // move a few lines elsewhere: changed ones leave the store
          const int count = static_cast<int>(model.size());
          const int last = std::min(n + static_cast<int>(rng() % 3), count);
          const int after = static_cast<int>(rng() % (count + 1));
          // A target at or just before the moved range, or inside it, would leave the order
          // unchanged, so those draws are skipped.
          if (after >= n - 1 && after <= last) break;
          MoveLines(t.Ed, n, last, after);
          std::vector<std::string> moved(model.begin() + (n - 1), model.begin() + last);
          model.erase(model.begin() + (n - 1), model.begin() + last);
          const int at = after < n ? after : after - (last - n + 1);
          model.insert(model.begin() + at, moved.begin(), moved.end());
          break;
        }
        default:  // delete characters
          DeleteChars(t.Ed, n, 1 + static_cast<int>(rng() % 10), static_cast<int>(rng() % 5));
          // The model takes the editor's result here, so this step checks only that later
          // operations agree with it.
          line = GetLine(t.Ed, n).Str();
          break;
      }
      ASSERT_EQ(t.Ed.Text.Lines.Count(), static_cast<int>(model.size()));
    }
    for (int n = 1; n <= t.Ed.Text.Lines.Count(); ++n) {
      const auto& want = model[static_cast<size_t>(n - 1)];
      ASSERT_EQ(GetLine(t.Ed, n).Str(), want) << "line " << n;
      const LineTable& table = t.Ed.Text.Lines;
      LineString cells;
      // AppendStored gives the raw cells, which may be shorter than the allocation; padded to it
      // they must equal the line that GetLine returns.
      table.AppendStored(n, cells);
      const std::string stored = cells.Str();
      EXPECT_EQ(padded(stored, table.Allocated(n)), want) << "line " << n;
    }
    EXPECT_EQ(t.Ed.Memory.Used(), t.ExpectedUse());
    // After freeing every line only entry 0 stays charged.
    FreeAllLines(t.Ed);
    EXPECT_EQ(t.Ed.Memory.Used(), LineTable::kEntry0Bytes);
  }
}

}  // namespace
}  // namespace vesk::test
