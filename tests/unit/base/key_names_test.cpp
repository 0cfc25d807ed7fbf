// Key names, their values and the raw bursts that fold to them.

#include "base/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/key_fold.h"
#include "support/key_path.h"
#include "ui/key_reader.h"

namespace vesk {
namespace {

using keytest::Hex;

TEST(KeyNames, EveryValueOfTheTablesFoldsFromItsBurst) {
  // No value of either build is out of reach: each folds from one raw event.
  for (const KeyNameRow& row : KeyNameTable()) {
    for (Build build : {Build::A, Build::B}) {
      uint32_t value = build == Build::A ? row.A : row.B;
      if (value == kNoEvent) continue;
      SCOPED_TRACE(std::string(row.Name) + (build == Build::A ? " in A" : " in B"));
      std::vector<uint32_t> burst = RawBurstFor(build, value);
      ASSERT_EQ(burst.size(), 1u) << Hex(burst);
      size_t used = 0;
      EXPECT_EQ(Hex(FoldBurst(burst, build, &used)), Hex(value));
      EXPECT_EQ(used, burst.size());
    }
  }
}

TEST(KeyNames, EveryNameResolvesToItsOwnRow) {
  // Also proves that no two rows share a name in any spelling the parser accepts.
  std::set<std::string> names;
  for (const KeyNameRow& row : KeyNameTable()) {
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_TRUE(names.insert(std::string(row.Name)).second) << "named twice";
    KeyCombo k;
    EXPECT_TRUE(ParseKeyName(row.Name, k));
    EXPECT_EQ(Hex(KeyValue(Build::A, row.Name)), Hex(row.A));
    EXPECT_EQ(Hex(KeyValue(Build::B, row.Name)), Hex(row.B));
  }
}

TEST(KeyNames, OtherSpellingsOfTheSameKey) {
  const std::pair<const char*, const char*> same[] = {
      {"Alt+x", "Alt+X"},
      {"Ctrl+Alt+Tab", "Alt+Ctrl+Tab"},
      {"Shift+Alt+Up", "Alt+Shift+Up"},
      {"Esc-Space", "Esc-blank"},
      {"Alt+Shift+X", "Alt+X"},
      {"Shift+Ctrl+F7", "Ctrl+Shift+F7"},
      // The menus' short spellings.
      {"^F10", "Ctrl+F10"},
      {"^+Enter", "Ctrl+Enter"},
      {"^Q", "Ctrl+Q"},
      {"Ctrl+BkSpace", "Ctrl+BackSpace"},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const auto& [a, b] : same) {
      SCOPED_TRACE(std::string(a) + " / " + b);
      EXPECT_EQ(KeyValue(build, a), KeyValue(build, b));
    }
    EXPECT_NE(KeyValue(build, "Esc-m"), KeyValue(build, "Esc-M"));
    EXPECT_NE(KeyValue(build, "Alt+Shift+H"), KeyValue(build, "Alt+H"));
  }
  for (const char* bad : {"Hyper+X", "F13", "Ctrl+", "Esc-", "Alt+Foo", "F0", "Ctrl+Shift+F7~9"}) {
    EXPECT_EQ(KeyValue(Build::A, bad), kNoEvent) << bad;
    EXPECT_TRUE(RawBurstForName(Build::B, bad).empty()) << bad;
  }
}

TEST(KeyNames, KeysWithoutAValueInTheBuild) {
  // A row without a value: no key to type.
  EXPECT_EQ(KeyValue(Build::B, "Esc-="), kNoEvent);
  EXPECT_EQ(KeyValue(Build::B, "Ctrl+Shift+F7~2"), kNoEvent);
  // Unnamed keys get their value by the rules of the build.
  EXPECT_EQ(Hex(KeyValue(Build::B, "Alt+F1")), Hex(0x0208FF01));
  EXPECT_EQ(Hex(KeyValue(Build::B, "Ctrl+Alt+F12")), Hex(0x020CFF0C));
  EXPECT_EQ(Hex(KeyValue(Build::A, "Esc-1")), Hex(0x030878FF));
  EXPECT_EQ(Hex(KeyValue(Build::B, "Esc-1")), Hex(0x08087800));
  EXPECT_EQ(Hex(KeyValue(Build::A, "Esc-F4")), Hex(0x0208FF04));
  EXPECT_EQ(Hex(KeyValue(Build::A, "Esc-A")), Hex(0x00081E41));
  // Build A hands a function key it has no value for over as an unknown
  // sequence, which the Esc "[" fold turns into a value of its own.
  std::vector<uint32_t> altF1 = RawBurstForName(Build::A, "Alt+F1");
  EXPECT_EQ(Hex(altF1),
            Hex({0x0000011B, 0x00001A5B, 0x00000231, 0x0000273B, 0x00000433, 0x00001950}));
  EXPECT_EQ(Hex(KeyValue(Build::A, "Alt+F1")), Hex(0x000FA73B));
  // Alt+F4 has a row, with a value in build B only.
  EXPECT_EQ(KeyValue(Build::A, "Alt+F4"), kNoEvent);
}

TEST(RawBurstFor, BuildsCountingBurstsForFoldedValues) {
  // Values no single event folds to; the counting fold's kind byte wraps, so
  // that every value has some burst.
  struct Case {
    Build Variant;
    uint32_t Value;
  };
  const Case cases[] = {
      {Build::B, 0x0F0C1234},  // kind 3 with Alt counts from its own shift state
      {Build::B, 0x07081234}, {Build::A, 0x03001E00},  // kind 3 without Alt
      {Build::B, 0x03001E00}, {Build::A, 0x00000000},  // the null event is a single event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.Value));
    std::vector<uint32_t> burst = RawBurstFor(c.Variant, c.Value);
    ASSERT_FALSE(burst.empty());
    size_t used = 0;
    EXPECT_EQ(Hex(FoldBurst(burst, c.Variant, &used)), Hex(c.Value));
    EXPECT_EQ(used, burst.size());
  }
  EXPECT_TRUE(RawBurstFor(Build::A, kNoEvent).empty());
}

TEST(CharacterEvent, CarriesThePcScanCode) {
  const std::pair<uint8_t, uint32_t> cases[] = {
      {'a', 0x1E61},
      {'A', 0x1E41},
      {'q', 0x1071},
      {'m', 0x326D},
      {'1', 0x0231},
      {'0', 0x0B30},
      {'$', 0x0524},
      {'^', 0x075E},
      {'@', 0x0340},
      {'~', 0x297E},
      {'[', 0x1A5B},
      {'\\', 0x2B5C},
      {' ', 0x3920},
      {'/', 0x352F},
      {'?', 0x353F},
      {'=', 0x0D3D},
      {'-', 0x0C2D},
      {'"', 0x2822},
      {'\r', 0x1C0D},
      {'\t', 0x0F09},
      {0x08, 0x0E08},
      {0x1B, 0x011B},
      {0x11, 0x1011},
      {0x00, 0x0000},
      // KOI8-R letters carry the key of the Russian layout: й on Q, Я on Z, ё on `.
      {0xCA, 0x10CA},
      {0xEA, 0x10EA},
      {0xF1, 0x2CF1},
      {0xA3, 0x29A3},
      {0xB3, 0x29B3},
      {0x80, 0x0080},  // a box-drawing character has no key
  };
  for (const auto& [c, want] : cases) EXPECT_EQ(Hex(CharacterEvent(c)), Hex(want)) << int(c);
}

TEST(RawBurstForName, SingleCharactersAndControlBytes) {
  EXPECT_EQ(Hex(RawBurstForName(Build::B, "a")), Hex({0x00001E61}));
  EXPECT_EQ(Hex(RawBurstForName(Build::A, "\xCA")), Hex({0x000010CA}));
  // Control bytes are the keys a terminal sends them for.
  EXPECT_EQ(Hex(RawBurstForName(Build::A, "\x11")), Hex({0x00001011}));
  EXPECT_EQ(Hex(RawBurstForName(Build::B, "\x11")), Hex({0x00041011}));
  EXPECT_EQ(Hex(RawBurstForName(Build::B, "\x7F")), Hex({0x00000E08}));
  EXPECT_EQ(Hex(RawBurstForName(Build::A, std::string(1, '\0'))), Hex({0x00000000}));
  // The kind-3 keys go out without the Alt the fold adds.
  EXPECT_EQ(Hex(RawBurstForName(Build::A, "Alt+X")), Hex({0x03002D00}));
  EXPECT_EQ(Hex(RawBurstForName(Build::B, "Shift+Tab")), Hex({0x03000F00}));
}

}  // namespace
}  // namespace vesk
