// Characters KOI8-R lacks in the editing commands: typed and pasted they
// reach the text as they are (a wide character with its tail, a combining
// mark joined to its base); the cursor and deletes take a wide character
// whole; the clipboard file and case-insensitive search keep them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_event.h"
#include "base/text_cell.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/find_string.h"
#include "support/files_fixture.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;

std::string Utf8Line(const Editor& ed, int n) {
  const LineString s = GetLine(ed, n);
  std::string out;
  AppendCellsAsUtf8(s.Data() + 1, static_cast<size_t>(s.LastNonBlank()), out);
  return out;
}

void TypeChars(Session& s, std::u32string_view text) {
  for (char32_t cp : text) s.Press({CharEvent(cp)});
}

TEST(UnicodeTyping, CharactersKoi8Lacks) {
  Session s({.Text = "ab\n"});
  s.Keys("End");
  TypeChars(s, U"é€«»");
  EXPECT_EQ(Utf8Line(s.Ed(), 1), "abé€«»");
  EXPECT_EQ(s.Column(), 7);
}

TEST(UnicodeTyping, AWideCharacterTakesTwoColumnsAndAMarkJoinsItsBase) {
  Session s({.Text = "ab\n"});
  s.Keys("End");
  TypeChars(s, U"日e\u0301x");
  EXPECT_EQ(Utf8Line(s.Ed(), 1), "ab日e\u0301x");
  // a, b, the two columns of 日, e with its accent in one cell, x: then 7.
  EXPECT_EQ(s.Column(), 7);
  const LineString line = GetLine(s.Ed(), 1);
  EXPECT_EQ(line[4], kTailCell);
  EXPECT_TRUE(IsClusterCell(line[5]));
}

TEST(UnicodePaste, KeepsEveryCharacterAndRawBytes) {
  Session s({.Text = "<>\n"});
  s.Keys("Right");
  LineString paste;
  AppendCellsOfUtf8("«日» \xFF\nnext", paste);
  s.Con().QueuePaste(paste);
  s.Press({key::Paste});
  EXPECT_EQ(Utf8Line(s.Ed(), 1), "<«日» \xFF");
  EXPECT_EQ(Utf8Line(s.Ed(), 2), "next>");
}
TEST(UnicodeCursor, MovesAndDeletesTakeAWideCharacterWhole) {
  Session s({.Text = "a日本b\n"});
  s.Keys("Right");
  EXPECT_EQ(s.Column(), 2);
  s.Keys("Right");
  EXPECT_EQ(s.Column(), 4) << "over both columns of 日";
  s.Keys("Left");
  EXPECT_EQ(s.Column(), 2);
  s.Keys("Down Up");
  s.Keys("Del");
  EXPECT_EQ(Utf8Line(s.Ed(), 1), "a本b");
  s.Keys("Right BackSpace");
  EXPECT_EQ(Utf8Line(s.Ed(), 1), "ab");
  EXPECT_EQ(s.Column(), 2);
}

TEST(UnicodeClipboard, ALineBlockAndABoxKeepTheirCharacters) {
  Session s({.Text = "«日» €\n"});
  s.Keys("Alt+L Ctrl+C");  // mark the line, copy it to the clipboard file
  EXPECT_EQ(test::ReadBytes(s.Ed().Files.ClipFile), "L utf-8\n«日» €\n");
  s.Keys("Home Ctrl+V");  // paste it back
  EXPECT_EQ(Utf8Line(s.Ed(), 1), "«日» €");
  EXPECT_EQ(Utf8Line(s.Ed(), 2), "«日» €");
  // A box written by another editor.
  test::WriteBytes(s.Ed().Files.ClipFile, "B utf-8\n€1\n日");
  s.Keys("Home Ctrl+V");  // on the second line, where the line paste left the cursor
  EXPECT_EQ(Utf8Line(s.Ed(), 2), "€1«日» €");
  EXPECT_EQ(Utf8Line(s.Ed(), 3), "日");
}

TEST(UnicodeSearch, IgnoringCaseFindsCharactersKoi8LacksInEitherCase) {
  Session s({.Text = "Ça va, ΣΟΦΊΑ, ЄЇ\n"});
  struct Case {
    std::u32string Pattern;
    int Column;
  };
  const Case cases[] = {{U"ça", 1}, {U"σοφία", 8}, {U"єї", 15}};
  for (const Case& c : cases) {
    LineString pattern;
    for (char32_t cp : c.Pattern) pattern.Append(CellOfChar(cp));
    int mode = kIgnoreCase;
    ASSERT_EQ(FindString(s.Ed(), pattern, 1, 1, mode, false, 0), FindResult::Found);
    EXPECT_EQ(s.Column(), c.Column);
  }
}

}  // namespace
}  // namespace vesk
