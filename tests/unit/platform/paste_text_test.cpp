#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard_layer.h"

namespace vesk {
namespace {

// The text of a bracketed paste on a UTF-8 terminal comes out as characters:
// KOI8-R's as their bytes, any other as itself, and every byte that begins
// no character (a broken or cut sequence, a stray byte) kept as its raw-byte
// code, so that the paste's bytes come back exactly and nothing after a
// broken sequence is lost.
TEST(PastedText, EveryCharacterAndEveryBrokenByteIsKept) {
  struct Case {
    const char* Name;
    std::string Text;
    int Cells;
  };
  const Case cases[] = {
      {"Cyrillic", "\xD0\x96\xD0\xB0", 2},
      {"euro sign", "\xE2\x82\xAC", 1},
      {"four-byte character", "\xF0\x9F\x98\x80!", 3},  // wide: a tail cell
      {"lone continuation",
       "a\x80"
       "b",
       3},
      {"two-byte broken by ASCII",
       "\xD0"
       "a",
       2},
      {"three-byte broken at its third byte",
       "\xE2\x94"
       "a",
       3},
      {"cut at the end", "a\xE2\x94", 3},
      {"overlong two-byte", "\xC0\xAF", 2},
      {"surrogate", "\xED\xA0\x80", 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyboardLayer layer(Build::A, true);
    layer.ExpectPastes(true);
    layer.Feed("\x1b[200~" + c.Text + "\x1b[201~");
    ASSERT_TRUE(layer.HasEvent());
    layer.Next();
    LineString got;
    ASSERT_TRUE(layer.TakePaste(got));
    EXPECT_EQ(got.Length(), c.Cells);
    std::string back;
    AppendCellsAsUtf8(got.Data() + 1, static_cast<size_t>(got.Length()), back);
    EXPECT_EQ(back, c.Text);
  }
  LineString cyrillic;
  KeyboardLayer layer(Build::A, true);
  layer.ExpectPastes(true);
  layer.Feed("\x1b[200~\xD0\x96\xD0\xB0\x1b[201~");
  layer.Next();
  ASSERT_TRUE(layer.TakePaste(cyrillic));
  EXPECT_EQ(cyrillic, LineString("\xF6\xC1")) << "KOI8-R's characters are their bytes";
}

}  // namespace
}  // namespace vesk
