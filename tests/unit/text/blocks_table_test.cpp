// The bulk line operations against the line-by-line primitives they stand
// for: two editors with the same random text and marks, one doing AddLine or
// DeleteLine per line, the other one bulk call, must end up the same in
// every field the primitives touch.

#include "text/blocks_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/messages.h"
#include "core/line_table.h"
#include "support/text_fixture.h"
#include "text/line_edits.h"
#include "text/line_history.h"

namespace vesk::test {
namespace {

// Two editors loaded with the same lines. One receives the line-by-line primitives and Bulk
// receives the single bulk call, so ExpectSame can compare them afterwards.
struct Pair {
  TextEditor One;   // line by line
  TextEditor Bulk;  // one call
  Pair(const std::vector<std::string>& lines) : One(lines), Bulk(lines) {}
  // Runs f on One first, then on Bulk, so any state set through it starts out identical on both
  // sides.
  void Both(const std::function<void(Editor&)>& f) {
    f(One.Ed);
    f(Bulk.Ed);
  }
};

// Checks every field the primitives touch, one field per expectation, so a failure names the field
// that differs.
void ExpectSame(const Editor& a, const Editor& b) {
  EXPECT_EQ(TextLines(a), TextLines(b));
  // Allocations are compared only up to the shorter line count, so neither table is read past its
  // end.
  for (int n = 1; n <= std::min(a.Text.Lines.Count(), b.Text.Lines.Count()); ++n)
    EXPECT_EQ(a.Text.Lines.Allocated(n), b.Text.Lines.Allocated(n)) << "line " << n;
  EXPECT_EQ(a.Cursor.CurrentLine, b.Cursor.CurrentLine);
  EXPECT_EQ(a.Cursor.PointedLine, b.Cursor.PointedLine);
  EXPECT_EQ(a.Cursor.PointedPositionLine, b.Cursor.PointedPositionLine);
  EXPECT_EQ(a.Cursor.PointedPositionTop, b.Cursor.PointedPositionTop);
  EXPECT_EQ(a.Blocks.LineBlockFirst, b.Blocks.LineBlockFirst);
  EXPECT_EQ(a.Blocks.LineBlockLast, b.Blocks.LineBlockLast);
  EXPECT_EQ(a.Blocks.BoxFirstLine, b.Blocks.BoxFirstLine);
  EXPECT_EQ(a.Blocks.BoxLastLine, b.Blocks.BoxLastLine);
  EXPECT_EQ(a.History.RestoreIndex, b.History.RestoreIndex);
  EXPECT_EQ(a.History.RestoreRing, b.History.RestoreRing);
  EXPECT_EQ(a.History.LineSaved, b.History.LineSaved);
  EXPECT_EQ(a.Text.Modified, b.Text.Modified);
  EXPECT_EQ(a.Text.ErrorFlag, b.Text.ErrorFlag);
  // Copies share the bytes they were loaded with: the bulk form may use less.
  EXPECT_GE(a.Memory.Used(), b.Memory.Used());
  EXPECT_EQ(a.Cursor.CursorColumn, b.Cursor.CursorColumn);
}

// Random marks over lines 0..count+1 (0 and past the end included).
void RandomMarks(std::mt19937& rng, Pair& p, int count) {
  // The range includes 0 and count + 1, so marks can be unset or lie past the last line; `any`
  // picks only real lines, for the cursor.
  std::uniform_int_distribution<int> line(0, count + 1);
  std::uniform_int_distribution<int> any(1, count);
  const int cur = any(rng);
  int f1 = line(rng), l1 = line(rng);
  // Each pair is put in order so that first <= last.
  if (f1 > l1) std::swap(f1, l1);
  int f2 = line(rng), l2 = line(rng);
  if (f2 > l2) std::swap(f2, l2);
  // Slot 0 of every array is always 0; only the later slots get random lines.
  std::array<int, 4> pointed{0, line(rng), line(rng), line(rng)};
  std::array<int, 3> pos{0, line(rng), line(rng)};
  std::array<int, 3> top{0, line(rng), line(rng)};
  const bool saved = rng() % 2 == 0;
  p.Both([&](Editor& ed) {
    ed.Cursor.CurrentLine = cur;
    ed.Cursor.CursorColumn = 7;
    // A first line of 0 means no block, and the last line is then forced to 0 as well; for example
    // f1 = 0 and l1 = 5 leave the line block empty.
    ed.Blocks.LineBlockFirst = f1 > 0 ? f1 : 0;
    ed.Blocks.LineBlockLast = f1 > 0 ? l1 : 0;
    ed.Blocks.BoxFirstLine = f2 > 0 ? f2 : 0;
    ed.Blocks.BoxLastLine = f2 > 0 ? l2 : 0;
    ed.Cursor.PointedLine = pointed;
    ed.Cursor.PointedPositionLine = pos;
    ed.Cursor.PointedPositionTop = top;
    ed.History.LineSaved = saved;
  });
}

// Line i reads "l", then i, then 0 to 3 'x' characters, so the lines differ in both text and
// length; for example i = 3 may give "l3xx".
std::vector<std::string> RandomLines(std::mt19937& rng, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back("l" + std::to_string(i) + std::string(rng() % 4, 'x'));
  return lines;
}

TEST(BulkLines, DeletingIsDeleteLineRepeated) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int count = 1 + static_cast<int>(rng() % 30);
    Pair p(RandomLines(rng, count));
    RandomMarks(rng, p, count);
    // n is in 1..count and k is in 1..count-n+1, so n+k-1 never passes count; for count 5 and n 4,
    // k is 1 or 2.
    const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(count));
    const int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(count - n + 1));
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(k) + " lines at " +
                 std::to_string(n) + " of " + std::to_string(count));
    for (int i = 0; i < k; ++i) {
      // Each pass gets a fresh copy of n, so every deletion happens at n whatever DeleteLine does
      // with its argument.
      int at = n;
      DeleteLine(p.One.Ed, at);
    }
    DeleteLines(p.Bulk.Ed, n, k);
    ExpectSame(p.One.Ed, p.Bulk.Ed);
    // Stops at the first failing round, so only one random case is reported instead of up to 300.
    if (HasFailure()) return;
  }
}

