// Pointed lines, positions and column, the F12 mark and the jump history.

#include "text/marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/session.h"
#include "support/text_fixture.h"

namespace vesk {
namespace {

using test::Numbered;
using test::Session;
using Lines = std::vector<std::string>;

// Drives the F4 prompt, so each call is a jump that the position history records.
void GoTo(Session& s, int line) {
  s.Keys("F4");
  s.Type(std::to_string(line));
  s.Keys("Enter");
}

TEST(PointedLines, JumpPutsTheLineOnTopAndKeepsTheColumn) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = Numbered(60)});
    GoTo(s, 5);
    s.Keys("Alt+1");
    GoTo(s, 40);
    s.Keys("Alt+3 Right Right Alt+4");
    EXPECT_EQ(s.Line(), 5);
    EXPECT_EQ(s.Ed().Cursor.TopLine, 5);
    EXPECT_EQ(s.Column(), 3);
    s.Keys("Alt+6");
    EXPECT_EQ(s.Line(), 40);
    const auto& last =
        s.Ed().Cursor.PositionHistory[static_cast<size_t>(s.Ed().Cursor.PositionHistoryIndex)];
    EXPECT_EQ(last.Line, 5) << "the jump is remembered";
  }
}

TEST(PointedLines, AnUnsetOrDeletedBookmarkIsReported) {
  test::TextEditor t({"a", "b", "c", "d"});
  t.Ed.Cursor.CurrentLine = 3;
  PointLine(t.Ed, 2);
  int n = 3;
  DeleteLine(t.Ed, n);
  t.Ed.Cursor.CurrentLine = 1;
  GoToPointedLine(t.Ed, 2);
  EXPECT_TRUE(t.Con.Showed(msg::NoSuchBookmark));
  EXPECT_EQ(t.Ed.Cursor.CurrentLine, 1);
  EXPECT_EQ(t.Ed.Cursor.PositionHistoryIndex, 0);

  // Clearing the recorded messages makes the next check see only what GoToPointedPosition shows
  // for the unset slot 1.
  t.Con.MessageRows.clear();
  GoToPointedPosition(t.Ed, 1);
  EXPECT_TRUE(t.Con.Showed(msg::NoSuchBookmark));
}

TEST(PointedLines, BookmarksFollowInsertedLines) {
  Session s({.Text = Numbered(20)});
  GoTo(s, 10);
  s.Keys("Alt+2");
  s.Keys("Ctrl+Home F3 F3");  // two lines added after line 1
  s.Keys("Alt+5");
  EXPECT_EQ(s.Line(), 12);
  EXPECT_EQ(s.Lines()[11], "line 10");
}

TEST(PointedPositions, JumpRestoresLineAndColumnAndRemembersTheOldColumn) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = Numbered(60)});
    GoTo(s, 30);
    s.Keys("Up Up End Alt+8");
    EXPECT_EQ(s.Ed().Cursor.PointedPositionLine[2], 28);
    EXPECT_EQ(s.Ed().Cursor.PointedPositionColumn[2], 8);
    EXPECT_EQ(s.Ed().Cursor.PointedPositionTop[2], 28);
    GoTo(s, 50);
    s.Keys("Home Right Alt+0");
    EXPECT_EQ(s.Line(), 28);
    EXPECT_EQ(s.Column(), 8);
    EXPECT_EQ(s.Ed().Cursor.TopLine, 28);
    const auto& last =
        s.Ed().Cursor.PositionHistory[static_cast<size_t>(s.Ed().Cursor.PositionHistoryIndex)];
    EXPECT_EQ(last.Line, 50);
    EXPECT_EQ(last.Column, 2) << "the column before the jump";
  }
}

TEST(PointedColumn, RemembersAndReturnsToAColumn) {
  Session s({.Text = "abcdefghij\nxyz\n"});
  // Alt+- stores column 5, and Alt+= returns to it on another line.
  s.Keys("Right Right Right Right Alt+-");
  EXPECT_EQ(s.Ed().Cursor.PointedColumn, 5);
  s.Keys("Down Home Alt+=");
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 5);
}

