#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard_layer.h"

namespace vesk {
namespace {

// The text of a bracketed paste on a UTF-8 terminal comes out as KOI8-R: a
// character KOI8-R lacks and every broken sequence (its lead byte with the
// continuation bytes that fit it, or a stray byte) each become one "?", and
// no byte after a broken sequence is lost.
TEST(PastedText, BrokenUtf8AndForeignCharactersBecomeQuestionMarks) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Want;
  };
  const Case cases[] = {
      {"Cyrillic", "\xD0\x96\xD0\xB0", "\xF6\xC1"},
      {"euro sign", "\xE2\x82\xAC", "?"},
      {"four-byte character", "\xF0\x9F\x98\x80!", "?!"},
      {"lone continuation",
       "a\x80"
       "b",
       "a?b"},
      {"two-byte broken by ASCII",
       "\xD0"
       "a",
       "?a"},
      {"three-byte broken at its third byte",
       "\xE2\x94"
       "a",
       "?a"},
      {"cut at the end", "a\xE2\x94", "a?"},
      {"overlong two-byte", "\xC0\xAF", "??"},
      {"overlong three-byte", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyboardLayer layer(Build::A, true);
    layer.ExpectPastes(true);
    layer.Feed("\x1b[200~" + c.Text + "\x1b[201~");
    ASSERT_TRUE(layer.HasEvent());
    layer.Next();
    std::string got;
    ASSERT_TRUE(layer.TakePaste(got));
    EXPECT_EQ(got, c.Want);
  }
}

}  // namespace
}  // namespace vesk
