#include "base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Invalid bytes kept: each byte that begins no character reads as its own
// raw-byte code, and the bytes after a broken sequence are read afresh.
TEST(Utf8Kept, InvalidBytesBecomeRawByteCodes) {
  const char32_t r = kRawByteFirst - 0x80;  // r + b: the raw-byte code of b
  struct Case {
    const char* Name;
    std::string Bytes;
    std::u32string Text;
  };
  const Case cases[] = {
      {"valid text", "a\xD1\x8F\xE2\x82\xAC\xF0\x9F\x98\x80", U"aя€😀"},
      {"byte order mark stays a character", "\xEF\xBB\xBF", U"\uFEFF"},
      {"stray continuation", "\x80z", {r + 0x80, U'z'}},
      {"overlong", "\xC0\xAF", {r + 0xC0, r + 0xAF}},
      {"broken three-byte",
       "\xE2\x94"
       "a",
       {r + 0xE2, r + 0x94, U'a'}},
      {"broken by a lead byte", "\xD0\xD1\x8F", {r + 0xD0, U'я'}},
      {"cut by the end", "\xF0\x9F\x98", {r + 0xF0, r + 0x9F, r + 0x98}},
      // The UTF-8 form of a raw-byte code is itself invalid: reading it
      // cannot forge the code.
      {"encoded surrogate", "\xED\xB2\x80", {r + 0xED, r + 0xB2, r + 0x80}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {r + 0xF4, r + 0x90, r + 0x80, r + 0x80}},
      {"KOI8-R text", "\xF0\xD2\xC9", {r + 0xF0, r + 0xD2, r + 0xC9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::u32string text;
    DecodeUtf8Text(c.Bytes, text);
    EXPECT_EQ(text, c.Text);
    std::string back;
    EXPECT_EQ(EncodeUtf8Text(text, back), text.size());
    EXPECT_EQ(back, c.Bytes);
  }
}

// Any bytes come back exactly: random runs weighted towards UTF-8's lead and
// continuation bytes, so that valid, broken and cut sequences all occur.
TEST(Utf8Kept, RandomBytesRoundTripExactly) {
  std::mt19937 rng(21);
  const uint8_t pool[] = {'a',  ' ',  0x00, 0x7F, 0x80, 0x8F, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                          0xD0, 0xD1, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(rng() % 24, '\0');
    for (char& c : bytes)
      c = static_cast<char>(rng() % 3 ? pool[rng() % sizeof pool] : rng() % 256);
    std::u32string text;
    DecodeUtf8Text(bytes, text);
    std::string back;
    ASSERT_EQ(EncodeUtf8Text(text, back), text.size());
    ASSERT_EQ(back, bytes);
    // Well-formed input has no raw-byte codes.
    const bool raw = std::any_of(text.begin(), text.end(), IsRawByte);
    ASSERT_EQ(raw, !IsUtf8(bytes));
  }
}

// Codes no file can hold stop the encoder where they stand.
TEST(Utf8Kept, EncoderRefusesOtherSurrogatesAndValuesPastUnicode) {
  for (char32_t bad : {char32_t{0xD800}, char32_t{0xDC7F}, char32_t{0xDD00}, char32_t{0x110000}}) {
    std::string out;
    EXPECT_EQ(EncodeUtf8Text(std::u32string{U'x', U'я', bad, U'y'}, out), 2u);
    EXPECT_EQ(out, "x\xD1\x8F");
  }
}

}  // namespace
}  // namespace vesk
