// Terminal bytes through the keyboard layer and ReadKey to the final KeyEvent.
// Expected values are written out as literals, not taken from KeyNameTable,
// so that a wrong value there shows here. Esc is written \033 so that a
// following digit or letter cannot run into the escape.

#include "platform/keyboard_layer.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "base/key_event.h"
#include "base/key_names.h"
#include "support/key_path.h"

namespace vesk {
namespace {

using keytest::Hex;
using keytest::Type;
using namespace std::string_literals;

struct KeyCase {
  const char* Name;
  std::vector<std::string> Reads;
  uint32_t A;
  uint32_t B;
};

void CheckCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    for (Build build : {Build::A, Build::B}) {
      SCOPED_TRACE(std::string(c.Name) + (build == Build::A ? " in A" : " in B"));
      uint32_t want = build == Build::A ? c.A : c.B;
      EXPECT_EQ(Hex(Type(build, c.Reads)), Hex(std::vector<uint32_t>{want}));
      // The name stands for the same event, where the key has one in the build.
      uint32_t named = KeyValue(build, c.Name);
      if (named != kNoEvent) {
        EXPECT_EQ(Hex(named), Hex(want));
      }
    }
  }
}

// PC scan codes of the letter keys.
const std::map<char, uint32_t> kScan = {
    {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16},
    {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21},
    {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'Z', 0x2C}, {'X', 0x2D},
    {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}};

TEST(KeyboardLayer, PlainAndFunctionKeysFromXterm) {
  CheckCases({
      {"Esc", {"\033"}, 0x0000011B, 0x0000011B},
      {"BackSpace", {"\x7f"}, 0x00000E08, 0x00000E08},
      {"BackSpace", {"\x08"}, 0x00000E08, 0x00000E08},
      {"Tab", {"\t"}, 0x00000F09, 0x00000F09},
      {"Enter", {"\r"}, 0x00001C0D, 0x00001C0D},
      {"Space", {" "}, 0x00003920, 0x00003920},
      {"\\", {"\\"}, 0x00002B5C, 0x00002B5C},
      {"F1", {"\033OP"}, 0x0200FF01, 0x0200FF01},
      {"F2", {"\033OQ"}, 0x0200FF02, 0x0200FF02},
      {"F3", {"\033OR"}, 0x0200FF03, 0x0200FF03},
      {"F4", {"\033OS"}, 0x0200FF04, 0x0200FF04},
      {"F5", {"\033[15~"}, 0x0200FF05, 0x0200FF05},
      {"F6", {"\033[17~"}, 0x0200FF06, 0x0200FF06},
      {"F7", {"\033[18~"}, 0x0200FF07, 0x0200FF07},
      {"F8", {"\033[19~"}, 0x0200FF08, 0x0200FF08},
      {"F9", {"\033[20~"}, 0x0200FF09, 0x0200FF09},
      {"F10", {"\033[21~"}, 0x0200FF0A, 0x0200FF0A},
      {"F11", {"\033[23~"}, 0x0200FF0B, 0x0200FF0B},
      {"F12", {"\033[24~"}, 0x0200FF0C, 0x0200FF0C},
      {"Home", {"\033[H"}, 0x0200FF20, 0x0200FF20},
      {"Home", {"\033OH"}, 0x0200FF20, 0x0200FF20},
      {"Up", {"\033[A"}, 0x0200FF21, 0x0200FF21},
      {"Up", {"\033OA"}, 0x0200FF21, 0x0200FF21},
      {"PgUp", {"\033[5~"}, 0x0200FF22, 0x0200FF22},
      {"Left", {"\033[D"}, 0x0200FF23, 0x0200FF23},
      {"Centre", {"\033[E"}, 0x0200FF24, 0x0200FF24},
      {"Right", {"\033[C"}, 0x0200FF25, 0x0200FF25},
      {"End", {"\033[F"}, 0x0200FF26, 0x0200FF26},
      {"Down", {"\033[B"}, 0x0200FF27, 0x0200FF27},
      {"PgDn", {"\033[6~"}, 0x0200FF28, 0x0200FF28},
      {"Ins", {"\033[2~"}, 0x0200FF29, 0x0200FF29},
      {"Del", {"\033[3~"}, 0x0200FF2A, 0x0200FF2A},
  });
}

TEST(KeyboardLayer, ModifiedFunctionKeysFromXterm) {
  CheckCases({
      {"Shift+F1", {"\033[1;2P"}, 0x0008E1FF, 0x0C0331AE},
      {"Shift+F2", {"\033[1;2Q"}, 0x0008E2FF, 0x0C0319B0},
      {"Shift+F3", {"\033[1;2R"}, 0x0008E3FF, 0x0203FF03},
      {"Shift+F4", {"\033[1;2S"}, 0x0008E4FF, 0x0203FF04},
      {"Shift+F5", {"\033[15;2~"}, 0x0008E5FF, 0x0203FF05},
      {"Shift+F6", {"\033[17;2~"}, 0x0008E6FF, 0x0203FF06},
      {"Shift+F7", {"\033[18;2~"}, 0x0008E7FF, 0x0203FF07},
      {"Shift+F8", {"\033[19;2~"}, 0x0008E8FF, 0x0203FF08},
      {"Shift+F9", {"\033[20;2~"}, 0x0008EBFF, 0x0203FF09},
      {"Shift+F10", {"\033[21;2~"}, 0x0008ECFF, 0x0203FF0A},
      {"Ctrl+F1", {"\033[1;5P"}, 0x0008F1FF, 0x0D0418AF},
      {"Ctrl+F2", {"\033[1;5Q"}, 0x0008F2FF, 0x0D0410D1},
      {"Ctrl+F3", {"\033[1;5R"}, 0x0008F3FF, 0x0D0410B1},
      {"Ctrl+F4", {"\033[1;5S"}, 0x0008F4FF, 0x0D0413B2},
      {"Ctrl+F5", {"\033[15;5~"}, 0x0008F5FF, 0x0D041FB3},
      {"Ctrl+F6", {"\033[17;5~"}, 0x0008F6FF, 0x0D0414B4},
      {"Ctrl+F7", {"\033[18;5~"}, 0x0008F7FF, 0x0D0416B5},
      {"Ctrl+F8", {"\033[19;5~"}, 0x0008F8FF, 0x0204FF08},
      {"Ctrl+F9", {"\033[20;5~"}, 0x0008F9FF, 0x0D0411B7},
      {"Ctrl+F10", {"\033[21;5~"}, 0x0008FAFF, 0x0D042DB8},
      {"Ctrl+F11", {"\033[23;5~"}, 0x0008FBFF, 0x0204FF0B},
      {"Ctrl+F12", {"\033[24;5~"}, 0x0008FCFF, 0x0D0415B9},
      {"Ctrl+Shift+F1", {"\033[1;6P"}, 0x0008D1FF, 0x0207FF01},
      {"Ctrl+Shift+F2", {"\033[1;6Q"}, 0x0008D2FF, 0x0207FF02},
      {"Ctrl+Shift+F3", {"\033[1;6R"}, 0x0008D3FF, 0x0207FF03},
      {"Ctrl+Shift+F4", {"\033[1;6S"}, 0x0008D4FF, 0x0207FF04},
      {"Ctrl+Shift+F5", {"\033[15;6~"}, 0x0008D5FF, 0x0207FF05},
      {"Ctrl+Shift+F6", {"\033[17;6~"}, 0x0008D6FF, 0x0207FF06},
      {"Ctrl+Shift+F7", {"\033[18;6~"}, 0x000F8231, 0x10071FF3},
      {"Ctrl+Shift+F8", {"\033[19;6~"}, 0x000F8332, 0x10072DD8},
      {"Esc-F9", {"\033", "\033[20~"}, 0x000F8433, 0x100714F4},
      {"Esc-F5", {"\033", "\033[15~"}, 0x000F8938, 0x100710F1},
      {"Esc-F6", {"\033", "\033[17~"}, 0x000F8A39, 0x100713F2},
      {"Alt+F5", {"\033[15;3~"}, 0x000F8938, 0x0208FF05},
      {"Alt+F6", {"\033[17;3~"}, 0x000F8A39, 0x0208FF06},
      {"Alt+F9", {"\033[20;3~"}, 0x000F8433, 0x0208FF09},
      // Build B's Alt with function keys; build A has no value and hands the
      // key over as a sequence it does not know, which the Esc "[" fold decides.
      {"Alt+F4", {"\033[1;3S"}, 0x000FA73B, 0x0208FF04},
      {"Alt+F7", {"\033[18;3~"}, 0x000F8938, 0x0208FF07},
      {"Alt+F8", {"\033[19;3~"}, 0x000F8A39, 0x0208FF08},
      {"Alt+F10", {"\033[21;3~"}, 0x000F8231, 0x0208FF0A},
  });
}

