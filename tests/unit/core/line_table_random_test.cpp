// Random sequences of line operations against a plain model. The model
// names lines by identity rather than number: a mark stays on its line while
// other lines come and go, which is what the renumbering must amount to.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/line_table.h"
#include "support/text_fixture.h"
#include "text/line_edits.h"
#include "text/line_history.h"

namespace vesk::test {
namespace {

// Removes trailing blanks only; for an empty or all-blank string find_last_not_of gives npos, and
// npos + 1 wraps to 0, so the whole string is erased.
std::string RightTrimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Line ids are handed out from 1 upwards and never reused, so 0 can stand for an empty mark; marks
// hold ids and turn into numbers only through NumberOf.
struct Model {
  std::vector<int> Ids;             // position n - 1 holds the id of line n
  std::map<int, std::string> Text;  // without trailing blanks
  // The allocation the editor should report for each line id.
  std::map<int, int> Allocation;
  int NextId = 1;
  // Marks, by line id (0: none).
  std::array<int, 3> Pointed{};
  std::array<int, 2> PositionLine{};
  int Current = 0;
  int BlockFirst = 0, BlockLast = 0;
  int BoxFirst = 0, BoxLast = 0;
  // PointedPositionTop stays on its number when its line goes, so it is kept
  // as a number.
  std::array<int, 2> PositionTop{};

  int Count() const { return static_cast<int>(Ids.size()); }
  // Gives 0 for an empty mark and -1 for an id no longer in the text, which no editor line number
  // can match, so a mark left on a removed line shows up in Agrees.
  int NumberOf(int id) const {
    if (id == 0) return 0;
    auto at = std::find(Ids.begin(), Ids.end(), id);
    return at == Ids.end() ? -1 : static_cast<int>(at - Ids.begin()) + 1;
  }
  // n is 1-based and unchecked; callers keep it within 1..Count.
  int IdAt(int n) const { return Ids[static_cast<size_t>(n - 1)]; }

  void Add(int n, int length) {
    const int id = NextId++;
    if (n <= Count() && Current == IdAt(n)) Current = id;
    Ids.insert(Ids.begin() + (n - 1), id);
    Text[id] = "";
    Allocation[id] = length;
    for (int& top : PositionTop) {
      if (top >= n) ++top;
    }
  }

  // Deleting the only line blanks its text but keeps its id and allocation.
  void Delete(int n) {
    const int gone = IdAt(n);
    if (Count() == 1) {
      Text[gone] = "";
      return;
    }
    // 0 stands for a missing neighbour: no next line after the last, no previous line before the
    // first.
    const int next = n < Count() ? IdAt(n + 1) : 0;
    const int previous = n > 1 ? IdAt(n - 1) : 0;
    for (int& p : Pointed) {
      if (p == gone) p = 0;
    }
    for (int& p : PositionLine) {
      if (p == gone) p = 0;
    }
    auto range = [&](int& first, int& last) {
      if (first == gone && last == gone) {
        first = last = 0;
      } else if (first == gone) {
        first = next;
      } else if (last == gone) {
        last = previous;
      }
    };
    range(BlockFirst, BlockLast);
    range(BoxFirst, BoxLast);
    if (Current == gone) Current = next ? next : previous;
    // A PositionTop equal to n stays, even when it now lies past the last line.
    for (int& top : PositionTop) {
      if (top > n) --top;
    }
    Ids.erase(Ids.begin() + (n - 1));
    Text.erase(gone);
    Allocation.erase(gone);
  }

  // The allocation only ever grows, to the trimmed length; colour-code bytes at the end count
  // toward it.
  void Replace(int n, const std::string& text) {
    const int id = IdAt(n);
    const std::string trimmed = RightTrimmed(text);
    Text[id] = trimmed;
    Allocation[id] = std::max(Allocation[id], static_cast<int>(trimmed.size()));
  }

