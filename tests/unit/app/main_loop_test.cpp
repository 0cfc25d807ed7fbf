#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <set>

#include "app/dispatch.h"
#include "app/startup.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "platform/memory_console.h"
#include "support/session.h"
#include "ui/text_window.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;

// Runs window keeping the way the loop does: until nothing moves any more.
void Keep(Editor& ed) {
  for (int i = 0; i < 10 && KeepCursorVisible(ed); ++i) {
  }
}

TEST(WindowKeeping, HorizontalShiftByHalfScreenOrJustEnough) {
  struct Case {
    const char* Name;
    bool Half;
    int Column;
    int StartShift;
    int Shift;
    int ScreenColumn;
  };
  const Case cases[] = {
      {"half screen to the right", true, 100, 0, 40, 60},
      {"just enough to the right", false, 100, 0, 20, 80},
      {"left from column 41 back to the left edge", true, 40, 40, 0, 40},
      {"half screen never below 0", true, 1, 40, 0, 1},
      {"just enough to the left", false, 30, 40, 29, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryConsole con(80, 25);
    Editor ed(con, Build::A);
    SetStartValues(ed);
    ed.Cursor.HalfScreenShift = c.Half;
    ed.Cursor.CursorColumn = c.Column;
    ed.Cursor.HorizontalShift = c.StartShift;
    Keep(ed);
    EXPECT_EQ(ed.Cursor.HorizontalShift, c.Shift);
    EXPECT_EQ(ed.Cursor.ScreenColumn, c.ScreenColumn);
  }
}

TEST(WindowKeeping, VerticalScrollBringsTheCurrentLineIntoTheWindow) {
  MemoryConsole con(80, 25);
  Editor ed(con, Build::A);
  SetStartValues(ed);
  ed.Cursor.TopLine = 10;
  ed.Cursor.CurrentLine = 4;
  Keep(ed);
  EXPECT_EQ(ed.Cursor.TopLine, 4);
  EXPECT_EQ(ed.Cursor.ScreenRow, 3);
  ed.Cursor.CurrentLine = 40;
  Keep(ed);
  EXPECT_EQ(ed.Cursor.TopLine, 40 - 22);
  EXPECT_EQ(ed.Cursor.ScreenRow, 25);
}

TEST(MainLoop, EveryKeyPressTypedAheadTakesEffect) {
  std::string text = "0123456789abcdefghijklmnopqrstuvwxyz\n";
  for (int n = 2; n <= 15; ++n) text += "line " + std::to_string(n) + "\n";
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    Session s({.Variant = build, .Text = text});
    // Held keys and keys that arrive together over a slow link are all one
    // after the other in the queue: none may be taken for a repeat and dropped.
    std::string dels;
    for (int i = 0; i < 20; ++i) dels += "Del ";
    s.TypeAhead(dels);
    EXPECT_EQ(s.Lines()[0], "klmnopqrstuvwxyz");
    s.TypeAhead("Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y");
    EXPECT_EQ(s.Ed().Text.Lines.Count(), 5);
    EXPECT_EQ(s.Lines()[0], "line 11");
    s.TypeAhead("Alt+R Alt+R Alt+R");
    EXPECT_EQ(s.Ed().Text.Lines.Count(), 8);
  }
}

TEST(MainLoop, AKeyTypedAfterACommandIsNotThrownAway) {
  Session s({.Text = "one\ntwo\n"});
  // End and a blank arrive together, as from a fast typist or a paste: only
  // a repeat of End itself could be a held key.
  s.TypeAhead("End Space x");
  EXPECT_EQ(s.Lines()[0], "one x");
  s.TypeAhead("Alt+R Down");
  EXPECT_EQ(s.Ed().Text.Lines.Count(), 3);
  EXPECT_EQ(s.Line(), 2);
}

TEST(MainLoop, TypedTextIsNeverThinnedOut) {
  Session s({.Text = "\n"});
  std::string names;
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (char c : text) names += std::string(1, c) + " ";
  s.TypeAhead(names);
  EXPECT_EQ(s.Lines()[0], text);
}

TEST(DispatchTable, EveryEventHasOneCommandPerBuild) {
  for (Build build : {Build::A, Build::B}) {
    std::set<uint32_t> seen;
    for (const DispatchRow& row : DispatchTable()) {
      uint32_t e = RowEvent(build, row);
      if (e == kNoEvent) continue;
      EXPECT_TRUE(seen.insert(e).second) << RowKey(build, row) << " repeats " << std::hex << e;
      EXPECT_EQ(FindCommand(build, e), &row);
    }
  }
}

TEST(DispatchTable, EveryRowsKeyResolvesInTheBuildsItClaims) {
  for (const DispatchRow& row : DispatchTable()) {
    SCOPED_TRACE(std::string(row.Key) + " / " + std::string(row.Help));
    EXPECT_FALSE(RowKey(Build::A, row) == kNoKey && RowKey(Build::B, row) == kNoKey)
        << "a row without a key in either build";
    for (Build build : {Build::A, Build::B}) {
      const std::string_view key = RowKey(build, row);
      if (key == kNoKey) continue;
      const uint32_t e = RowEvent(build, row);
      EXPECT_NE(e, kNoEvent) << key << " is no key of build " << (build == Build::A ? "A" : "B");
      // And the keyboard can give it.
      EXPECT_FALSE(RawBurstFor(build, e).empty())
          << key << " cannot be typed in build " << (build == Build::A ? "A" : "B");
    }
  }
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST(MainLoop, AutomaticSavingRunsOnEverySixthKeyWithM5) {
  Session s({.Text = "abc\n", .Options = {"-W", "-M5"}});
  s.Type("12345");
  EXPECT_EQ(s.ReadFile(s.FilePath()), "abc\n") << "five keys: not yet";
  s.Type("6");
  // The sixth key read saves the text as it was before that key.
  EXPECT_EQ(s.ReadFile(s.FilePath()), "12345abc\n");
  s.Keys("F2");  // a Write by key does not restart the count
  EXPECT_EQ(s.ReadFile(s.FilePath()), "123456abc\n");
  s.Type("7890");
  EXPECT_EQ(s.ReadFile(s.FilePath()), "123456abc\n");
  s.Type("x");  // the twelfth key
  EXPECT_EQ(s.ReadFile(s.FilePath()), "1234567890abc\n");
}

}  // namespace
}  // namespace vesk