TEST(KeyboardLayer, ModifiedEditingKeysFromXterm) {
  CheckCases({
      {"Shift+Home", {"\033[1;2H"}, 0x000801FF, 0x0C0329C0},
      {"Shift+End", {"\033[1;2F"}, 0x000802FF, 0x0C0325CB},
      {"Shift+Ins", {"\033[2;2~"}, 0x000803FF, 0x0D041BBD},
      {"Ctrl+Ins", {"\033[2;5~"}, 0x000803FF, 0x0D041BBD},
      {"Ctrl+Del", {"\033[3;5~"}, 0x000804FF, 0x0D041197},
      {"Shift+Del", {"\033[3;2~"}, 0x100805FF, 0x00082CBA},
      {"Shift+PgUp", {"\033[5;2~"}, 0x000806FF, 0x0203FF22},
      {"Ctrl+PgUp", {"\033[5;5~"}, 0x000806FF, 0x0D0421C6},
      {"Shift+PgDn", {"\033[6;2~"}, 0x000807FF, 0x0203FF28},
      {"Ctrl+PgDn", {"\033[6;5~"}, 0x000807FF, 0x0D0419D0},
      {"Ctrl+Home", {"\033[1;5H"}, 0x000808FF, 0x0D041EC1},
      {"Ctrl+End", {"\033[1;5F"}, 0x000809FF, 0x0D0426CC},
      {"Shift+Up", {"\033[1;2A"}, 0x00081EFF, 0x0C0330C2},
      {"Shift+Down", {"\033[1;2B"}, 0x000830FF, 0x0C0332CD},
      {"Shift+Right", {"\033[1;2C"}, 0x00082EFF, 0x0C0317C9},
      {"Shift+Left", {"\033[1;2D"}, 0x000820FF, 0x0C0322C7},
      {"Ctrl+Up", {"\033[1;5A"}, 0x00081E61, 0x0D042EC3},
      {"Ctrl+Down", {"\033[1;5B"}, 0x00083062, 0x0D0431CE},
      {"Ctrl+Right", {"\033[1;5C"}, 0x00082E63, 0x0D0424CA},
      {"Ctrl+Left", {"\033[1;5D"}, 0x00082064, 0x0D0423C8},
      {"Alt+<", {"\033<"}, 0x00082064, 0x0D0423C8},
      {"Alt+>", {"\033>"}, 0x00082E63, 0x0D0424CA},
      {"Alt+Up", {"\033[1;3A"}, 0x03089800, 0x09082000},
      {"Alt+Down", {"\033[1;3B"}, 0x0308A000, 0x09081800},
      {"Alt+Left", {"\033[1;3D"}, 0x03089B00, 0x1200FF26},
      {"Alt+Right", {"\033[1;3C"}, 0x03089D00, 0x22000231},
      {"Alt+Shift+Up", {"\033[1;4A"}, 0x000F9E61, 0x0B0B9800},
      {"Alt+Shift+Down", {"\033[1;4B"}, 0x000FB062, 0x0B0BA000},
      {"Ctrl+Shift+Up", {"\033[1;6A"}, 0x11181EFF, 0x03078D00},
      {"Ctrl+Shift+Down", {"\033[1;6B"}, 0x111830FF, 0x03079100},
      {"Ctrl+Shift+Left", {"\033[1;6D"}, 0x00009B00, 0x03077300},
      {"Ctrl+Shift+Right", {"\033[1;6C"}, 0x00009D00, 0x03077400},
      {"Alt+Ins", {"\033[2;3~"}, 0x0308A200, 0x0808A200},
      {"Alt+Del", {"\033[3;3~"}, 0x0308A300, 0x0808A300},
      {"Shift+Tab", {"\033[Z"}, 0x03080F00, 0x03080F00},
      // Build B reports what it has no value for in the function-key numbering.
      {"Alt+Shift+Left", {"\033[1;4D"}, 0x000FA73B, 0x020BFF23},
  });
}

TEST(KeyboardLayer, ControlAltAndOtherKeys) {
  CheckCases({
      {"Ctrl+\\", {"\x1c"}, 0x00002B1C, 0x00042B1C},
      {"Ctrl+]", {"\x1d"}, 0x00081BFF, 0x00041B1D},
      {"Ctrl+Space", {"\0"s}, 0x00000000, 0x09083900},
      {"Ctrl+Enter", {"\033[27;5;13~"}, 0x20001C0D, 0x00041C0D},
      {"Ctrl+Enter", {"\033[13;5u"}, 0x20001C0D, 0x00041C0D},
      {"Shift+Enter", {"\033[27;2;13~"}, 0x10001C0D, 0x00031C0D},
      {"Alt+Enter", {"\033\r"}, 0x00081CFF, 0x08081C00},
      {"Ctrl+BackSpace", {"\033[27;5;127~"}, 0x11110E08, 0x0D042F96},
      {"Alt+BackSpace", {"\033\x7f"}, 0x00080EFF, 0x09080E00},
      {"Ctrl+Alt+BackSpace", {"\033[127;7u"}, 0x0000004D, 0x0D0C0E08},
      {"Alt+Ctrl+Tab", {"\033\t"}, 0x00080FFF, 0x0D0C1197},
      {"Alt+Ctrl+Tab", {"\033[27;7;9~"}, 0x00080FFF, 0x0D0C1197},
      {"Ctrl+Tab", {"\033[27;5;9~"}, 0x000804FF, 0x0D041197},
      {"Ctrl+Shift+F", {"\033[27;6;70~"}, 0x000821FF, 0x00072106},
      {"Ctrl+Shift+F", {"\033[102;6u"}, 0x000821FF, 0x00072106},
      {"Alt+1", {"\0331"}, 0x03087800, 0x08087800},
      {"Alt+2", {"\0332"}, 0x03087900, 0x08087900},
      {"Alt+3", {"\0333"}, 0x03087A00, 0x08087A00},
      {"Alt+4", {"\0334"}, 0x03087B00, 0x08087B00},
      {"Alt+5", {"\0335"}, 0x03087C00, 0x08087C00},
      {"Alt+6", {"\0336"}, 0x03087D00, 0x08087D00},
      {"Alt+7", {"\0337"}, 0x03087E00, 0x08087E00},
      {"Alt+8", {"\0338"}, 0x03087F00, 0x08087F00},
      {"Alt+9", {"\0339"}, 0x03088000, 0x08088000},
      {"Alt+0", {"\0330"}, 0x03088100, 0x08088100},
      {"Alt+-", {"\033-"}, 0x03088200, 0x08088200},
      {"Alt+=", {"\033="}, 0x03088300, 0x08088300},
      {"Alt+/", {"\033/"}, 0x000835FF, 0x09083500},
      {"Alt+?", {"\033?"}, 0x000835FF, 0x09083500},
      {"Alt+Space", {"\033 "}, 0x000839FF, 0x0D0426AC},
      {"Alt+[", {"\033["}, 0x03081AFF, 0x0D04299E},
      {"Alt+Shift+H", {"\033H"}, 0x11112300, 0x0D0411D7},
      {"Esc-M", {"\033", "M"}, 0x0008324D, 0x0C0329BE},
      {"Esc-=", {"\033", "="}, 0x00080DFF, 0x08088300},  // build B: Alt+=
      {"Esc-blank", {"\033", " "}, 0x030839FF, 0x08083900},
  });
}