  void DeleteChars(int n, int column, int count) {
    const int id = IdAt(n);
    const int allocation = Allocation[id];
    // A column outside 1..allocation or a count of 0 or less leaves the line alone.
    if (column < 1 || column > allocation || count <= 0) return;
    std::string full = Text[id];
    // Padding to the allocation before erasing lets later blanks shift in: "abcdef" in 8 cells,
    // column 2, count 2 gives "adef".
    full.resize(static_cast<size_t>(allocation), ' ');
    full.erase(static_cast<size_t>(column - 1), static_cast<size_t>(count));
    Text[id] = RightTrimmed(full);
  }
};

::testing::AssertionResult Agrees(const TextEditor& t, const Model& m) {
  const Editor& ed = t.Ed;
  // The counts are compared first so that every line number the loop below reads exists on both
  // sides.
  if (ed.Text.Lines.Count() != m.Count())
    return ::testing::AssertionFailure()
           << "LineCount " << ed.Text.Lines.Count() << " vs " << m.Count();
  for (int n = 1; n <= m.Count(); ++n) {
    const int id = m.IdAt(n);
    if (t.Line(n) != m.Text.at(id))
      return ::testing::AssertionFailure()
             << "line " << n << ": \"" << t.Line(n) << "\" vs \"" << m.Text.at(id) << "\"";
    if (t.Allocated(n) != m.Allocation.at(id))
      return ::testing::AssertionFailure() << "allocation of line " << n << ": " << t.Allocated(n)
                                           << " vs " << m.Allocation.at(id);
  }
  // Mark differences are collected instead of returned at once, so a failure lists every mark that
  // disagrees.
  std::ostringstream diff;
  auto mark = [&](const char* name, int got, int want) {
    if (got != want) diff << name << " " << got << " vs " << want << "; ";
  };
  // The editor's mark arrays start at index 1, the model's at 0.
  for (int k = 0; k < 3; ++k)
    mark("PointedLine", ed.Cursor.PointedLine[k + 1], m.NumberOf(m.Pointed[k]));
  for (int k = 0; k < 2; ++k) {
    mark("PointedPositionLine", ed.Cursor.PointedPositionLine[k + 1],
         m.NumberOf(m.PositionLine[k]));
    mark("PointedPositionTop", ed.Cursor.PointedPositionTop[k + 1], m.PositionTop[k]);
  }
  mark("CurrentLine", ed.Cursor.CurrentLine, m.NumberOf(m.Current));
  mark("LineBlockFirst", ed.Blocks.LineBlockFirst, m.NumberOf(m.BlockFirst));
  mark("LineBlockLast", ed.Blocks.LineBlockLast, m.NumberOf(m.BlockLast));
  mark("BoxFirstLine", ed.Blocks.BoxFirstLine, m.NumberOf(m.BoxFirst));
  mark("BoxLastLine", ed.Blocks.BoxLastLine, m.NumberOf(m.BoxLast));
  mark("memory", static_cast<int>(ed.Memory.Used()), static_cast<int>(t.ExpectedUse()));
  if (!diff.str().empty()) return ::testing::AssertionFailure() << diff.str();
  return ::testing::AssertionSuccess();
}

class RandomLineOperations : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomLineOperations, KeepTextMarksAndMemoryInStep) {
  std::mt19937 rng(GetParam());
  // Both bounds are inclusive.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomText = [&] {
    // Half the texts may run to 255 bytes, half stay at most 12, so long and short lines both
    // occur.
    std::string s(static_cast<size_t>(pick(0, pick(0, 1) ? 255 : 12)), ' ');
    for (auto& ch : s) ch = pick(0, 2) ? static_cast<char>('a' + pick(0, 25)) : ' ';
    // The size limit keeps the text with its three added bytes within 252.
    if (pick(0, 9) == 0 && s.size() < 250) s += "\x04\t ";  // a trailing colour code
    return s;
  };

  // The model is built to match the fixture: one line holding "first" with allocation 7, current.
  TextEditor t({"first"}, 7);
  Model m;
  m.Add(1, 7);
  m.Replace(1, "first");
  m.Current = m.IdAt(1);

