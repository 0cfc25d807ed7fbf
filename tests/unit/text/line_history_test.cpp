/*
 * Checks the per-line history: a ring of 16 saved lines with a moving RestoreIndex, the LineSaved
 * flag that limits saving to once per visit to a line, the commands that bring saved lines back,
 * and the toggle of the last change. The helpers Change and Visit stand in for what an editing
 * command and a cursor move do, so each test can drive the history without keys. A line is saved
 * before it is replaced, so a ring slot always holds the text from before a change.
 */
#include "text/line_history.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/messages.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "support/text_fixture.h"

namespace vesk::test {
namespace {

using Lines = std::vector<std::string>;

// What a changing command does to the current line: save it, then store.
void Change(TextEditor& t, const std::string& text) {
  // Saving first keeps the pre-change text. A second Change on the same visit saves nothing
  // because LineSaved is already set.
  SaveLineForRestore(t.Ed, t.Ed.Cursor.CurrentLine);
  ReplaceLine(t.Ed, LineString(text), t.Ed.Cursor.CurrentLine);
}

// What a cursor move to another line does to the history.
void Visit(TextEditor& t, int line) {
  t.Ed.Cursor.CurrentLine = line;
  // Clearing LineSaved is what makes the next Change count as a new visit and save again.
  t.Ed.History.LineSaved = false;
}

std::string Trimmed(const LineString& s) {
  std::string r = s.Str();
  // Saved entries are padded with blanks up to the allocation. An all-blank string gives npos + 1
  // = 0 and is erased entirely.
  r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

TEST(SaveLineForRestore, SavesTheLineOncePerVisit) {
  TextEditor t({"first", "second"}, 10);
  Change(t, "first changed");
  Change(t, "first changed again");
  EXPECT_TRUE(t.Ed.Text.Modified);
  EXPECT_EQ(t.Ed.History.RestoreIndex, 0);
  // The allocation is 10, so "first" comes back as 10 characters. The second change on the same
  // visit left slot 1 untouched.
  EXPECT_EQ(t.Ed.History.RestoreRing[0].Str(), "first     ") << "the whole allocation";
  EXPECT_TRUE(t.Ed.History.RestoreRing[1].Empty());

  Visit(t, 2);
  Visit(t, 1);
  Change(t, "third version");
  EXPECT_EQ(t.Ed.History.RestoreIndex, 1);
  EXPECT_EQ(Trimmed(t.Ed.History.RestoreRing[1]), "first changed again");
}

TEST(SaveLineForRestore, SeventeenSavesOverwriteTheOldestEntry) {
  TextEditor t({"line"});
  // Seventeen saves into 16 slots wrap, and save 17 lands in slot 0, overwriting the save of
  // "line".
  for (int i = 1; i <= 17; ++i) {
    Visit(t, 1);
    Change(t, "text " + std::to_string(i));
  }
  // Save k held the text before change k: "line", then "text 1" .. "text 16".
  EXPECT_EQ(t.Ed.History.RestoreIndex, 0);
  auto list = RestoreListEntries(t.Ed);
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    // The list is newest first. Entry 0 is slot 0 ("text 16"), entry 1 is slot 15 ("text 15"), and
    // so on down to slot 1 ("text 1").
    EXPECT_EQ(list[i].Slot, (16 - i) % 16);
    const std::string want = "text " + std::to_string(16 - i);
    // Slot numbers below 10 get a leading blank, so every prefix is 4 characters, as in " 0: " and
    // "15: ".
    const std::string slot = (list[i].Slot < 10 ? " " : "") + std::to_string(list[i].Slot);
    EXPECT_EQ(list[i].Text.substr(0, 4 + want.size()), slot + ": " + want);
    seen.insert(Trimmed(LineString(list[i].Text.substr(4))));
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(seen.count("line"), 0u) << "the first save has been overwritten";
}

TEST(RestoreListEntries, ShowsTheFirst75CharactersNewestFirst) {
  TextEditor t({std::string(100, 'a')});
  Change(t, "b");
  auto list = RestoreListEntries(t.Ed);
  EXPECT_EQ(list[0].Slot, 0);
  // The 100-character line is cut to 75 characters. The next entry is the empty slot 15, shown as
  // its bare prefix.
  EXPECT_EQ(list[0].Text, " 0: " + std::string(75, 'a'));
  EXPECT_EQ(list[1].Slot, 15);
  EXPECT_EQ(list[1].Text, "15: ");

  TextEditor fresh;
  EXPECT_EQ(RestoreListEntries(fresh.Ed)[0].Slot, 15) << "nothing saved: slot 15 first";
}

TEST(RestoreNextChangedLine, AfterStartUpInsertsEmptyLines) {
  TextEditor t({"text"});
  // With nothing saved, each restore inserts an empty line with allocation 0 above the cursor. The
  // index steps down by one per restore, ending at 13 after two.
  EXPECT_EQ(RestoreNextChangedLine(t.Ed), Continuation::AfterCommand);
  EXPECT_EQ(RestoreNextChangedLine(t.Ed), Continuation::AfterCommand);
  EXPECT_EQ(t.Lines(), (Lines{"", "", "text"}));
  EXPECT_EQ(t.Allocated(1), 0);
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 1);
  EXPECT_EQ(t.Ed.History.RestoreIndex, 13);
}

TEST(RestoreNextChangedLine, BringsDeletedLinesBackNewestFirst) {
  TextEditor t({"a", "b", "c", "d"});
  t.Ed.Cursor.CurrentLine = 2;
  DeleteLine(t.Ed, t.Ed.Cursor.CurrentLine);
  DeleteLine(t.Ed, t.Ed.Cursor.CurrentLine);
  EXPECT_EQ(t.Lines(), (Lines{"a", "d"}));
  // The second DeleteLine saved "c" last, so "c" returns first and "b" follows above it.
  RestoreNextChangedLine(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"a", "c", "d"}));
  RestoreNextChangedLine(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 2);
  EXPECT_EQ(t.Allocated(2), 254) << "the saved allocation comes back with the text";
  EXPECT_FALSE(t.Ed.History.LineSaved);
}