std::string Printable(const std::string& s);

// The keys that plain bytes cannot tell apart, as modifyOtherKeys (27;m;c~) and
// kitty's protocol (c;m u, c:shifted;m u) report them.
TEST(KeyboardLayer, KeyReportsTellAmbiguousKeysApart) {
  CheckCases({
      {"Ctrl+Enter", {"\033[13;5u"}, 0x20001C0D, 0x00041C0D},
      {"Shift+Enter", {"\033[13;2u"}, 0x10001C0D, 0x00031C0D},
      {"Shift+Enter", {"\033[27;2;13~"}, 0x10001C0D, 0x00031C0D},
      {"Ctrl+BackSpace", {"\033[127;5u"}, 0x11110E08, 0x0D042F96},
      {"Ctrl+Alt+BackSpace", {"\033[27;7;127~"}, 0x0000004D, 0x0D0C0E08},
      {"Alt+BackSpace", {"\033[127;3u"}, 0x00080EFF, 0x09080E00},
      {"Alt+Ctrl+Tab", {"\033[9;7u"}, 0x00080FFF, 0x0D0C1197},
      {"Ctrl+Tab", {"\033[9;5u"}, 0x000804FF, 0x0D041197},
      {"Ctrl+Shift+F", {"\033[102:70;6u"}, 0x000821FF, 0x00072106},
      {"Alt+<", {"\033[44:60;4u"}, 0x00082064, 0x0D0423C8},  // the shifted key counts
      {"Alt+Shift+H", {"\033[104:72;4u"}, 0x11112300, 0x0D0411D7},
  });
}

// With the reports switched on every other key means what its plain bytes meant: Ctrl+I
// is still Tab, Ctrl+[ a lone Esc (which waits for a key, as the Esc byte does), Ctrl+1
// the digit; kitty's keypad keys are the keys they stand for.
TEST(KeyboardLayer, KeyReportsMeanWhatThePlainBytesMean) {
  struct Case {
    std::vector<std::string> Report, Plain;
  };
  const Case cases[] = {
      {{"\033[105;5u"}, {"\t"}},
      {{"\033[109;5u"}, {"\r"}},
      {{"\033[104;5u"}, {"\x08"}},
      {{"\033[106;5u"}, {"\n"}},
      {{"\033[108;5u"}, {"\x0c"}},
      {{"\033[97;3u"}, {"\033a"}},
      {{"\033[97;7u"}, {"\033\x01"}},
      {{"\033[32;5u"}, {"\0"s}},
      {{"\033[50;5u"}, {"\0"s}},
      {{"\033[52;5u"}, {"\x1c"}},
      {{"\033[53;5u"}, {"\x1d"}},
      {{"\033[54;5u"}, {"\x1e"}},
      {{"\033[55;5u"}, {"\x1f"}},
      {{"\033[56;5u"}, {"\x7f"}},
      {{"\033[49;5u"}, {"1"}},
      {{"\033[27;5;49~"}, {"1"}},
      {{"\033[27;5;44~"}, {","}},
      {{"\033[47:63;4u"}, {"\033?"}},
      {{"\033[49;3u"}, {"\0331"}},
      {{"\033[1081;3u"}, {"\033\xd0\xb9"}},  // Alt with the Cyrillic letter of Q
      {{"\033[27u"}, {"\033"}},
      {{"\033[91;5u"}, {"\033"}},
      {{"\033[51;5u"}, {"\033"}},
      {{"\033[27;3u"}, {"\033\033"}},
      {{"\033[27u", "a"}, {"\033", "a"}},  // Esc, then a key: the word macro key
      {{"\033[57414u"}, {"\r"}},
      {{"\033[57419u"}, {"\033[A"}},
      {{"\033[57423;5u"}, {"\033[1;5H"}},
      {{"\033[57399u"}, {"0"}},
      {{"\033[57427u"}, {"\033[E"}},
      {{"\033[57363u"}, {}},  // the Menu key and kitty's other keys of their own: nothing
      {{"\033[57376;2u"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.Report.front()));
    for (Build build : {Build::A, Build::B})
      EXPECT_EQ(Hex(Type(build, c.Report)), Hex(Type(build, c.Plain)));
  }
}

// kitty's protocol sends F1..F4 without parameters as ^[[P..^[[S; without it a bare ^[[P
// is another key (the Linux console's Pause), no F1.
TEST(KeyboardLayer, BareFunctionKeysOfKittysProtocol) {
  for (Build build : {Build::A, Build::B}) {
    KeyboardLayer layer(build, true);
    layer.ExpectKeyReports(true);
    EXPECT_EQ(
        Hex(Type(build, {"\033[P\033[Q\033[R\033[S\033[1;2P"}, kNoConsoleShift, true, &layer)),
        Hex({0x0200FF01, 0x0200FF02, 0x0200FF03, 0x0200FF04, KeyValue(build, "Shift+F1")}));
    EXPECT_NE(Hex(Type(build, {"\033[P"})), Hex({0x0200FF01}));
  }
}

// Where the terminal's BackSpace sends DEL, the BS byte is Ctrl+BackSpace, and Esc with it
// Ctrl+Alt+BackSpace, the emergency exit (not Alt+BackSpace).
TEST(KeyboardLayer, BsIsCtrlBackSpaceWhereBackSpaceIsDel) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool BsIsCtrl;
  };
  const Case cases[] = {
      {"BackSpace", "\x7f", true},
      {"Ctrl+BackSpace", "\x08", true},
      {"Ctrl+Alt+BackSpace", "\033\x08", true},
      {"Alt+BackSpace", "\033\x7f", true},
      {"BackSpace", "\x08", false},
      {"Alt+BackSpace", "\033\x08", false},
  };
  for (const Case& c : cases) {
    for (Build build : {Build::A, Build::B}) {
      SCOPED_TRACE(std::string(c.Name) + " from " + Printable(c.Bytes) +
                   (c.BsIsCtrl ? " where BackSpace is DEL" : ""));
      KeyboardLayer layer(build, true);
      layer.TakeBsAsCtrlBackSpace(c.BsIsCtrl);
      EXPECT_EQ(Hex(Type(build, {c.Bytes}, kNoConsoleShift, true, &layer)),
                Hex({KeyValue(build, c.Name)}));
    }
  }
}

