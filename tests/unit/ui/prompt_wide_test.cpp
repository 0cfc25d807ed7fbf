// The prompt line with characters KOI8-R lacks: a wide character takes two
// columns and moves, is deleted and shortened whole, a combining mark joins
// the character before it, and the row shows no half of a character at
// either end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_event.h"
#include "base/text_cell.h"
#include "core/editor.h"
#include "platform/memory_console.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;

constexpr int kAnswerColumn = 28;

LineString Cells(std::u32string_view text) {
  LineString s;
  AppendCellsOfText(text, s);
  return s;
}

void TypeChars(Session& s, std::u32string_view text) {
  for (char32_t c : text) s.Press({CharEvent(c)});
}

// Row 2 from the answer's column: no head without its tail, no tail without
// its head.
void ExpectWholeCharacters(Session& s) {
  const MemoryConsole& con = s.Con();
  for (int col = kAnswerColumn; col <= con.Width(); ++col) {
    const TextCell c = CellChar(con.At(2, col));
    if (IsTailCell(c)) {
      EXPECT_GT(col, kAnswerColumn) << col;
      EXPECT_GT(CellColumns(CellChar(con.At(2, col - 1))), 1) << col;
    } else if (CellColumns(c) > 1) {
      ASSERT_LT(col, con.Width()) << "a head in the last column";
      EXPECT_TRUE(IsTailCell(CellChar(con.At(2, col + 1)))) << col;
    }
  }
}

TEST(PromptWide, MovesDeletesAndJoinsByCharacter) {
  Session s;
  s.Keys("F7");
  TypeChars(s, U"日éa");
  EXPECT_EQ(s.Con().CursorColumn(), kAnswerColumn + 4);
  EXPECT_EQ(CellChar(s.Con().At(2, kAnswerColumn)), CellOfChar(U'日'));
  EXPECT_TRUE(IsTailCell(CellChar(s.Con().At(2, kAnswerColumn + 1))));
  ExpectWholeCharacters(s);
  s.Keys("Left Left");
  EXPECT_EQ(s.Con().CursorColumn(), kAnswerColumn + 2) << "on é";
  s.Keys("Left");
  EXPECT_EQ(s.Con().CursorColumn(), kAnswerColumn) << "on 日, past its tail";
  s.Keys("Right");
  EXPECT_EQ(s.Con().CursorColumn(), kAnswerColumn + 2);
  s.Keys("BackSpace");  // 日 whole
  EXPECT_EQ(s.Con().CursorColumn(), kAnswerColumn);
  s.Keys("End");
  TypeChars(s, U"\u0301本");  // the mark joins the a
  s.Keys("Shift+Left");       // shortens by 本 whole
  s.Keys("Enter");
  EXPECT_EQ(s.Ed().Search.SearchString, Cells(U"éa\u0301"));
}

TEST(PromptWide, ALongAnswerScrollsWithoutSplittingACharacter) {
  for (int width : {40, 41}) {
    SCOPED_TRACE(width);
    Session s({.Width = width});
    s.Keys("F7");
    TypeChars(s, U"日本語の文章です。これは");
    ExpectWholeCharacters(s);
    s.Keys("Home");
    ExpectWholeCharacters(s);
    for (int i = 0; i < 6; ++i) s.Keys("Right");
    ExpectWholeCharacters(s);
    EXPECT_FALSE(IsTailCell(CellChar(s.Con().At(2, s.Con().CursorColumn()))));
    s.Keys("Enter");
    EXPECT_EQ(s.Ed().Search.SearchString, Cells(U"日本語の文章です。これは"));
  }
}

}  // namespace
}  // namespace vesk
