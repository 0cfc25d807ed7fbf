// ReadKey's folding of raw bursts in both builds, over a scripted console.

#include "ui/key_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/key_fold.h"
#include "core/editor.h"
#include "platform/memory_console.h"
#include "support/key_path.h"

namespace vesk {
namespace {

using keytest::Hex;

// Raw events of plain keys (kind 0, KeyCode).
constexpr uint32_t kEsc = 0x0000011B;
// Keys that the Esc "[" and Alt+"[" folds read as parts of a sequence: the bracket, digits, and
// the suffixes "^", "$" and "~".
constexpr uint32_t kBracket = 0x00001A5B;  // "["
constexpr uint32_t kA = 0x00001E61;        // "a"
constexpr uint32_t kX = 0x00002D78;        // "x"
constexpr uint32_t kOne = 0x00000231, kTwo = 0x00000332, kThree = 0x00000433, kFour = 0x00000534;
constexpr uint32_t kEight = 0x00000938;
constexpr uint32_t kCaret = 0x0000075E, kDollar = 0x00000524, kTilde = 0x0000297E;
constexpr uint32_t kAltBracket = 0x03081A00;  // Alt+"[" as the layer reports an unknown sequence

// Each inner vector of Presses reaches the console in one PushKey, so its events are read together
// as one burst; a later burst is a separate press and is never folded into the one before it. Want
// lists every value ReadKey returns until nothing is pending.
struct FoldCase {
  const char* Name;
  Build Variant;
  std::vector<std::vector<uint32_t>> Presses;  // each a burst
  std::vector<uint32_t> Want;                  // ReadKey until nothing is left
};

// A burst that starts a fold is consumed whole and yields one value. Where no fold applies, as
// with Esc "[" in build B, each event comes out on its own, so Want can be shorter than, or as
// long as, the events pushed.
TEST(ReadKey, FoldsBurstsByTheRulesOfEachBuild) {
  const FoldCase cases[] = {
      // The Esc "[" fold of build A.
      {"Esc alone", Build::A, {{kEsc}}, {0x0000011B}},
      {"Esc with a key in its burst loses the Esc", Build::A, {{kEsc, kX}}, {kX}},
      {"Esc [ a", Build::A, {{kEsc, kBracket, kA}}, {0x000F9E61}},
      {"Esc [ and a scan code of 0x80: 0x7F",
       Build::A,
       {{kEsc, kBracket, 0x00008041}},
       {0x000F7F41}},
      {"Esc [ and a scan code of 0x7F: 0xFF",
       Build::A,
       {{kEsc, kBracket, 0x00007F41}},
       {0x000FFF41}},
      {"Esc [ 1 8 ~ takes the second character",
       Build::A,
       {{kEsc, kBracket, kOne, kEight, kTilde}},
       {0x000F8938}},
      {"Esc [ keeps the kind of the last event read",
       Build::A,
       {{kEsc, kBracket, kOne, kA, 0x0200FF01}},
       {0x020F9E61}},
      // The kind-3 fold with DecodeModifiedFunctionKey.
      {"Alt+[ 1 1 ^", Build::A, {{kAltBracket, kOne, kOne, kCaret}}, {0x0008F1FF}},
      {"Alt+[ 2 3 $", Build::A, {{kAltBracket, kTwo, kThree, kDollar}}, {0x0008EBFF}},
      {"Alt+[ 3 $", Build::A, {{kAltBracket, kThree, kDollar}}, {0x000805FF}},
      {"Alt+[ 2 3 ~: not a suffix, its own KeyCode stays",
       Build::A,
       {{kAltBracket, kTwo, kThree, kTilde}},
       {0x000829FF}},
      {"Alt+[ 2 3 4: 4 counts as a suffix",
       Build::A,
       {{kAltBracket, kTwo, kThree, kFour}},
       {0x000805FF}},
      {"Shift+Tab with shift state 0 keeps character 0", Build::A, {{0x03000F00}}, {0x03080F00}},
      {"a kind-3 key with shift state 8 gets character 0xFF",
       Build::A,
       {{0x03080F00}},
       {0x03080FFF}},
      // The counting fold, both builds.
      {"Ctrl+Alt with two more events", Build::A, {{0x000C1000, kOne, kX}}, {0x0E002D78}},
      {"Ctrl+Alt alone is unchanged", Build::A, {{0x000C1000}}, {0x000C1000}},
      {"Shift+Ctrl counts from 7", Build::B, {{0x00072106, kA}}, {0x08001E61}},
      // Build B.
      {"Alt+1 alone", Build::B, {{0x03087800}}, {0x08087800}},
      {"Alt+1 with one event pending", Build::B, {{0x03087800, kX}}, {0x09002D78}},
      {"no Esc [ fold: Esc stays, the rest are keys",
       Build::B,
       {{kEsc, kBracket, kA}},
       {0x0000011B, 0x00001A5B, kA}},
      {"kind-3 fold without DecodeModifiedFunctionKey",
       Build::B,
       {{0x03001A00, kOne, kOne, kCaret}},
       {0x0008075E}},
      {"Ctrl+letter passes", Build::B, {{0x00041011}}, {0x00041011}},
      // A key typed quickly after a modified key is a key of its own.
      {"after an Alt+[ sequence",
       Build::A,
       {{kAltBracket, kThree, kDollar}, {kX}},
       {0x000805FF, kX}},
      {"after a counted key", Build::B, {{0x03087800}, {kX}}, {0x08087800, kX}},
      {"after Esc", Build::A, {{kEsc}, {kX}}, {0x0000011B, kX}},
  };
  // Pending() counts raw events, so the loop stops only once each event of each burst has been
  // taken up by some ReadKey call.
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryConsole con;
    for (const auto& p : c.Presses) con.PushKey(p);
    std::vector<uint32_t> got;
    while (con.Pending() > 0) got.push_back(ReadKey(con, c.Variant));
    EXPECT_EQ(Hex(got), Hex(c.Want));
  }
}

// With only Esc and "[" queued, build A does not return either one. ReadKey waits, the idle hook
// supplies "a", and the fold completes with it, leaving nothing pending.
TEST(ReadKey, EscBracketWaitsForOneMoreKey) {
  // Esc "[" with nothing after it: the next key press is read into the fold.
  MemoryConsole con;
  con.PushKey({kEsc, kBracket});
  con.OnIdle = [&] { con.PushKey(kA); };
  EXPECT_EQ(Hex(ReadKey(con, Build::A)), Hex(0x000F9E61));
  EXPECT_EQ(con.Pending(), 0u);
}

// The Editor overload reads through the editor's console and build and keeps the folded value in
// Keys.CurrentKey. The event and result are those of the "Alt+1 alone" case in build B. KeyPressed
// is true while the raw event is queued and false once it has been read.
TEST(ReadKey, EditorFormStoresCurrentKey) {
  MemoryConsole con;
  Editor ed(con, Build::B);
  con.PushKey(0x03087800);
  EXPECT_TRUE(KeyPressed(ed));
  ReadKey(ed);
  EXPECT_EQ(ed.Keys.CurrentKey, 0x08087800u);
  EXPECT_FALSE(KeyPressed(ed));
}

// FoldBurst works on an array instead of the console, and used reports how many events it
// consumed, here all four. An Esc "[" burst with nothing after it gives kNoEvent rather than
// waiting, and so does an empty burst; the count pointer may be left out.
TEST(FoldBurst, ReportsEventsUsedAndReadsPastTheEnd) {
  const uint32_t burst[] = {kAltBracket, kThree, kDollar, kX};
  size_t used = 0;
  // A key after the suffix replaces the sequence: x with Alt.
  EXPECT_EQ(FoldBurst(burst, Build::A, &used), 0x00082DFFu);
  EXPECT_EQ(used, 4u);
  const uint32_t escBracket[] = {kEsc, kBracket};
  EXPECT_EQ(FoldBurst(escBracket, Build::A), kNoEvent);
  EXPECT_EQ(FoldBurst({}, Build::B), kNoEvent);
}

// The event enters holding only the last key's KeyCode, and the call rewrites it from First,
// Second and that key. Traced through the table: 1 1 "^" gives 0xF15E, keeping the suffix's low
// byte; 1 6 "^" gives back First's KeyCode; and 1 1 "~" leaves the "~" as it was.
TEST(DecodeModifiedFunctionKey, FollowsItsTable) {
  // KeyCodes of digits and suffixes.
  constexpr uint16_t d0 = 0x0B30, d1 = 0x0231, d2 = 0x0332, d3 = 0x0433, d4 = 0x0534, d5 = 0x0635,
                     d6 = 0x0736, d7 = 0x0837, d8 = 0x0938, d9 = 0x0A39;
  constexpr uint16_t caret = 0x075E, dollar = 0x0524, at = 0x0340, tilde = 0x297E;
  struct Case {
    uint16_t First, Second, Last, Want;
  };
  const Case cases[] = {
      {d1, d1, caret, 0xF15E},
      {d1, d2, dollar, 0xF224},
      {d1, d3, at, 0xF340},
      {d1, d4, caret, 0xF45E},
      {d1, d5, caret, 0xF55E},
      {d1, d7, caret, 0xF65E},
      {d1, d8, caret, 0xF75E},
      {d1, d9, caret, 0xF85E},
      {d1, d6, caret, d1},
      {d2, d1, caret, 0xFA5E},
      {d2, d0, dollar, 0xF924},
      {d2, d3, at, 0xDB40},
      {d2, d3, dollar, 0xEB24},
      {d2, d3, caret, 0xFB5E},
      {d2, d3, d4, d4},
      {d2, d4, at, 0xDC40},
      {d2, d4, dollar, 0xEC24},
      {d2, d4, caret, 0xFC5E},
      {d2, d5, dollar, 0xE124},
      {d2, d6, dollar, 0xE224},
      {d2, d8, dollar, 0xE324},
      {d2, d9, dollar, 0xE424},
      {d2, d5, caret, 0xD15E},
      {d2, d6, at, 0xD240},
      {d2, d8, caret, 0xD35E},
      {d2, d9, at, 0xD440},
      {d2, d7, caret, d2},
      {d3, d1, at, 0xD540},
      {d3, d2, at, 0xD640},
      {d3, d1, caret, 0xE55E},
      {d3, d2, dollar, 0xE624},
      {d3, d3, at, 0xD740},
      {d3, d3, dollar, 0xE724},
      {d3, d3, caret, 0xD95E},
      {d3, d4, at, 0xD840},
      {d3, d4, dollar, 0xE824},
      {d3, d4, caret, 0xDA5E},
      {d3, d3, d4, d4},
      {d3, dollar, dollar, dollar},
      {d3, d9, caret, d3},
      {d7, dollar, dollar, 0x0124},
      {d7, d1, caret, d7},
      {d8, dollar, dollar, 0x0224},
      {d8, d1, caret, d8},
      {d5, d1, caret, d5},
      // A last key that is no suffix replaces First.
      {d1, d1, tilde, tilde},
      {d7, dollar, tilde, tilde},
  };
  // The event's upper half starts at zero, so a Want that fits in 16 bits also checks that the
  // call sets nothing above the KeyCode.
  for (const Case& c : cases) {
    uint32_t event = 0x00000000u | c.Last;
    DecodeModifiedFunctionKey(event, c.First, c.Second);
    EXPECT_EQ(event, c.Want) << Hex(c.First) << " " << Hex(c.Second) << " " << Hex(c.Last);
  }
}

}  // namespace
}  // namespace vesk