// Alt that sets the eighth bit, UTF-8-encoded (xterm's and mlterm's default): with a
// control byte it gives a C1 control, which is never text, and is read as Alt with that
// byte; with a printable key it gives the same bytes as a typed Latin-1 letter, which stays
// that character.
TEST(KeyboardLayer, EightBitAltWithControlBytes) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "A" : "B");
    KeyboardLayer layer(build, true);
    layer.TakeBsAsCtrlBackSpace(true);
    EXPECT_EQ(Hex(Type(build, {"\xc2\x88"}, kNoConsoleShift, true, &layer)),
              Hex({KeyValue(build, "Ctrl+Alt+BackSpace")}));
    EXPECT_EQ(Hex(Type(build, {"\xc2\x89"})), Hex({KeyValue(build, "Alt+Ctrl+Tab")}));
    EXPECT_EQ(Hex(Type(build, {"\xc2\x8c"})), Hex(Type(build, {"\033\x0c"})));  // Ctrl+Alt+L
    // U+00EC is Alt+L there, and also the letter as typed: it is no Alt key.
    EXPECT_EQ(Hex(Type(build, {"\xc3\xac"})), Hex({CharEvent(0xEC)}));
    EXPECT_EQ(Hex(Type(build, {"\xc2\xb0"})), Hex({CharacterEvent(0x9C)}));  // the degree sign
    EXPECT_EQ(Hex(Type(build, {"\xd0\xb9"})), Hex({0x000010CA}));            // Cyrillic as ever
  }
}

TEST(KeyboardLayer, LetterKeys) {
  // Build B's Alt+letter events of the commands; the other letters give
  // what a lone Alt key gives on the console.
  const std::map<char, uint32_t> altB = {
      {'Q', 0x09082D00}, {'W', 0x09081500}, {'E', 0x09082C00}, {'R', 0x09081A00}, {'T', 0x09081100},
      {'U', 0x09082B00}, {'I', 0x0D041B9D}, {'A', 0x09081F00}, {'S', 0x09082900}, {'F', 0x09081E00},
      {'G', 0x09083000}, {'H', 0x08082300}, {'J', 0x09082E00}, {'K', 0x09081600}, {'L', 0x09081200},
      {'Z', 0x09081400}, {'X', 0x09082100}, {'C', 0x09082F00}, {'V', 0x09082200}, {'B', 0x09081900},
      {'N', 0x09082400}, {'M', 0x09082500}, {'D', 0x0A082000}, {'P', 0x0A081900}};
  std::vector<KeyCase> cases;
  std::vector<std::string> names;  // KeyCase keeps pointers
  names.reserve(26 * 3);
  for (const auto& [letter, scan] : kScan) {
    const char lower = static_cast<char>(letter + 0x20);
    const uint32_t ctrlA = scan << 8 | static_cast<uint32_t>(letter - 0x40);
    // H, I and M share their bytes with BackSpace, Tab and Enter, and are those keys in
    // every form (KeyReportsMeanWhatThePlainBytesMean).
    if (letter != 'H' && letter != 'I' && letter != 'M') {
      names.push_back("Ctrl+"s + letter);
      cases.push_back({names.back().c_str(),
                       {std::string(1, static_cast<char>(letter - 0x40))},
                       ctrlA,
                       ctrlA + 0x00040000});
    }
    names.push_back("Alt+"s + letter);
    uint32_t b = altB.count(letter) ? altB.at(letter) : 0x08080000 | scan << 8;
    cases.push_back({names.back().c_str(), {"\033"s + lower}, 0x03080000 | scan << 8, b});
    names.push_back("Esc-"s + lower);
    cases.push_back({names.back().c_str(),
                     {"\033", std::string(1, lower)},
                     0x030800FF | scan << 8,
                     0x08080000 | scan << 8});
  }
  CheckCases(cases);
  // Alt with a capital letter is the same key.
  EXPECT_EQ(Type(Build::A, {"\033X"}), (std::vector<uint32_t>{0x03082D00}));
}

TEST(KeyboardLayer, OtherTerminalFamilies) {
  CheckCases({
      // rxvt
      {"Shift+Up", {"\033[a"}, 0x00081EFF, 0x0C0330C2},
      {"Shift+Left", {"\033[d"}, 0x000820FF, 0x0C0322C7},
      {"Ctrl+Left", {"\033Od"}, 0x00082064, 0x0D0423C8},
      {"Ctrl+Down", {"\033Ob"}, 0x00083062, 0x0D0431CE},
      {"Shift+Del", {"\033[3$"}, 0x100805FF, 0x00082CBA},
      {"Shift+Home", {"\033[7$"}, 0x000801FF, 0x0C0329C0},
      {"Ctrl+PgUp", {"\033[5^"}, 0x000806FF, 0x0D0421C6},
      {"Home", {"\033[7~"}, 0x0200FF20, 0x0200FF20},
      {"End", {"\033[8~"}, 0x0200FF26, 0x0200FF26},
      {"F1", {"\033[11~"}, 0x0200FF01, 0x0200FF01},
      {"Ctrl+F1", {"\033[11^"}, 0x0008F1FF, 0x0D0418AF},
      {"Ctrl+Shift+F7", {"\033[18@"}, 0x000F8231, 0x10071FF3},
      {"Shift+F3", {"\033[25~"}, 0x0008E3FF, 0x0203FF03},   // F13
      {"Shift+F10", {"\033[34~"}, 0x0008ECFF, 0x0203FF0A},  // F20
      // Linux console and tmux
      {"F1", {"\033[[A"}, 0x0200FF01, 0x0200FF01},
      {"F5", {"\033[[E"}, 0x0200FF05, 0x0200FF05},
      {"Home", {"\033[1~"}, 0x0200FF20, 0x0200FF20},
      {"End", {"\033[4~"}, 0x0200FF26, 0x0200FF26},
      {"Centre", {"\033[G"}, 0x0200FF24, 0x0200FF24},
      // older xterm modifiers, and the keypad in application mode
      {"Shift+F1", {"\033O2P"}, 0x0008E1FF, 0x0C0331AE},
      {"Enter", {"\033OM"}, 0x00001C0D, 0x00001C0D},
      {"7", {"\033Ow"}, 0x00000837, 0x00000837},
      {"Ctrl+Q", {"\033[113;5u"}, 0x00001011, 0x00041011},
  });
}

TEST(KeyboardLayer, LinuxConsoleShiftState) {
  // Build B on the console: the modifier state comes with the read.
  struct Case {
    const char* Name;
    std::string Bytes;
    int Shift;
    uint32_t Want;
  };
  const Case cases[] = {
      {"Shift+Up", "\033[A", 1, 0x0C0330C2},
      {"Ctrl+F1", "\033[[A", 4, 0x0D0418AF},
      {"Shift+F1 sends the string of F11", "\033[23~", 1, 0x0C0331AE},
      {"Shift+F3 sends F13", "\033[25~", 1, 0x0203FF03},
      {"Shift+Enter", "\r", 1, 0x00031C0D},
      {"Ctrl+Enter", "\r", 4, 0x00041C0D},
      {"Ctrl+Q", "\x11", 4, 0x00041011},
      {"Shift+A is A", "A", 1, 0x00001E41},
      {"Shift+BackSpace is BackSpace", "\x7f", 1, 0x00000E08},
      {"Shift+Tab", "\t", 1, 0x03080F00},
      {"Alt held with a plain letter", "x", 8, 0x09082100},
      {"AltGr changes nothing", "q", 2, 0x00001071},
      {"Esc with Shift held is Esc", "\033", 1, 0x0000011B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Hex(Type(Build::B, {c.Bytes}, c.Shift)), Hex(std::vector<uint32_t>{c.Want}));
  }
}