TEST(RestoreNextChangedLine, StepsThroughTheRingFromSlot0ToSlot15) {
  TextEditor t({"x"});
  Change(t, "y");  // slot 0 holds "x"
  // After slot 0 the index reads 255, and the next restore takes slot 15. It is empty, so an empty
  // line is inserted and the index becomes 14.
  RestoreNextChangedLine(t.Ed);
  EXPECT_EQ(t.Ed.History.RestoreIndex, 255);
  EXPECT_EQ(t.Lines(), (Lines{"x", "y"}));
  RestoreNextChangedLine(t.Ed);  // slot 15: empty
  EXPECT_EQ(t.Lines(), (Lines{"", "x", "y"}));
  EXPECT_EQ(t.Ed.History.RestoreIndex, 14);
}

TEST(RestoreNextChangedLine, AFailedInsertionKeepsTheRingAndTheCursor) {
  TextEditor t({"x"});
  Change(t, "y");
  // The free space is one byte short of a line-table entry. The insertion must fail with the
  // memory message and leave the line count and the ring index as they were.
  t.LeaveFree(LineTable::kEntryCost - 1);  // the new line needs its entry
  const int count = t.Ed.Text.Lines.Count();
  RestoreNextChangedLine(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::NotEnoughMemory));
  EXPECT_EQ(t.Ed.Text.Lines.Count(), count);
  EXPECT_EQ(t.Ed.History.RestoreIndex, 0);
  // The cursor stays on its line rather than moving up to line 0.
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 1);
  EXPECT_EQ(t.Line(1), "y");
}

TEST(RestoreLikeBeforeEntering, RestoresTheLineAsTheCursorFoundIt) {
  TextEditor t({"original", "other"});
  // Nothing was saved on this visit, so there is nothing to restore and the result asks for a
  // reposition only.
  EXPECT_EQ(RestoreLikeBeforeEntering(t.Ed), Continuation::Reposition);
  EXPECT_EQ(t.Line(1), "original") << "nothing saved on this visit";

  Change(t, "changed once");
  Change(t, "changed twice");
  RestoreLikeBeforeEntering(t.Ed);
  EXPECT_EQ(t.Line(1), "original");
  // LineSaved stays set after the restore. The next Change therefore does not save again, and
  // "original" remains the saved text for the rest of the visit.
  EXPECT_TRUE(t.Ed.History.LineSaved);
  Change(t, "changed again");
  RestoreLikeBeforeEntering(t.Ed);
  EXPECT_EQ(t.Line(1), "original") << "repeatable during the visit";

  Visit(t, 2);
  RestoreLikeBeforeEntering(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"original", "other"}));
}

// Typing as the main loop drives it: the state is recorded before each key.
TEST(CancelLastChange, TogglesBetweenTheLastTwoStates) {
  TextEditor t({""});
  for (char ch : std::string("abc")) {
    RecordLastState(t.Ed);
    SaveLineForRestore(t.Ed, 1);
    LineString s = GetLine(t.Ed, 1);
    s[t.Ed.Cursor.CursorColumn] = static_cast<uint8_t>(ch);
    ReplaceLine(t.Ed, s, 1);
    ++t.Ed.Cursor.CursorColumn;
  }
  ASSERT_EQ(t.Line(1), "abc");
  RecordLastState(t.Ed);
  EXPECT_EQ(CancelLastChange(t.Ed), Continuation::AfterCommand);
  EXPECT_EQ(t.Line(1), "ab");
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 3);
  RecordLastState(t.Ed);
  CancelLastChange(t.Ed);
  EXPECT_EQ(t.Line(1), "abc");
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 4);
}

TEST(CancelLastChange, DoesNothingWithoutAChangeOnThisVisit) {
  TextEditor t({"one", "two"});
  RecordLastState(t.Ed);
  Change(t, "one changed");
  Visit(t, 2);
  t.Ed.Cursor.CursorColumn = 3;
  RecordLastState(t.Ed);
  CancelLastChange(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{"one changed", "two"}));
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 3);
}

TEST(InsertRestoreSlot, InsertsTheChosenSlotAboveTheCurrentLine) {
  TextEditor t({"a", "b"});
  Change(t, "a2");  // slot 0: "a"
  Visit(t, 2);
  Change(t, "b2");  // slot 1: "b"
  InsertRestoreSlot(t.Ed, 0);
  EXPECT_EQ(t.Lines(), (Lines{"a2", "a", "b2"}));
  EXPECT_EQ(t.Ed.History.RestoreIndex, 1);
  EXPECT_FALSE(t.Ed.History.LineSaved);
  for (int bad : {16, -1, 255}) {
    InsertRestoreSlot(t.Ed, bad);
    EXPECT_EQ(t.Ed.Text.Lines.Count(), 3) << bad;
  }
}

}  // namespace
}  // namespace vesk::test
