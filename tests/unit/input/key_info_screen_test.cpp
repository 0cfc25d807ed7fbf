// The key information screen opened from the main menu: events shown raw and
// folded, the way out with Alt+Ctrl+Tab, and lines of the restore ring
// inserted by their number.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/key_names.h"
#include "core/editor.h"
#include "platform/memory_console.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

TEST(KeyInfoScreen, SpaceFirstInsertsARingLineByItsNumber) {
  struct Case {
    const char* Answer;
    bool Inserts;
  };
  const Case cases[] = {{"3", true}, {" 3 ", true}, {"16", false}, {"back", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    // The first four lines changed: the ring holds them.
    Session s({.Text = "l1\nl2\nl3\nl4\nl5\n"});
    for (int i = 0; i < 4; ++i) s.Keys("Del Down");
    ASSERT_EQ(s.Ed().History.RestoreRing[3].Str().substr(0, 3), "l4 ");
    Lines before = s.Lines();
    s.Keys("F10 6 Space");
    EXPECT_EQ(s.RowText(2).find("  Number of a line you want to restore"), 0u) << s.RowText(2);
    s.Type(c.Answer);
    s.Keys("Enter");
    Lines want = before;
    if (c.Inserts) want.insert(want.begin() + 4, "l4");
    EXPECT_EQ(s.Lines(), want);
    EXPECT_NE(s.RowText(1).find("line="), std::string::npos) << "back to the text";
  }
}

// The ring's lines are listed with their characters, those KOI8-R lacks too.
TEST(KeyInfoScreen, TheRingListShowsEveryCharacter) {
  Session s({.Text = "日本語 é — €\nl2\n"});
  s.Keys("Del");
  s.Keys("F10 6");
  bool listed = false;
  for (int row = 1; row <= 25; ++row) {
    std::string shown;
    for (int col = 1; col <= 80; ++col) {
      const TextCell c = CellChar(s.Con().At(row, col));
      AppendCellsAsUtf8(&c, 1, shown);
    }
    listed = listed || shown.find(": 日本語 é — €") != std::string::npos;
  }
  EXPECT_TRUE(listed);
}

TEST(KeyInfoScreen, ShowsRawAndFoldedEventsAndLeavesWithAltCtrlTab) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    Session s({.Variant = build, .Text = "one\n"});
    s.Keys("F10 6");
    EXPECT_EQ(s.RowText(1).find("  To get back, press Alt+Ctrl+Tab."), 0u);
    EXPECT_EQ(s.RowText(3).find(" KOI8 "), 0u);
    EXPECT_EQ(s.RowText(6).find(" Alt+D undoes the last change"), 0u) << s.RowText(6);
    s.Keys("F1");
    const std::string f1 = "\x01    1  01 FF 00 02  0 ";
    EXPECT_EQ(s.RowBytes(1).substr(0, f1.size()), f1);
    EXPECT_EQ(s.Attr(1, 5), 0x1E);
    EXPECT_EQ(s.RowBytes(2).substr(0, f1.size()), f1);
    EXPECT_EQ(s.Attr(2, 5), 0x70);
    // A key that comes as several raw events: each is shown, then the fold.
    const std::vector<uint32_t> burst = test::KeyPress(build, "Shift+F1");
    s.Keys("Shift+F1");
    const int folded = 2 + static_cast<int>(burst.size()) + 1;
    for (int row = 3; row < folded; ++row) EXPECT_EQ(s.Attr(row, 5), row == 3 ? 0x1E : 0x1C);
    EXPECT_EQ(s.Attr(folded, 5), 0x70);
    char hex[16];
    const uint32_t e = KeyValue(build, "Shift+F1");
    std::snprintf(hex, sizeof hex, "%02X %02X %02X %02X", e & 0xFF, (e >> 8) & 0xFF,
                  (e >> 16) & 0xFF, e >> 24);
    EXPECT_NE(s.RowText(folded).find(hex), std::string::npos) << s.RowText(folded);
    s.Keys("Alt+Ctrl+Tab");
    EXPECT_NE(s.RowText(1).find("line="), std::string::npos) << s.RowText(1);
    s.Type("x");
    EXPECT_EQ(s.Lines(), (Lines{"xone"}));
  }
}

// Many terminals never send Alt+Ctrl+Tab: one key three times running leaves too, as the
// screen's second line says; anything less goes on showing keys.
TEST(KeyInfoScreen, OneKeyThreeTimesRunningLeaves) {
  struct Case {
    const char* Keys;
    bool Leaves;
  };
  const Case cases[] = {{"q q q", true}, {"F1 F1 F1", true}, {"Esc Esc Esc", true},
                        {"q q", false},  {"q w q q", false}, {"q w q q q", true}};
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Keys) + (build == Build::A ? " in A" : " in B"));
      Session s({.Variant = build, .Text = "one\n"});
      s.Keys("F10 6");
      EXPECT_EQ(s.RowText(2).find("  Or press one key three times running"), 0u);
      s.Keys(c.Keys);
      EXPECT_EQ(s.RowText(1).find("line=") != std::string::npos, c.Leaves) << s.RowText(1);
      EXPECT_EQ(s.Lines(), (Lines{"one"}));
    }
  }
}

TEST(KeyInfoScreen, AFullScreenStartsAgainAtTheTop) {
  Session s({.Height = 8, .Text = "one\n"});
  s.Keys("F10 6 a b c d");  // eight rows: raw and folded for each key
  EXPECT_EQ(s.RowBytes(8)[0], 'd');
  s.Keys("e");
  EXPECT_EQ(s.RowBytes(1)[0], 'e');
  EXPECT_EQ(s.RowBytes(2)[0], 'e');
  EXPECT_EQ(s.RowText(3).find_first_not_of(' '), std::string::npos);
  s.Keys("Alt+Ctrl+Tab");
  EXPECT_EQ(s.Lines(), (Lines{"one"}));
}

}  // namespace
}  // namespace vesk