TEST(PointedColumn, AColumnFromOutsideStaysOnALine) {
  test::TextEditor t({"abc"});
  // Columns out of range are clamped: 0 becomes 1 and 999 becomes 256.
  t.Ed.Cursor.PointedColumn = 0;
  GoToPointedColumn(t.Ed);
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 1);
  t.Ed.Cursor.PointedColumn = 999;
  GoToPointedColumn(t.Ed);
  EXPECT_EQ(t.Ed.Cursor.CursorColumn, 256);
}

TEST(F12Mark, TogglesANulAtTheEndWithoutModifyingTheText) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = Numbered(5)});
    s.Keys("Down Down Right Ctrl+F12");
    EXPECT_EQ(s.Lines()[2], std::string("line 3 \0", 8));
    EXPECT_EQ(s.Column(), 2);
    EXPECT_FALSE(s.Ed().Text.Modified);
    EXPECT_FALSE(s.Ed().History.LineSaved);
    s.Keys("Ctrl+F12");
    EXPECT_EQ(s.Lines()[2], "line 3");
    EXPECT_FALSE(s.Ed().Text.Modified);
  }
}

TEST(F12Mark, MarksALongLineWithoutWrappingIt) {
  // The limitation is off while the mark is typed: no wrap, no new line.
  Session s({.Text = std::string(39, 'a') + " " + std::string(10, 'b') + "\n", .FileName = "x.40"});
  ASSERT_EQ(s.Lines().size(), 1u);
  s.Keys("Ctrl+F12");
  ASSERT_EQ(s.Lines().size(), 1u);
  EXPECT_EQ(s.Lines()[0].back(), '\0');
  EXPECT_EQ(s.Ed().Screen.SeparatorCell, 0x0791) << "the limitation is back on";
}

TEST(F12Mark, F12GoesToTheNextMarkedLineAndWrapsAround) {
  Session s({.Text = Numbered(30)});
  GoTo(s, 8);
  s.Keys("Ctrl+F12");
  GoTo(s, 20);
  s.Keys("Ctrl+F12 Ctrl+Home");
  s.Keys("F12");
  EXPECT_EQ(s.Line(), 8);
  EXPECT_EQ(s.Ed().Cursor.TopLine, 8);
  s.Keys("F12");
  EXPECT_EQ(s.Line(), 20);
  s.Keys("F12");
  EXPECT_EQ(s.Line(), 8) << "round to the first marked line";
  // The current line's own mark is not a place to go.
  s.Keys("Ctrl+F12 F12 F12");
  EXPECT_EQ(s.Line(), 20);
  s.Keys("F12");
  EXPECT_EQ(s.Line(), 20);
}

TEST(GetBack, WalksBackThroughTheJumps) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = Numbered(80)});
    GoTo(s, 30);
    s.Keys("Right Right");
    GoTo(s, 60);
    s.Keys("Ctrl+F3");
    EXPECT_EQ(s.Line(), 30);
    EXPECT_EQ(s.Column(), 3);
    EXPECT_EQ(s.Ed().Cursor.TopLine, 30);
    s.Keys("Ctrl+F3");
    EXPECT_EQ(s.Line(), 1);
    EXPECT_EQ(s.Column(), 1);
    s.Keys("Ctrl+F3");
    EXPECT_EQ(s.Line(), 1) << "nothing older";
  }
}

TEST(GetBack, SkipsAPlaceWhoseLineIsGone) {
  Session s({.Text = Numbered(10)});
  GoTo(s, 9);
  GoTo(s, 2);
  s.Keys("Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y");
  ASSERT_EQ(s.Ed().Text.Lines.Count(), 5);
  s.Keys("Ctrl+F3");
  EXPECT_EQ(s.Line(), 2);
  s.Keys("Ctrl+F3");
  EXPECT_EQ(s.Line(), 1);
}

}  // namespace
}  // namespace vesk
