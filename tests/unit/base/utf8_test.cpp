#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

using Kind = Utf8Char::Kind;

// The one decoder against the well-formed byte sequences of Unicode, at the
// edges of every range: what it decodes, what it refuses and how many bytes
// a refused or cut sequence takes.
TEST(Utf8Decode, AcceptsExactlyTheWellFormedSequences) {
  struct Case {
    const char* Name;
    std::string Bytes;
    Kind What;
    char32_t Cp;
    size_t Length;
  };
  const Case cases[] = {
      {"ASCII", "a", Kind::Ok, U'a', 1},
      {"NUL", std::string(1, '\0'), Kind::Ok, 0, 1},
      {"smallest two-byte", "\xC2\x80", Kind::Ok, 0x80, 2},
      {"Cyrillic a", "\xD0\xB0", Kind::Ok, 0x430, 2},
      {"largest two-byte", "\xDF\xBF", Kind::Ok, 0x7FF, 2},
      {"smallest three-byte", "\xE0\xA0\x80", Kind::Ok, 0x800, 3},
      {"box corner", "\xE2\x94\x8C", Kind::Ok, 0x250C, 3},
      {"last before the surrogates", "\xED\x9F\xBF", Kind::Ok, 0xD7FF, 3},
      {"first after the surrogates", "\xEE\x80\x80", Kind::Ok, 0xE000, 3},
      {"byte order mark", "\xEF\xBB\xBF", Kind::Ok, 0xFEFF, 3},
      {"smallest four-byte", "\xF0\x90\x80\x80", Kind::Ok, 0x10000, 4},
      {"largest character", "\xF4\x8F\xBF\xBF", Kind::Ok, 0x10FFFF, 4},
      {"only the first character", "\xD0\xB0\xD0\xB1", Kind::Ok, 0x430, 2},
      {"lone continuation", "\x80", Kind::Bad, 0, 1},
      {"overlong lead C0", "\xC0\xAF", Kind::Bad, 0, 1},
      {"overlong lead C1", "\xC1\xBF", Kind::Bad, 0, 1},
      {"lead past F4", "\xF5\x80\x80\x80", Kind::Bad, 0, 1},
      {"FF", "\xFF", Kind::Bad, 0, 1},
      {"overlong three-byte", "\xE0\x80\xAF", Kind::Bad, 0, 1},
      {"surrogate", "\xED\xA0\x80", Kind::Bad, 0, 1},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", Kind::Bad, 0, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Kind::Bad, 0, 1},
      {"two-byte broken by ASCII",
       "\xD0"
       "a",
       Kind::Bad, 0, 1},
      {"three-byte broken at its third byte",
       "\xE2\x94"
       "a",
       Kind::Bad, 0, 2},
      {"four-byte broken at its fourth byte", "\xF0\x9F\x98\xD0", Kind::Bad, 0, 3},
      {"nothing", "", Kind::Cut, 0, 0},
      {"two-byte cut", "\xD0", Kind::Cut, 0, 1},
      {"three-byte cut", "\xE2\x94", Kind::Cut, 0, 2},
      {"four-byte cut", "\xF0\x9F\x98", Kind::Cut, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Utf8Char r = DecodeUtf8(c.Bytes);
    EXPECT_EQ(r.What, c.What);
    EXPECT_EQ(r.Length, c.Length);
    if (c.What == Kind::Ok) {
      EXPECT_EQ(static_cast<uint32_t>(r.Cp), static_cast<uint32_t>(c.Cp));
    }
    // Byte by byte the decoder agrees: the character at its last byte, a
    // refusal at the first byte that cannot stand, kMore while cut.
    Utf8Decoder d;
    int32_t last = Utf8Decoder::kMore;
    size_t used = 0;
    while (used < c.Bytes.size() && last == Utf8Decoder::kMore)
      last = d.Step(static_cast<uint8_t>(c.Bytes[used++]));
    switch (c.What) {
      case Kind::Ok:
        EXPECT_EQ(last, static_cast<int32_t>(c.Cp));
        EXPECT_EQ(used, c.Length);
        break;
      case Kind::Bad:
        EXPECT_EQ(last, Utf8Decoder::kBad);
        EXPECT_FALSE(d.Inside());
        break;
      case Kind::Cut:
        EXPECT_EQ(d.Inside(), !c.Bytes.empty());
        break;
    }
    // Every Ok case is made of whole characters only.
    EXPECT_EQ(IsUtf8(c.Bytes), c.What == Kind::Ok || c.Bytes.empty());
  }
}

// Every character the encoder writes comes back from the decoder.
TEST(Utf8Decode, ReadsBackWhatTheEncoderWrites) {
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string s;
    AppendUtf8(s, cp);
    const Utf8Char r = DecodeUtf8(s);
    ASSERT_EQ(r.What, Kind::Ok) << std::hex << static_cast<uint32_t>(cp);
    ASSERT_EQ(static_cast<uint32_t>(r.Cp), static_cast<uint32_t>(cp));
    ASSERT_EQ(r.Length, s.size());
  }
}

}  // namespace
}  // namespace vesk