  for (int step = 0; step < 3000; ++step) {
    const int count = m.Count();
    // Ops 0-3 add, 4-5 replace, 6-7 delete characters, 8-9 delete a line and 10-11 set new marks.
    // Under three lines only adds are drawn; over 40 lines new marks are not drawn.
    const int op = pick(0, count < 3 ? 2 : (count > 40 ? 9 : 11));
    std::ostringstream what;
    if (op <= 3) {
      // Count + 1 lets the insertion append after the last line.
      int n = pick(1, count + 1);
      const int lengths[] = {0, 1, 7, 20, 254, 255};
      const int length = lengths[pick(0, 5)];
      what << "AddLine(" << length << ", " << n << ")";
      AddLine(t.Ed, length, n);
      m.Add(n, length);
      ASSERT_EQ(t.Ed.Text.ErrorFlag, 0) << what.str();
    } else if (op <= 5) {
      const int n = pick(1, count);
      const std::string text = randomText();
      what << "ReplaceLine(" << text.size() << " bytes, " << n << ")";
      ReplaceLine(t.Ed, LineString(text), n);
      m.Replace(n, text);
    } else if (op <= 7) {
      const int n = pick(1, count);
      // Column 0, columns past 255 and a count of 0 reach the cases DeleteChars must ignore.
      const int column = pick(0, 260), chars = pick(0, 30);
      what << "DeleteChars(" << n << ", " << column << ", " << chars << ")";
      DeleteChars(t.Ed, n, column, chars);
      m.DeleteChars(n, column, chars);
    } else if (op <= 9) {
      const int at = pick(1, count);
      // With LineSaved set the deletion must leave RestoreIndex where it was; without it the ring
      // slot at the new index must hold the line as read before the deletion.
      const bool saved = pick(0, 1);
      t.Ed.History.LineSaved = saved;
      const LineString before = GetLine(t.Ed, at);
      const int index = t.Ed.History.RestoreIndex;
      what << "DeleteLine(" << at << ")";
      int n = at;
      DeleteLine(t.Ed, n);
      m.Delete(at);
      // n comes back as the number now at the deleted place, or the new last line when the last
      // one went.
      ASSERT_EQ(n, std::min(at, m.Count())) << what.str();
      if (saved) {
        ASSERT_EQ(t.Ed.History.RestoreIndex, index) << what.str();
      } else {
        ASSERT_EQ(t.Ed.History.RestoreRing[t.Ed.History.RestoreIndex], before) << what.str();
      }
    } else {
      // New marks on random lines.
      what << "marks";
      // One draw in four gives an empty mark.
      auto anyLine = [&] { return pick(0, 3) ? m.IdAt(pick(1, count)) : 0; };
      for (auto& p : m.Pointed) p = anyLine();
      for (auto& p : m.PositionLine) p = anyLine();
      for (auto& p : m.PositionTop) p = pick(0, count);
      m.Current = m.IdAt(pick(1, count));
      int a = pick(1, count), b = pick(1, count);
      // Range ends are put in order and a range is either fully set or fully empty.
      if (a > b) std::swap(a, b);
      m.BlockFirst = pick(0, 1) ? m.IdAt(a) : 0;
      m.BlockLast = m.BlockFirst ? m.IdAt(b) : 0;
      a = pick(1, count), b = pick(1, count);
      if (a > b) std::swap(a, b);
      m.BoxFirst = pick(0, 1) ? m.IdAt(a) : 0;
      m.BoxLast = m.BoxFirst ? m.IdAt(b) : 0;
      // The editor gets the same marks as numbers, so the next operation starts from agreeing
      // state.
      for (int k = 0; k < 3; ++k) t.Ed.Cursor.PointedLine[k + 1] = m.NumberOf(m.Pointed[k]);
      for (int k = 0; k < 2; ++k) {
        t.Ed.Cursor.PointedPositionLine[k + 1] = m.NumberOf(m.PositionLine[k]);
        t.Ed.Cursor.PointedPositionTop[k + 1] = m.PositionTop[k];
      }
      t.Ed.Cursor.CurrentLine = m.NumberOf(m.Current);
      t.Ed.Blocks.LineBlockFirst = m.NumberOf(m.BlockFirst);
      t.Ed.Blocks.LineBlockLast = m.NumberOf(m.BlockLast);
      t.Ed.Blocks.BoxFirstLine = m.NumberOf(m.BoxFirst);
      t.Ed.Blocks.BoxLastLine = m.NumberOf(m.BoxLast);
    }
    ASSERT_TRUE(Agrees(t, m)) << "step " << step << ": " << what.str();
  }
}

// Three fixed seeds, each a separate run of 3000 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomLineOperations, ::testing::Values(1u, 2024u, 77777u));

}  // namespace
}  // namespace vesk::test