TEST(KeyboardLayer, EscAloneAfterAPauseAndTogether) {
  struct Case {
    const char* Name;
    std::vector<std::string> Reads;
    std::vector<uint32_t> A, B;
  };
  const Case cases[] = {
      {"Esc alone, the wait runs out", {"\033"}, {0x0000011B}, {0x0000011B}},
      {"Esc then a key in a later read",
       {"\033", "ab"},
       {0x03081EFF, 0x00003062},
       {0x08081E00, 0x00003062}},
      {"Esc and a key in one read: Alt+key", {"\033a"}, {0x03081E00}, {0x09081F00}},
      {"Esc Esc in one read", {"\033\033"}, {0x0000011B}, {0x0000011B}},
      {"Esc, Esc in two reads", {"\033", "\033"}, {0x0000011B}, {0x0000011B}},
      {"Esc Esc and a letter in one read",
       {"\033\033a"},
       {0x0000011B, 0x00001E61},
       {0x0000011B, 0x00001E61}},
      {"Esc, then Up", {"\033", "\033[A"}, {0x03089800}, {0x09082000}},
      {"Esc Esc [ A in one read: Alt+Up", {"\033\033[A"}, {0x03089800}, {0x09082000}},
      {"a sequence split after Esc", {"\033", "[A"}, {0x0200FF21}, {0x0200FF21}},
      {"a sequence split in its parameters", {"\033[1;", "5A"}, {0x00081E61}, {0x0D042EC3}},
      {"Esc, then [ and the wait runs out", {"\033", "["}, {0x00081AFF}, {0x08081A00}},
      {"keys typed ahead stay apart",
       {"ab\033[Acd"},
       {0x00001E61, 0x00003062, 0x0200FF21, 0x00002E63, 0x00002064},
       {0x00001E61, 0x00003062, 0x0200FF21, 0x00002E63, 0x00002064}},
      // A sequence cut short by the wait goes out as one it does not know.
      {"ESC [ 1 ; 5 and nothing more", {"\033[1;5"}, {0x000FA73B}, {0x0B000635}},
      {"an unknown sequence", {"\033[99~x"}, {0x000F8A39, 0x00002D78}, {0x0B00297E, 0x00002D78}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Hex(Type(Build::A, c.Reads)), Hex(c.A));
    EXPECT_EQ(Hex(Type(Build::B, c.Reads)), Hex(c.B));
  }
}

TEST(KeyboardLayer, WaitsOnlyWhileAKeyMayStillBeComing) {
  KeyboardLayer layer(Build::A, true);
  layer.Feed("\033");
  EXPECT_TRUE(layer.Waiting());
  EXPECT_FALSE(layer.HasEvent());
  layer.Feed("[1;");
  EXPECT_TRUE(layer.Waiting());
  layer.Feed("2P");
  EXPECT_FALSE(layer.Waiting());
  EXPECT_EQ(Hex(keytest::FoldAll(keytest::TakeBursts(layer), Build::A)), Hex({0x0008E1FF}));
  layer.Feed("\xd0");  // the first byte of a Cyrillic letter
  EXPECT_TRUE(layer.Waiting());
  layer.Feed("\xb9");
  EXPECT_FALSE(layer.Waiting());
  EXPECT_EQ(Hex(keytest::FoldAll(keytest::TakeBursts(layer), Build::A)), Hex({0x000010CA}));
  layer.Feed("x");
  EXPECT_FALSE(layer.Waiting());
}

