// Characters KOI8-R lacks, typed and pasted: they reach the text as they are,
// a wide character with its tail, a combining mark joined to its base.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_event.h"
#include "base/text_cell.h"
#include "core/editor.h"
#include "core/line_table.h"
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
}  // namespace
}  // namespace vesk
