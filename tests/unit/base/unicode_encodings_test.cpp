#include "base/unicode_encodings.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace vesk {
namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

constexpr char32_t kNoPage = 0xFFFFFFFE;
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The C library's reading of one byte in a code page.
char32_t LibcDecode(const char* page, uint8_t b) {
  iconv_t cd = iconv_open("UTF-32LE", page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return kNoPage;
  char in[1] = {static_cast<char>(b)};
  char32_t out = 0;
  char* ip = in;
  char* op = reinterpret_cast<char*>(&out);
  size_t il = 1, ol = sizeof out;
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return r == static_cast<size_t>(-1) ? kNoCharacter : out;
}

struct Page {
  Encoding Enc;
  const char* LibcName;
  // The bytes whose character is a stand-in from the KOI8-R tables rather
  // than the code page's own (the characters KOI8-R lacks).
  std::set<int> StandIns;
};

std::vector<Page> Pages() {
  std::set<int> ansi;
  for (int b = 0x80; b < 0xC0; ++b) ansi.insert(b);
  // 1251's own characters that KOI8-R has: no-break space, Yo, degree, middle dot, yo.
  for (int b : {0xA0, 0xA8, 0xB0, 0xB7, 0xB8}) ansi.erase(b);
  return {
      {Encoding::Koi8R, "KOI8-R", {}},
      {Encoding::Cp866, "CP866", {0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xFC, 0xFD}},
      {Encoding::Cp1251, "CP1251", ansi},
  };
}

// Every byte of each single-byte encoding reads as one character, distinct
// from the others', and writes back as itself; ASCII reads as itself.
TEST(SingleByteEncodings, EveryByteComesBackThroughUnicode) {
  const std::string all = AllBytes();
  for (const Page& p : Pages()) {
    SCOPED_TRACE(p.LibcName);
    std::u32string text;
    DecodeText(p.Enc, all, text);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(std::set<char32_t>(text.begin(), text.end()).size(), 256u);
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(text[static_cast<size_t>(b)], DecodeByte(p.Enc, static_cast<uint8_t>(b)));
      if (b < 0x80) {
        EXPECT_EQ(text[static_cast<size_t>(b)], static_cast<char32_t>(b));
      }
      EXPECT_EQ(EncodeByte(p.Enc, text[static_cast<size_t>(b)]), b);
    }
    std::string back;
    EXPECT_EQ(EncodeText(p.Enc, text, back), text.size());
    EXPECT_EQ(back, all);
  }
}

// The tables against the C library's code pages: KOI8-R is the standard one;
// 866 and 1251 agree on every letter and differ exactly on the stand-ins
// (1251's byte 98, which is no character there, included).
TEST(SingleByteEncodings, AgreeWithTheCLibraryButForTheStandIns) {
  for (const Page& p : Pages()) {
    SCOPED_TRACE(p.LibcName);
    std::set<int> differ;
    for (int b = 0x80; b < 0x100; ++b) {
      const char32_t libc = LibcDecode(p.LibcName, static_cast<uint8_t>(b));
      if (libc == kNoPage) GTEST_SKIP() << "no " << p.LibcName << " in the C library";
      if (DecodeByte(p.Enc, static_cast<uint8_t>(b)) != libc) differ.insert(b);
    }
    EXPECT_EQ(differ, p.StandIns);
  }
}

TEST(Encodings, CharactersAnEncodingLacks) {
  const std::u32string text = U"Cъ€x";  // the euro sign is in none of the code pages
  for (Encoding e : {Encoding::Koi8R, Encoding::Cp866, Encoding::Cp1251}) {
    EXPECT_FALSE(CanEncode(e, U'€'));
    EXPECT_EQ(EncodeByte(e, U'€'), -1);
    EXPECT_EQ(EncodeByte(e, 0x10FFFF), -1);
    std::string out = "<";
    EXPECT_EQ(EncodeText(e, text, out), 2u);
    ASSERT_EQ(out.size(), 3u);  // what was there and the two characters before it
    EXPECT_EQ(out[1], 'C');
  }
  EXPECT_EQ(EncodeByte(Encoding::Koi8R, U'ъ'), 0xDF);
  EXPECT_EQ(EncodeByte(Encoding::Cp866, U'ъ'), 0xEA);
  EXPECT_EQ(EncodeByte(Encoding::Cp1251, U'ъ'), 0xFA);
  std::string utf8;
  EXPECT_EQ(EncodeText(Encoding::Utf8, text, utf8), text.size());
  EXPECT_EQ(utf8,
            "C\xD1\x8A\xE2\x82\xAC"
            "x");
  EXPECT_TRUE(CanEncode(Encoding::Utf8, U'€'));
  EXPECT_FALSE(CanEncode(Encoding::Utf8, 0xD800));
  EXPECT_FALSE(CanEncode(Encoding::Utf8, 0x110000));
}

// A byte kept from an invalid UTF-8 file goes back to disk as that byte,
// whatever the file is written in.
TEST(Encodings, RawBytesAreWrittenAsTheyWereRead) {
  for (Encoding e : {Encoding::Koi8R, Encoding::Cp866, Encoding::Cp1251, Encoding::Utf8}) {
    for (int b = 0x80; b < 0x100; ++b) {
      EXPECT_TRUE(CanEncode(e, RawByteCode(static_cast<uint8_t>(b))));
      EXPECT_EQ(EncodeByte(e, RawByteCode(static_cast<uint8_t>(b))), b);
    }
  }
  std::u32string text;
  DecodeText(Encoding::Utf8, "\xFF\xD1\x8F", text);
  EXPECT_EQ(text, (std::u32string{RawByteCode(0xFF), U'я'}));
  EXPECT_EQ(DecodeByte(Encoding::Utf8, 0xC1), RawByteCode(0xC1));
}

}  // namespace
}  // namespace vesk