// The KOI8-R bytes of a UTF-8 text, by the C library.
std::string Koi8(const std::string& utf8) {
  iconv_t cd = iconv_open("KOI8-R", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8, out(utf8.size(), '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST(KeyboardLayer, Utf8CyrillicArrivesAsKoi8) {
  const std::string text = "Съешь же ещё этих мягких французских булок, ЁЖ!";
  const std::string koi = Koi8(text);
  // One read, then split into single bytes: the same characters.
  std::vector<std::string> bytes;
  for (char c : text) bytes.emplace_back(1, c);
  for (const auto& reads : {std::vector<std::string>{text}, bytes}) {
    std::vector<uint32_t> keys = Type(Build::A, reads);
    ASSERT_EQ(keys.size(), koi.size());
    for (size_t i = 0; i < koi.size(); ++i) {
      EXPECT_EQ(keys[i] & 0xFFFF00FF, static_cast<uint8_t>(koi[i])) << i;
      EXPECT_NE(keys[i] & 0xFF00, 0u) << "a letter without the scan code of its key: " << i;
    }
  }
  // Without UTF-8 the bytes pass as they are.
  EXPECT_EQ(Hex(Type(Build::A, {"\xca\xe1"}, kNoConsoleShift, false)),
            Hex({0x000010CA, 0x000021E1}));
}

// Under a Russian keyboard layout the terminal sends Alt and Esc with the
// Cyrillic letter of the key; the command is that of the Latin key there.
TEST(KeyboardLayer, AltWithCyrillicLettersIsTheLatinKeyInTheSamePlace) {
  CheckCases({
      {"Alt+Q", {"\033\xd0\xb9"}, 0x03081000, 0x09082D00},      // й
      {"Alt+L", {"\033\xd0\xb4"}, 0x03082600, 0x09081200},      // д
      {"Alt+B", {"\033\xd0\xb8"}, 0x03083000, 0x09081900},      // и
      {"Alt+C", {"\033\xd1\x81"}, 0x03082E00, 0x09082F00},      // с
      {"Alt+S", {"\033\xd1\x8b"}, 0x03081F00, 0x09082900},      // ы
      {"Alt+X", {"\033\xd0\xa7"}, 0x03082D00, 0x09082100},      // Ч, with Shift
      {"Esc-m", {"\033", "\xd1\x8c"}, 0x030832FF, 0x08083200},  // ь after a pause
      {"Alt+D", {"\033\xd0\xb2"}, 0x03082000, 0x0A082000},      // в: undo (вернуть)
      {"Alt+P", {"\033\xd0\xb7"}, 0x03081900, 0x0A081900},      // з: redo (заново)
      {"Esc-d", {"\033", "\xd0\xb2"}, 0x030820FF, 0x08082000},  // в after a pause: its macro
  });
  // Without Alt a Cyrillic letter is typed as it is.
  EXPECT_EQ(Hex(Type(Build::A, {"\xd0\xb9"})), Hex({0x000010CA}));
}

TEST(KeyboardLayer, InvalidUtf8NeverSwallowsTheFollowingKeys) {
  const std::pair<std::string, std::vector<uint32_t>> cases[] = {
      {"\xd0"
       "a",
       {0x00001E61}},  // a lead byte without its continuation
      {"\xff\xfe"
       "b",
       {0x00003062}},  // bytes that are never UTF-8
      {"\xe2\x82"
       "c",
       {0x00002E63}},  // a character cut short
      {"\xe2\x82\xac"
       "d",
       {CharEvent(0x20AC), 0x00002064}},  // the euro sign: a character KOI8-R lacks
      {"\xc0\xaf"
       "e",
       {0x00001265}},  // an overlong slash
      {"\xed\xa0\x80"
       "f",
       {0x00002166}},  // a surrogate
      {"\x80\xbf"
       "g",
       {0x00002267}},  // stray continuation bytes
      {"\033\xd0"
       "h",
       {0x00002368}},  // Alt with a broken character
      {"\xf0\x9f\x98\x80"
       "\033OP",
       {CharEvent(0x1F600), 0x0200FF01}},  // an emoji, then F1
  };
  for (const auto& [bytes, want] : cases) {
    SCOPED_TRACE(Hex(std::vector<uint32_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(Hex(Type(Build::A, {bytes})), Hex(want));
  }
  // A character still incomplete when the wait runs out is dropped.
  EXPECT_EQ(Hex(Type(Build::B, {"\xd0"})), Hex(std::vector<uint32_t>{}));
}

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    char buf[8];
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

TEST(KeyboardLayer, RandomBytesNeverCrashAndKeepTypedCharacters) {
  // Printable characters typed between other input (escape sequences, control
  // bytes, broken UTF-8, in reads cut anywhere) all arrive, in order.
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::vector<std::string> sequences = {
      "\033[A",   "\033OP",        "\033[1;5A",  "\033[15;2~",
      "\033[99~", "\033[27;5;13~", "\033[?1;2c", "\033[[B",
      "\033O2Q",  "\033[3$",       "\033Oz",     "\033[200~",
      "\033[1;5", "\033\033[B",    "\033\033x",  "\033[123456789012345678901234567890123~"};
  for (int round = 0; round < 200; ++round) {
    const Build build = round % 2 ? Build::A : Build::B;
    const bool utf8 = round % 4 < 2;
    std::string input;
    std::vector<uint32_t> typed;
    for (int t = 0; t < 40; ++t) {
      switch (pick(6)) {
        case 0:
        case 1: {
          auto c = static_cast<char>(0x20 + pick(95));
          input += c;
          typed.push_back(CharacterEvent(static_cast<uint8_t>(c)));
          break;
        }
        case 2: {
          const std::string& s = sequences[static_cast<size_t>(pick(int(sequences.size())))];
          // A cut-off sequence must not take the next character: end it.
          input += s == "\033[1;5" ? s + "\x05" : s;
          break;
        }
        case 3: {
          int c = pick(0x20);
          input += static_cast<char>(c == 0x1B ? 0x01 : c);  // Esc only in sequences
          break;
        }
        case 4:
          input += static_cast<char>(0x80 + pick(0x80));
          break;
        default: {
          // Alt with a character; Esc [ and Esc O would begin a sequence.
          auto c = static_cast<char>(0x21 + pick(94));
          input += "\033"s + (c == '[' || c == 'O' ? 'x' : c);
          break;
        }
      }
    }
    KeyboardLayer layer(build, utf8);
    for (size_t i = 0; i < input.size();) {
      size_t n = 1 + static_cast<size_t>(pick(8));
      layer.Feed(std::string_view(input).substr(i, n));
      i += n;
      if (pick(4) == 0 && layer.Waiting()) layer.Expire();  // a pause in the typing
    }
    if (layer.Waiting()) layer.Expire();
    keytest::Bursts bursts = keytest::TakeBursts(layer);
    std::vector<uint32_t> keys = keytest::FoldAll(bursts, build);
    // Every typed character is there, in order, as a plain character key.
    size_t next = 0;
    for (const auto& b : bursts)
      if (next < typed.size() && b.size() == 1 && b[0] == typed[next]) ++next;
    EXPECT_EQ(next, typed.size()) << "round " << round << " input " << Printable(input) << " keys "
                                  << Hex(keys) << " typed " << Hex(typed);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(KeyboardLayer, ArbitraryBytesGiveWholeKeyPresses) {
  // Any bytes at all, Esc included: every burst is one key press for ReadKey
  // (FoldAll checks that), and nothing stays held once the wait runs out.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const Build build = round % 2 ? Build::A : Build::B;
    KeyboardLayer layer(build, round % 3 != 0);
    layer.TakeBsAsCtrlBackSpace(round % 5 < 2);
    layer.ExpectKeyReports(round % 7 < 3);
    std::string bytes;
    for (int i = 0; i < 64; ++i) {
      unsigned r = rng() % 10;
      bytes += static_cast<char>(r == 0   ? 0x1B
                                 : r == 1 ? '['
                                 : r == 2 ? 'O'
                                 : r == 3 ? "0123456789;:u~"[rng() % 14]
                                          : rng() % 256);
    }
    for (size_t i = 0; i < bytes.size();) {
      size_t n = 1 + rng() % 6;
      layer.Feed(std::string_view(bytes).substr(i, n), rng() % 4 == 0 ? int(rng() % 16) : -1);
      i += n;
      if (rng() % 3 == 0 && layer.Waiting()) layer.Expire();
    }
    layer.Expire();
    EXPECT_FALSE(layer.Waiting());
    keytest::FoldAll(keytest::TakeBursts(layer), build);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(KeyboardLayer, TerminfoSequences) {
  for (Build build : {Build::A, Build::B}) {
    KeyboardLayer layer(build, true);
    layer.AddTerminfoKey("kf5", "\033[99~");
    layer.AddTerminfoKey("kf29", "\033ZZ");  // Ctrl+F5
    layer.AddTerminfoKey("kcuu1", "\033A");
    layer.AddTerminfoKey("kbs", "\x08");  // a single byte: decoded as a byte anyway
    EXPECT_EQ(Type(build, {"\033[99~"}, kNoConsoleShift, true, &layer),
              (std::vector<uint32_t>{0x0200FF05}));
    EXPECT_EQ(Type(build, {"\033Z", "Z"}, kNoConsoleShift, true, &layer),
              (std::vector<uint32_t>{KeyValue(build, "Ctrl+F5")}));
    EXPECT_EQ(Type(build, {"\033A"}, kNoConsoleShift, true, &layer),
              (std::vector<uint32_t>{0x0200FF21}));
    // Without the entry Esc A is Alt+A.
    EXPECT_EQ(Type(build, {"\033A"}), (std::vector<uint32_t>{KeyValue(build, "Alt+A")}));
  }
}

// The key a capability names, spelled as a key name.
std::string CapabilityName(const std::string& cap) {
  static const char* const kGroups[] = {"", "Shift+", "Ctrl+", "Ctrl+Shift+", "Alt+", "Alt+Shift+"};
  if (cap.rfind("kf", 0) == 0) {
    int n = std::atoi(cap.c_str() + 2);
    if (n < 1 || n > 63) return "";
    return std::string(kGroups[(n - 1) / 12]) + "F" + std::to_string((n - 1) % 12 + 1);
  }
  static const std::map<std::string, std::string> kPlain = {
      {"kcuu1", "Up"},      {"kcud1", "Down"}, {"kcub1", "Left"},     {"kcuf1", "Right"},
      {"khome", "Home"},    {"kend", "End"},   {"kpp", "PgUp"},       {"knp", "PgDn"},
      {"kich1", "Ins"},     {"kdch1", "Del"},  {"kcbt", "Shift+Tab"}, {"kent", "Enter"},
      {"kbs", "BackSpace"}, {"kfnd", "Home"},  {"kslt", "End"},       {"ka1", "7"},
      {"ka3", "9"},         {"kb2", "5"},      {"kc1", "1"},          {"kc3", "3"}};
  if (kPlain.count(cap)) return kPlain.at(cap);
  static const std::map<std::string, std::string> kKeys = {
      {"kUP", "Up"},   {"kDN", "Down"},  {"kLFT", "Left"}, {"kRIT", "Right"}, {"kHOM", "Home"},
      {"kEND", "End"}, {"kPRV", "PgUp"}, {"kNXT", "PgDn"}, {"kIC", "Ins"},    {"kDC", "Del"}};
  static const char* const kMods[] = {"",
                                      "",
                                      "Shift+",
                                      "Alt+",
                                      "Alt+Shift+",
                                      "Ctrl+",
                                      "Ctrl+Shift+",
                                      "Ctrl+Alt+",
                                      "Ctrl+Alt+Shift+"};
  for (const auto& [base, key] : kKeys) {
    if (cap.rfind(base, 0) != 0) continue;
    std::string rest = cap.substr(base.size());
    if (rest.empty()) return "Shift+" + key;
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') return kMods[rest[0] - '0'] + key;
  }
  return "";
}

// Loads a terminal description; false when the system has none of that name.
bool LoadTerminal(const char* name, KeyboardLayer& layer,
                  std::map<std::string, std::string>& keys) {
  int err = 0;
  if (setupterm(const_cast<char*>(name), 1, &err) != OK) return false;
  for (std::string_view capName : KeyboardLayer::TerminfoKeyCapabilities()) {
    std::string cap(capName);
    char* s = tigetstr(cap.c_str());
    if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') continue;
    layer.AddTerminfoKey(cap, s);
    keys[cap] = s;
  }
  del_curterm(cur_term);
  return true;
}

TEST(KeyboardLayer, RealTerminfoEntries) {
  for (Build build : {Build::A, Build::B}) {
    // xterm-256color: every key of its description arrives as the key it names.
    KeyboardLayer xterm(build, true);
    std::map<std::string, std::string> keys;
    ASSERT_TRUE(LoadTerminal("xterm-256color", xterm, keys)) << "no xterm-256color terminfo";
    EXPECT_GT(keys.size(), 100u);
    for (const auto& [cap, bytes] : keys) {
      std::string name = CapabilityName(cap);
      if (name.empty()) continue;
      SCOPED_TRACE(cap + " = " + name);
      std::vector<uint32_t> got = Type(build, {bytes}, kNoConsoleShift, true, &xterm);
      // Keys build A has no value for (Alt+F4, ...) are left to the fold.
      uint32_t want = KeyValue(build, name);
      if (want != kNoEvent) {
        EXPECT_EQ(Hex(got), Hex({want}));
      } else {
        EXPECT_EQ(got.size(), 1u);
      }
    }
    // vt52 sends Esc and a letter, which only its description tells from Alt+letter.
    KeyboardLayer vt52(build, false);
    keys.clear();
    if (LoadTerminal("vt52", vt52, keys)) {
      EXPECT_EQ(Type(build, {keys["kcuu1"]}, kNoConsoleShift, false, &vt52),
                (std::vector<uint32_t>{0x0200FF21}));
      EXPECT_EQ(Type(build, {keys["kf1"]}, kNoConsoleShift, false, &vt52),
                (std::vector<uint32_t>{0x0200FF01}));
    }
    // The Linux console's Shift+Tab is Esc Tab; its F13 is Shift+F3.
    KeyboardLayer console(build, true);
    keys.clear();
    if (LoadTerminal("linux", console, keys)) {
      EXPECT_EQ(Type(build, {keys["kcbt"]}, 1, true, &console),
                (std::vector<uint32_t>{0x03080F00}));
      EXPECT_EQ(Hex(Type(build, {keys["kf13"]}, kNoConsoleShift, true, &console)),
                Hex(std::vector<uint32_t>{KeyValue(build, "Shift+F3")}));
    }
  }
}

TEST(KeyboardLayer, EscDelayFromTheEnvironment) {
  unsetenv("VESKTEXT_ESCDELAY");
  unsetenv("ESCDELAY");
  const int fallback = KeyboardLayer::EscDelayMs();
  EXPECT_GE(fallback, 300);
  EXPECT_LE(fallback, 500);
  setenv("ESCDELAY", "50", 1);
  EXPECT_EQ(KeyboardLayer::EscDelayMs(), 50);
  setenv("VESKTEXT_ESCDELAY", "120", 1);
  EXPECT_EQ(KeyboardLayer::EscDelayMs(), 120);
  setenv("VESKTEXT_ESCDELAY", "soon", 1);
  EXPECT_EQ(KeyboardLayer::EscDelayMs(), 50);
  unsetenv("VESKTEXT_ESCDELAY");
  unsetenv("ESCDELAY");
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A bracketed paste is one event, its text held aside in KOI8-R; keys around
// it stay keys, whatever the text looks like and however the reads split it.
TEST(KeyboardLayer, BracketedPasteIsOneEventWithItsText) {
  const std::string text = "a\x1b[Ab\r\x1b\tЖ\xe2\x82\xac";  // Esc sequences, CR, TAB, Ж, euro
  const std::string bytes = "x\x1b[200~" + text + "\x1b[201~y";
  std::vector<std::vector<std::string>> splits = {{bytes}};
  std::vector<std::string> single;
  for (char c : bytes) single.emplace_back(1, c);
  splits.push_back(single);
  for (const auto& reads : splits) {
    for (Build build : {Build::A, Build::B}) {
      KeyboardLayer layer(build, true);
      layer.ExpectPastes(true);
      std::vector<uint32_t> keys = keytest::Type(build, reads, kNoConsoleShift, true, &layer);
      ASSERT_EQ(keys.size(), 3u);
      EXPECT_EQ(keys[0] & 0xFF, 'x');
      EXPECT_EQ(keys[1], kPasteEvent);
      EXPECT_EQ(keys[2] & 0xFF, 'y');
      LineString got;
      ASSERT_TRUE(layer.TakePaste(got));
      EXPECT_EQ(got.Str(), "a\x1b[Ab\r\x1b\t\xf6\xe2\x82\xac");
      EXPECT_FALSE(layer.TakePaste(got));
    }
  }
  // An unfinished paste waits for its end however long it takes.
  KeyboardLayer layer(Build::A, true);
  layer.ExpectPastes(true);
  layer.Feed("\x1b[200~abc\x1b[20");
  EXPECT_FALSE(layer.Waiting());
  layer.Expire();
  EXPECT_FALSE(layer.HasEvent());
  layer.Feed("1~");
  ASSERT_TRUE(layer.HasEvent());
  EXPECT_EQ(layer.Next().Event, kPasteEvent);
  LineString got;
  ASSERT_TRUE(layer.TakePaste(got));
  EXPECT_EQ(got.Str(), "abc");
}

// Found by the key-path fuzz target: a long run of digits in an SS3
// sequence overflowed the modifier number (the sanitizer build catches it).
TEST(KeyboardLayer, LongDigitRunsInSequencesAreHarmless) {
  for (Build build : {Build::A, Build::B}) {
    for (std::string seq :
         {"\033O7200000000200A", "\033O99999999999999999999A", "\033[1;99999999999999A"}) {
      SCOPED_TRACE(keytest::Hex(std::vector<uint32_t>(seq.begin(), seq.end())));
      std::vector<uint32_t> keys = keytest::Type(build, {seq + "x"});
      ASSERT_FALSE(keys.empty());
      EXPECT_EQ(keys.back() & 0xFF, uint32_t{'x'}) << "the key after it was lost";
    }
  }
}

// What a layer with mouse reports on and delivered hands out for the reads: mouse reports
// as such, anything else by its character byte (after the wait for more ran out).
struct MouseOrKey {
  std::optional<MouseReport> Mouse;
  uint32_t Key = 0;
  bool operator==(const MouseOrKey&) const = default;
};

std::vector<MouseOrKey> MouseRun(Build build, const std::vector<std::string>& reads,
                                 bool mouseOn = true) {
  KeyboardLayer layer(build, true);
  layer.ExpectMouse(mouseOn);
  layer.DeliverMouse(true);
  for (const auto& r : reads) layer.Feed(r);
  if (layer.Waiting()) layer.Expire();
  // Folded as the editor folds them: a mouse event must come out unchanged.
  MemoryConsole con;
  con.SetMouseReports(true);
  con.DeliverMouse(true);
  for (const auto& b : keytest::TakeBursts(layer)) con.PushKey(b);
  std::vector<MouseOrKey> out;
  while (con.Pending() > 0) {
    const uint32_t e = ReadKey(con, build);
    if (IsMouseEvent(e))
      out.push_back({MouseFromEvent(e), 0});
    else
      out.push_back({std::nullopt, e & 0xFF});
  }
  return out;
}

MouseReport Report(MouseAction action, MouseButton button, int column, int row,
                   std::string_view mods = "") {
  MouseReport m;
  m.Action = action;
  m.Button = button;
  m.Column = column;
  m.Row = row;
  m.Shift = mods.find('S') != std::string_view::npos;
  m.Alt = mods.find('A') != std::string_view::npos;
  m.Ctrl = mods.find('C') != std::string_view::npos;
  return m;
}

TEST(KeyboardLayer, MouseReportsBecomeMouseEvents) {
  using A = MouseAction;
  using B = MouseButton;
  struct Case {
    const char* Bytes;
    std::optional<MouseReport> Want;  // nullopt: dropped
  };
  const std::vector<Case> cases = {
      {"\033[<0;10;5M", Report(A::Press, B::Left, 10, 5)},
      {"\033[<0;10;5m", Report(A::Release, B::Left, 10, 5)},
      {"\033[<1;1;1M", Report(A::Press, B::Middle, 1, 1)},
      {"\033[<2;132;60M", Report(A::Press, B::Right, 132, 60)},
      {"\033[<32;11;5M", Report(A::Drag, B::Left, 11, 5)},
      {"\033[<40;11;5M", Report(A::Drag, B::Left, 11, 5, "A")},
      {"\033[<20;3;4M", Report(A::Press, B::Left, 3, 4, "SC")},
      {"\033[<64;3;4M", Report(A::WheelUp, B::None, 3, 4)},
      {"\033[<65;3;4M", Report(A::WheelDown, B::None, 3, 4)},
      {"\033[<73;3;4M", Report(A::WheelDown, B::None, 3, 4, "A")},
      {"\033[<0;255;255M", Report(A::Press, B::Left, 255, 255)},
      // The older form, once reports were asked for: 32 + button, 32 + column, 32 + row.
      {"\033[M +%", Report(A::Press, B::Left, 11, 5)},
      {"\033[M#+%", Report(A::Release, B::None, 11, 5)},
      {"\033[M@,%", Report(A::Drag, B::Left, 12, 5)},
      {"\033[Ma!!", Report(A::WheelDown, B::None, 1, 1)},
      // Reports the editor has no use for, and malformed ones: dropped, never typed.
      {"\033[<35;3;4M", std::nullopt},   // a move with no button held
      {"\033[<66;3;4M", std::nullopt},   // the wheel sideways
      {"\033[<128;3;4M", std::nullopt},  // button 8
      {"\033[<64;3;4m", std::nullopt},   // a wheel "release"
      {"\033[<0;0;5M", std::nullopt},
      {"\033[<0;256;5M", std::nullopt},
      {"\033[<0;10M", std::nullopt},
      {"\033[<0;10;5;7M", std::nullopt},
      {"\033[<;10;5M", std::nullopt},
      {"\033[<0;;5M", std::nullopt},
      {"\033[<0;10;5~", std::nullopt},
      {"\033[<0:1;10;5M", std::nullopt},
      {"\033[<0;1 0;5M", std::nullopt},
      {"\033[<99999999999999999999;99999999999999999999;9999999999999999M", std::nullopt},
      {"\033[<0;1111111111111111111111111111111111111111;5M", std::nullopt},
      {"\033[M\x1f!!", std::nullopt},  // an older report below its offset
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(keytest::Hex(std::vector<uint32_t>(c.Bytes, c.Bytes + strlen(c.Bytes))));
      std::vector<MouseOrKey> want;
      if (c.Want) want.push_back({c.Want, 0});
      want.push_back({std::nullopt, 'x'});
      // Whole, and split after every byte: the key after it arrives whole.
      EXPECT_EQ(MouseRun(build, {std::string(c.Bytes) + "x"}), want);
      std::vector<std::string> single;
      for (const char* p = c.Bytes; *p != '\0'; ++p) single.emplace_back(1, *p);
      single.emplace_back("x");
      EXPECT_EQ(MouseRun(build, single), want);
    }
  }
}

TEST(KeyboardLayer, MouseReportsCutShortOrNotAskedForAreDropped) {
  const MouseOrKey x{std::nullopt, 'x'};
  const MouseOrKey cr{std::nullopt, '\r'};
  for (Build build : {Build::A, Build::B}) {
    // Cut short at the end of input: the wait runs out and the rest is dropped.
    for (const char* cut : {"\033[<", "\033[<0;10", "\033[<0;10;5", "\033[M", "\033[M +"}) {
      SCOPED_TRACE(cut);
      KeyboardLayer layer(build, true);
      layer.ExpectMouse(true);
      layer.DeliverMouse(true);
      layer.Feed(cut);
      EXPECT_TRUE(layer.Waiting());
      layer.Expire();
      EXPECT_FALSE(layer.HasEvent());
      layer.Feed("x");
      const std::vector<uint32_t> keys = keytest::FoldAll(keytest::TakeBursts(layer), build);
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0] & 0xFF, uint32_t{'x'});
    }
    // An Esc just before a report stays the Esc key.
    const std::vector<MouseOrKey> escThenClick = MouseRun(build, {"\033\033[<0;10;5Mx"});
    ASSERT_EQ(escThenClick.size(), 3u);
    EXPECT_EQ(escThenClick[0].Key, 0x1Bu);
    EXPECT_TRUE(escThenClick[1].Mouse.has_value());
    // Cut short by a byte no report holds: that byte and what follows are keys again.
    EXPECT_EQ(MouseRun(build, {"\033[<0;10\rx"}), (std::vector<MouseOrKey>{cr, x}));
    // Without reports asked for, SGR reports are still never typed; the older form is then
    // no report (^[[M is an unknown sequence of its own).
    EXPECT_EQ(MouseRun(build, {"\033[<0;10;5Mx"}, false), std::vector<MouseOrKey>{x});
  }
}

TEST(KeyboardLayer, MouseMovesWaitingToBeReadAreMerged) {
  const MouseReport drag = Report(MouseAction::Drag, MouseButton::Left, 13, 5);
  EXPECT_EQ(MouseRun(Build::A, {"\033[<0;10;5M\033[<32;11;5M\033[<32;12;5M\033[<32;13;5M"
                                "\033[<0;13;5m"}),
            (std::vector<MouseOrKey>{{Report(MouseAction::Press, MouseButton::Left, 10, 5), 0},
                                     {drag, 0},
                                     {Report(MouseAction::Release, MouseButton::Left, 13, 5), 0}}));
}

TEST(KeyboardLayer, MouseEventsNobodyWantsAreDroppedNotHandedOut) {
  KeyboardLayer layer(Build::A, true);
  layer.ExpectMouse(true);
  layer.Feed("\033[<0;10;5M\033[<0;10;5mx\033[<64;1;1M");
  EXPECT_TRUE(layer.HasEvent());
  EXPECT_EQ(layer.Next().Event & 0xFF, uint32_t{'x'});
  EXPECT_FALSE(layer.HasEvent());
  // Delivered again, the next ones come.
  layer.DeliverMouse(true);
  layer.Feed("\033[<65;1;1M");
  ASSERT_TRUE(layer.HasEvent());
  EXPECT_EQ(MouseFromEvent(layer.Next().Event)->Action, MouseAction::WheelDown);
}

}  // namespace
}  // namespace vesk