TEST(BulkLines, InsertingCopiesIsAddLineRepeated) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const int count = 1 + static_cast<int>(rng() % 30);
    Pair p(RandomLines(rng, count));
    RandomMarks(rng, p, count);
    const int first = 1 + static_cast<int>(rng() % static_cast<unsigned>(count));
    const int last = first + static_cast<int>(rng() % static_cast<unsigned>(count - first + 1));
    // `at` may be count + 1, so the copies can also go after the last line.
    const int at = 1 + static_cast<int>(rng() % static_cast<unsigned>(count + 1));
    SCOPED_TRACE("round " + std::to_string(round));
    // The line-by-line form: from the last line down, each copy inserted at
    // `at`, its source read before any insertion.
    std::vector<LineString> sources;
    for (int n = first; n <= last; ++n) sources.push_back(GetLine(p.One.Ed, n));
    // Going from the last source up and inserting each at the same `at` leaves the copies in
    // source order. For sources b and c, c goes in at `at` first and b then lands above it.
    for (int i = static_cast<int>(sources.size()) - 1; i >= 0; --i) {
      int n = at;
      // AddLine makes a line of the source's length at n, and ReplaceLine then fills that same n
      // with the source text.
      AddLine(p.One.Ed, sources[static_cast<size_t>(i)].Length(), n);
      // A raised ErrorFlag ends the loop before the line is filled, so the remaining copies are
      // left out.
      if (p.One.Ed.Text.ErrorFlag > 0) break;
      ReplaceLine(p.One.Ed, sources[static_cast<size_t>(i)], n);
    }
    InsertLineCopies(p.Bulk.Ed, at, first, last);
    ExpectSame(p.One.Ed, p.Bulk.Ed);
    if (HasFailure()) return;
  }
}

TEST(BulkLines, MovingIsCopyingThenDeletingTheOriginals) {
  std::mt19937 rng(13);
  for (int round = 0; round < 300; ++round) {
    const int count = 2 + static_cast<int>(rng() % 30);
    Pair p(RandomLines(rng, count));
    RandomMarks(rng, p, count);
    const int first = 1 + static_cast<int>(rng() % static_cast<unsigned>(count));
    const int last = first + static_cast<int>(rng() % static_cast<unsigned>(count - first + 1));
    // An `after` of 0 means in front of the first line.
    int after = static_cast<int>(rng() % static_cast<unsigned>(count + 1));
    // An `after` strictly inside first..last-1 is pushed to last, so the target never falls within
    // the block.
    if (after >= first && after < last) after = last;
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(first) + ".." +
                 std::to_string(last) + " after " + std::to_string(after));
    // Both editors start with ErrorFlag 0, so the comparison sees only what the calls below set.
    p.Both([](Editor& ed) { ed.Text.ErrorFlag = 0; });
    const int k = last - first + 1;
    InsertLineCopies(p.One.Ed, after + 1, first, last);
    DeleteLines(p.One.Ed, after < first ? first + k : first, k);
    MoveLines(p.Bulk.Ed, first, last, after);
    ExpectSame(p.One.Ed, p.Bulk.Ed);
    if (HasFailure()) return;
  }
}

TEST(BulkLines, AMoveNeedsNoRoomForASecondCopy) {
  constexpr int kLines = 30000;
  std::vector<std::string> lines(kLines, "x");
  lines[0] = "first";
  lines[kLines - 1] = "last";
  TextEditor t(lines);
  // No spare memory is left, so the move must succeed without room for a second copy of 20000
  // lines.
  t.LeaveFree(0);
  MoveLines(t.Ed, 1, 20000, kLines);
  EXPECT_EQ(t.Ed.Text.Lines.Count(), kLines);
  EXPECT_EQ(t.Line(kLines - 20000), "last");
  EXPECT_EQ(t.Line(kLines - 19999), "first");
  EXPECT_FALSE(t.Con.Showed(msg::NotEnoughMemory));
}

TEST(BulkLines, ShortMemoryTakesTheBlocksLastLinesAndSaysSo) {
  TextEditor t({"a", "b", "c", "x"});
  // Room for two copies of one-character lines.
  t.LeaveFree(2 * t.Ed.Text.Lines.Cost(1));
  // Only two of the three copies fit. The return value counts the copies made, and the two taken
  // are the block's last lines, b and c, inserted in front of a.
  EXPECT_EQ(InsertLineCopies(t.Ed, 1, 1, 3), 2);
  EXPECT_EQ(t.Ed.Text.ErrorFlag, 1);
  EXPECT_TRUE(t.Con.Showed(msg::NotEnoughMemory));
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"b", "c", "a", "b", "c", "x"}));
}

}  // namespace
}  // namespace vesk::test
