#include "base/key_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "base/charset.h"
#include "base/key_fold.h"

namespace vesk {

namespace {

// Which physical keys give the values that are not obvious from the names:
//   - build A cannot tell Alt+key from Esc followed by the key by its bytes
//     alone; the keyboard layer calls Esc and a key in the same read Alt+key
//     and a key read after a lone Esc Esc-key;
//   - "Ctrl+Shift+F7", "Ctrl+Shift+F8" (build A 0x000F8231, 0x000F8332) and
//     "Esc-F9" (0x000F8433) are values the Esc "[" fold made from the
//     sequences of older terminals; here they are the keys the names describe;
//   - WordStartCapital and WordStartSmall (build A 0x000F8938, 0x000F8A39) have
//     no key name; they are Alt+F5 and Alt+F6 as in build B, and Esc-F5 and
//     Esc-F6, which give build B's folded values 0x100710F1 and 0x100713F2;
//   - build A's Alt+H types a keyword and its Help event (0x11112300) is a
//     folded form, build B's Alt+H is Help and its keyword event (0x0D0411D7)
//     has no name: both are Alt+Shift+H, so either command has a key in either
//     build;
//   - in build B Esc, then a letter is the letter's lone Alt key (kind 8, Alt
//     in the shift byte, the letter's scan code), so key macros find the key
//     by its scan code; for Alt+H, Alt+O and Alt+Y that is the same event as
//     the one-press Alt key. Alt+D and Alt+P (undo, redo) are counted forms of
//     their own, so that Esc, then d or p stays a macro key as with the other
//     command letters;
//   - rows named "~2", "~3" are further folded forms of the same key, which
//     the commands of that key accept too.
constexpr KeyNameRow kRows[] = {
    {"Esc", 0x0000011B, 0x0000011B},
    {"BackSpace", 0x00000E08, 0x00000E08},
    {"Tab", 0x00000F09, 0x00000F09},
    {"Enter", 0x00001C0D, 0x00001C0D},
    {"Space", 0x00003920, 0x00003920},
    {"\\", 0x00002B5C, 0x00002B5C},
    {"F1", 0x0200FF01, 0x0200FF01},
    {"F2", 0x0200FF02, 0x0200FF02},
    {"F3", 0x0200FF03, 0x0200FF03},
    {"F4", 0x0200FF04, 0x0200FF04},
    {"F5", 0x0200FF05, 0x0200FF05},
    {"F6", 0x0200FF06, 0x0200FF06},
    {"F7", 0x0200FF07, 0x0200FF07},
    {"F8", 0x0200FF08, 0x0200FF08},
    {"F9", 0x0200FF09, 0x0200FF09},
    {"F10", 0x0200FF0A, 0x0200FF0A},
    {"F11", 0x0200FF0B, 0x0200FF0B},
    {"F12", 0x0200FF0C, 0x0200FF0C},
    {"Home", 0x0200FF20, 0x0200FF20},
    {"Up", 0x0200FF21, 0x0200FF21},
    {"PgUp", 0x0200FF22, 0x0200FF22},
    {"Left", 0x0200FF23, 0x0200FF23},
    {"Centre", 0x0200FF24, 0x0200FF24},
    {"Right", 0x0200FF25, 0x0200FF25},
    {"End", 0x0200FF26, 0x0200FF26},
    {"Down", 0x0200FF27, 0x0200FF27},
    {"PgDn", 0x0200FF28, 0x0200FF28},
    {"Ins", 0x0200FF29, 0x0200FF29},
    {"Del", 0x0200FF2A, 0x0200FF2A},
    // Ctrl+letter: the control character with the letter's scan code; build B adds Ctrl.
    {"Ctrl+Q", 0x00001011, 0x00041011},
    {"Ctrl+W", 0x00001117, 0x00041117},
    {"Ctrl+E", 0x00001205, 0x00041205},
    {"Ctrl+R", 0x00001312, 0x00041312},
    {"Ctrl+T", 0x00001414, 0x00041414},
    {"Ctrl+Y", 0x00001519, 0x00041519},
    {"Ctrl+U", 0x00001615, 0x00041615},
    {"Ctrl+I", 0x00001709, 0x00041709},
    {"Ctrl+O", 0x0000180F, 0x0004180F},
    {"Ctrl+P", 0x00001910, 0x00041910},
    {"Ctrl+A", 0x00001E01, 0x00041E01},
    {"Ctrl+S", 0x00001F13, 0x00041F13},
    {"Ctrl+D", 0x00002004, 0x00042004},
    {"Ctrl+F", 0x00002106, 0x00042106},
    {"Ctrl+G", 0x00002207, 0x00042207},
    {"Ctrl+H", 0x00002308, 0x00042308},
    {"Ctrl+J", 0x0000240A, 0x0004240A},
    {"Ctrl+K", 0x0000250B, 0x0004250B},
    {"Ctrl+L", 0x0000260C, 0x0004260C},
    {"Ctrl+Z", 0x00002C1A, 0x00042C1A},
    {"Ctrl+X", 0x00002D18, 0x00042D18},
    {"Ctrl+C", 0x00002E03, 0x00042E03},
    {"Ctrl+V", 0x00002F16, 0x00042F16},
    {"Ctrl+B", 0x00003002, 0x00043002},
    {"Ctrl+N", 0x0000310E, 0x0004310E},
    {"Ctrl+M", 0x0000320D, 0x0004320D},
    // Alt+letter in one press. Build B: the folded value its commands expect, or
    // what a lone Alt key gives on the console (kind 8) for letters without a command.
    {"Alt+Q", 0x03081000, 0x09082D00},
    {"Alt+W", 0x03081100, 0x09081500},
    {"Alt+E", 0x03081200, 0x09082C00},
    {"Alt+R", 0x03081300, 0x09081A00},
    {"Alt+T", 0x03081400, 0x09081100},
    {"Alt+Y", 0x03081500, 0x08081500},
    {"Alt+U", 0x03081600, 0x09082B00},
    {"Alt+I", 0x03081700, 0x0D041B9D},
    {"Alt+O", 0x03081800, 0x08081800},
    {"Alt+P", 0x03081900, 0x0A081900},
    {"Alt+A", 0x03081E00, 0x09081F00},
    {"Alt+S", 0x03081F00, 0x09082900},
    {"Alt+D", 0x03082000, 0x0A082000},
    {"Alt+F", 0x03082100, 0x09081E00},
    {"Alt+G", 0x03082200, 0x09083000},
    {"Alt+H", 0x03082300, 0x08082300},
    {"Alt+J", 0x03082400, 0x09082E00},
    {"Alt+K", 0x03082500, 0x09081600},
    {"Alt+L", 0x03082600, 0x09081200},
    {"Alt+Z", 0x03082C00, 0x09081400},
    {"Alt+X", 0x03082D00, 0x09082100},
    {"Alt+C", 0x03082E00, 0x09082F00},
    {"Alt+V", 0x03082F00, 0x09082200},
    {"Alt+B", 0x03083000, 0x09081900},
    {"Alt+N", 0x03083100, 0x09082400},
    {"Alt+M", 0x03083200, 0x09082500},
    // Esc, then a letter (key macros).
    {"Esc-q", 0x030810FF, 0x08081000},
    {"Esc-w", 0x030811FF, 0x08081100},
    {"Esc-e", 0x030812FF, 0x08081200},
    {"Esc-r", 0x030813FF, 0x08081300},
    {"Esc-t", 0x030814FF, 0x08081400},
    {"Esc-y", 0x030815FF, 0x08081500},
    {"Esc-u", 0x030816FF, 0x08081600},
    {"Esc-i", 0x030817FF, 0x08081700},
    {"Esc-o", 0x030818FF, 0x08081800},
    {"Esc-p", 0x030819FF, 0x08081900},
    {"Esc-a", 0x03081EFF, 0x08081E00},
    {"Esc-s", 0x03081FFF, 0x08081F00},
    {"Esc-d", 0x030820FF, 0x08082000},
    {"Esc-f", 0x030821FF, 0x08082100},
    {"Esc-g", 0x030822FF, 0x08082200},
    {"Esc-h", 0x030823FF, 0x08082300},
    {"Esc-j", 0x030824FF, 0x08082400},
    {"Esc-k", 0x030825FF, 0x08082500},
    {"Esc-l", 0x030826FF, 0x08082600},
    {"Esc-z", 0x03082CFF, 0x08082C00},
    {"Esc-x", 0x03082DFF, 0x08082D00},
    {"Esc-c", 0x03082EFF, 0x08082E00},
    {"Esc-v", 0x03082FFF, 0x08082F00},
    {"Esc-b", 0x030830FF, 0x08083000},
    {"Esc-n", 0x030831FF, 0x08083100},
    {"Esc-m", 0x030832FF, 0x08083200},
    {"Ctrl+\\", 0x00002B1C, 0x00042B1C},
    {"Ctrl+]", 0x00081BFF, 0x00041B1D},
    {"Ctrl+Space", 0x00000000, 0x09083900},  // the null event in build A
    {"Ctrl+Space~2", 0x000011B7, kNoEvent},  // the choice bars' second null answer
    {"Ctrl+Enter", 0x20001C0D, 0x00041C0D},
    {"Ctrl+Enter~2", 0x10081CFF, 0x030813FF},
    {"Ctrl+Enter~3", 0x20081CFF, 0x400C1ABB},
    {"Alt+Enter", 0x00081CFF, 0x08081C00},  // a folded form of Ctrl+Enter: Search next
    {"Shift+Enter", 0x10001C0D, 0x00031C0D},
    {"Enter~2", 0x30001C0D, 0x0000E00D},  // taken as Enter by the choice bars and prompts
    {"Enter~3", kNoEvent, 0x0C030CFF},
    {"Ctrl+BackSpace", 0x11110E08, 0x0D042F96},
    {"Alt+BackSpace", 0x00080EFF, 0x09080E00},
    {"Ctrl+Alt+BackSpace", 0x0000004D, 0x0D0C0E08},
    {"Alt+Ctrl+Tab", 0x00080FFF, 0x0D0C1197},
    {"Alt+Tab", 0x00080FFF, 0x0D0C1197},   // terminals send Alt+Ctrl+Tab as Alt+Tab
    {"Ctrl+Tab", 0x000804FF, 0x0D041197},  // as Ctrl+Del
    {"Shift+Tab", 0x03080F00, 0x03080F00},

    {"Shift+F1", 0x0008E1FF, 0x0C0331AE},
    {"Shift+F2", 0x0008E2FF, 0x0C0319B0},
    {"Shift+F3", 0x0008E3FF, 0x0203FF03},
    {"Shift+F4", 0x0008E4FF, 0x0203FF04},
    {"Shift+F5", 0x0008E5FF, 0x0203FF05},
    {"Shift+F6", 0x0008E6FF, 0x0203FF06},
    {"Shift+F7", 0x0008E7FF, 0x0203FF07},
    {"Shift+F8", 0x0008E8FF, 0x0203FF08},
    {"Shift+F9", 0x0008EBFF, 0x0203FF09},
    {"Shift+F10", 0x0008ECFF, 0x0203FF0A},
    {"Ctrl+F1", 0x0008F1FF, 0x0D0418AF},
    {"Ctrl+F2", 0x0008F2FF, 0x0D0410D1},
    {"Ctrl+F3", 0x0008F3FF, 0x0D0410B1},
    {"Ctrl+F4", 0x0008F4FF, 0x0D0413B2},
    {"Ctrl+F5", 0x0008F5FF, 0x0D041FB3},
    {"Ctrl+F6", 0x0008F6FF, 0x0D0414B4},
    {"Ctrl+F7", 0x0008F7FF, 0x0D0416B5},
    {"Ctrl+F8", 0x0008F8FF, 0x0204FF08},
    {"Ctrl+F9", 0x0008F9FF, 0x0D0411B7},
    {"Ctrl+F10", 0x0008FAFF, 0x0D042DB8},
    {"Ctrl+F11", 0x0008FBFF, 0x0204FF0B},
    {"Ctrl+F12", 0x0008FCFF, 0x0D0415B9},
    {"Ctrl+Shift+F1", 0x0008D1FF, 0x0207FF01},
    {"Ctrl+Shift+F2", 0x0008D2FF, 0x0207FF02},
    {"Ctrl+Shift+F3", 0x0008D3FF, 0x0207FF03},
    {"Ctrl+Shift+F4", 0x0008D4FF, 0x0207FF04},
    {"Ctrl+Shift+F5", 0x0008D5FF, 0x0207FF05},
    {"Ctrl+Shift+F6", 0x0008D6FF, 0x0207FF06},
    {"Ctrl+Shift+F7", 0x000F8231, 0x10071FF3},
    {"Ctrl+Shift+F8", 0x000F8332, 0x10072DD8},
    {"Ctrl+Shift+F7~2", 0x0008D7FF, kNoEvent},
    {"Ctrl+Shift+F8~2", 0x0008D8FF, kNoEvent},
    {"Alt+F4", kNoEvent, 0x0208FF04},
    {"Alt+F5", 0x000F8938, 0x0208FF05},
    {"Alt+F6", 0x000F8A39, 0x0208FF06},
    {"Alt+F7", kNoEvent, 0x0208FF07},
    {"Alt+F8", kNoEvent, 0x0208FF08},
    {"Alt+F9", 0x000F8433, 0x0208FF09},
    {"Alt+F10", kNoEvent, 0x0208FF0A},
    {"Esc-F5", 0x000F8938, 0x100710F1},
    {"Esc-F6", 0x000F8A39, 0x100713F2},
    {"Esc-F9", 0x000F8433, 0x100714F4},
    {"F6~2", 0x1200FF06, 0x090015F9},  // a folded F6 burst

    {"Shift+Home", 0x000801FF, 0x0C0329C0},
    {"Shift+End", 0x000802FF, 0x0C0325CB},
    {"Shift+Ins", 0x000803FF, 0x0D041BBD},
    {"Ctrl+Ins", 0x000803FF, 0x0D041BBD},
    {"Ctrl+Del", 0x000804FF, 0x0D041197},
    {"Shift+Del", 0x100805FF, 0x00082CBA},
    {"Shift+Del~2", 0x000805FF, 0x0C032BBC},
    {"Shift+PgUp", 0x000806FF, 0x0203FF22},
    {"Ctrl+PgUp", 0x000806FF, 0x0D0421C6},
    {"Shift+PgDn", 0x000807FF, 0x0203FF28},
    {"Ctrl+PgDn", 0x000807FF, 0x0D0419D0},
    {"Ctrl+Home", 0x000808FF, 0x0D041EC1},
    {"Ctrl+End", 0x000809FF, 0x0D0426CC},
    {"Shift+Up", 0x00081EFF, 0x0C0330C2},
    {"Shift+Down", 0x000830FF, 0x0C0332CD},
    {"Shift+Right", 0x00082EFF, 0x0C0317C9},
    {"Shift+Left", 0x000820FF, 0x0C0322C7},
    {"Ctrl+Up", 0x00081E61, 0x0D042EC3},
    {"Ctrl+Down", 0x00083062, 0x0D0431CE},
    {"Ctrl+Right", 0x00082E63, 0x0D0424CA},
    {"Ctrl+Left", 0x00082064, 0x0D0423C8},
    {"Alt+<", 0x00082064, 0x0D0423C8},  // the menus' name of Ctrl+Left
    {"Alt+>", 0x00082E63, 0x0D0424CA},  // and of Ctrl+Right
    {"Alt+Up", 0x03089800, 0x09082000},
    {"Alt+Down", 0x0308A000, 0x09081800},
    {"Alt+Left", 0x03089B00, 0x1200FF26},
    {"Alt+Right", 0x03089D00, 0x22000231},
    {"Alt+Shift+Up", 0x000F9E61, 0x0B0B9800},
    {"Alt+Shift+Down", 0x000FB062, 0x0B0BA000},
    {"Ctrl+Shift+Up", 0x11181EFF, 0x03078D00},
    {"Ctrl+Shift+Down", 0x111830FF, 0x03079100},
    {"Ctrl+Shift+Left", 0x00009B00, 0x03077300},
    {"Ctrl+Shift+Right", 0x00009D00, 0x03077400},
    {"Alt+Ins", 0x0308A200, 0x0808A200},
    {"Alt+Del", 0x0308A300, 0x0808A300},

    {"Alt+1", 0x03087800, 0x08087800},
    {"Alt+2", 0x03087900, 0x08087900},
    {"Alt+3", 0x03087A00, 0x08087A00},
    {"Alt+4", 0x03087B00, 0x08087B00},
    {"Alt+5", 0x03087C00, 0x08087C00},
    {"Alt+6", 0x03087D00, 0x08087D00},
    {"Alt+7", 0x03087E00, 0x08087E00},
    {"Alt+8", 0x03087F00, 0x08087F00},
    {"Alt+9", 0x03088000, 0x08088000},
    {"Alt+0", 0x03088100, 0x08088100},
    {"Alt+-", 0x03088200, 0x08088200},
    {"Alt+=", 0x03088300, 0x08088300},
    {"Alt+/", 0x000835FF, 0x09083500},
    {"Alt+?", 0x000835FF, 0x09083500},  // the menus' name of Alt+/
    {"Alt+Space", 0x000839FF, 0x0D0426AC},
    {"Alt+[", 0x03081AFF, 0x0D04299E},
    {"Alt+Shift+H", 0x11112300, 0x0D0411D7},
    {"Ctrl+Shift+F", 0x000821FF, 0x00072106},
    {"Esc-M", 0x0008324D, 0x0C0329BE},
    {"Esc-=", 0x00080DFF, kNoEvent},
    {"Esc-blank", 0x030839FF, 0x08083900},
};

constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// PC scan codes of the printable ASCII characters (US layout), from 0x20.
constexpr uint8_t kPrintableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29};

// The Russian layout: the small Cyrillic letters with the scan code of their key.
constexpr std::pair<char32_t, uint8_t> kCyrillicKeys[] = {
    {0x0439, 0x10}, {0x0446, 0x11}, {0x0443, 0x12}, {0x043A, 0x13}, {0x0435, 0x14}, {0x043D, 0x15},
    {0x0433, 0x16}, {0x0448, 0x17}, {0x0449, 0x18}, {0x0437, 0x19}, {0x0445, 0x1A}, {0x044A, 0x1B},
    {0x0444, 0x1E}, {0x044B, 0x1F}, {0x0432, 0x20}, {0x0430, 0x21}, {0x043F, 0x22}, {0x0440, 0x23},
    {0x043E, 0x24}, {0x043B, 0x25}, {0x0434, 0x26}, {0x0436, 0x27}, {0x044D, 0x28}, {0x0451, 0x29},
    {0x044F, 0x2C}, {0x0447, 0x2D}, {0x0441, 0x2E}, {0x043C, 0x2F}, {0x0438, 0x30}, {0x0442, 0x31},
    {0x044C, 0x32}, {0x0431, 0x33}, {0x044E, 0x34}};

std::array<uint8_t, 256> MakeScanTable() {
  std::array<uint8_t, 256> scan{};
  for (int c = 1; c <= 0x1A; ++c) scan[c] = kLetterScan[c - 1];
  scan[0x08] = 0x0E;  // BackSpace
  scan[0x09] = 0x0F;  // Tab
  scan[0x0D] = 0x1C;  // Enter
  scan[0x1B] = 0x01;  // Esc
  scan[0x1C] = 0x2B;  // Ctrl+"\"
  scan[0x1D] = 0x1B;  // Ctrl+"]"
  scan[0x1E] = 0x07;  // Ctrl+"^"
  scan[0x1F] = 0x0C;  // Ctrl+"_"
  for (int c = 0x20; c < 0x7F; ++c) scan[c] = kPrintableScan[c - 0x20];
  scan[0x7F] = 0x0E;
  for (const auto& [small, key] : kCyrillicKeys) {
    // Capitals lie 0x20 below the small letters, Yo at 0x0401.
    char32_t capital = small == 0x0451 ? 0x0401 : small - 0x20;
    for (char32_t cp : {small, capital}) {
      int b = Koi8FromUnicode(cp);
      if (b >= 0x80) scan[static_cast<size_t>(b)] = key;
    }
  }
  return scan;
}

uint8_t ScanOf(uint8_t c) {
  static const std::array<uint8_t, 256> scan = MakeScanTable();
  return scan[c];
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsPrintable(int c) { return c >= 0x20 && c < 0x100 && c != 0x7F; }
int Lower(int c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }

// The scan code of a key with Alt where the PC keyboard gives it one of its
// own (the digits, "-" and "="); otherwise the key's scan code.
uint8_t AltScan(int c) {
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x78 + (c - '1'));
  if (c == '0') return 0x81;
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return ScanOf(static_cast<uint8_t>(c));
}

uint32_t ShiftByte(int mods) {
  return ((mods & kModShift) ? 3u : 0u) | ((mods & kModCtrl) ? 4u : 0u) |
         ((mods & kModAlt) ? 8u : 0u);
}

// Letters with Ctrl or Alt name their key, Shift coming from the capital;
// Shift is part of any other printable character already.
KeyCombo Normalize(KeyCombo k) {
  if (k.Key < 0x100) {
    if ((k.Mods & (kModCtrl | kModAlt)) && IsLetter(k.Key)) {
      if (k.Key < 'a') k.Mods |= kModShift;
      k.Key = Lower(k.Key);
    } else if (IsPrintable(k.Key)) {
      k.Mods &= ~kModShift;
    }
  }
  return k;
}

uint64_t LookupKey(const KeyCombo& k) {
  return (static_cast<uint64_t>(k.Variant) << 40) | (static_cast<uint64_t>(k.AfterEsc) << 32) |
         (static_cast<uint64_t>(k.Mods) << 16) | static_cast<uint64_t>(k.Key);
}

// The rows by their parsed names, for lookups without building strings.
const std::vector<std::pair<uint64_t, const KeyNameRow*>>& RowIndex() {
  static const auto index = [] {
    std::vector<std::pair<uint64_t, const KeyNameRow*>> rows;
    for (const KeyNameRow& row : kRows) {
      KeyCombo k;
      if (ParseKeyName(row.Name, k)) rows.emplace_back(LookupKey(Normalize(k)), &row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
  }();
  return index;
}

const KeyNameRow* FindRow(const KeyCombo& normalized) {
  const auto& index = RowIndex();
  uint64_t key = LookupKey(normalized);
  auto it = std::lower_bound(index.begin(), index.end(), key,
                             [](const auto& entry, uint64_t k) { return entry.first < k; });
  return it != index.end() && it->first == key ? it->second : nullptr;
}

uint32_t Column(Build build, const KeyNameRow& row) { return build == Build::A ? row.A : row.B; }

// Esc, then a character without a row of its own.
uint32_t EscCharacter(Build build, int c) {
  if (build == Build::B) return 0x08080000 | (static_cast<uint32_t>(AltScan(c)) << 8);
  uint32_t typed = CharacterEvent(static_cast<uint8_t>(c));
  if (c >= 'a' && c <= 'z') return 0x030800FF | (typed & 0xFF00);
  // As Esc-M: the character itself with Alt.
  if (c >= 'A' && c <= 'Z') return typed | 0x00080000;
  if ((c >= '0' && c <= '9') || c == '-' || c == '=')
    return 0x030800FF | (static_cast<uint32_t>(AltScan(c)) << 8);
  return (typed & 0xFF00) | 0x000800FF;
}

// The character and scan code of a character key with its modifiers.
uint32_t CharacterKeyCode(const KeyCombo& k) {
  switch (k.Key) {
    case kKeyEsc:
      return 0x011B;
    case kKeyBackSpace:
      return 0x0E08;
    case kKeyTab:
      return 0x0F09;
    case kKeyEnter:
      return 0x1C0D;
    default:
      break;
  }
  uint32_t c = static_cast<uint32_t>(k.Key & 0xFF);
  uint32_t scan = ScanOf(static_cast<uint8_t>(c));
  if ((k.Mods & kModCtrl) && (IsLetter(k.Key) || (c >= '@' && c <= '_') || c == ' ')) c &= 0x1F;
  return (scan << 8) | c;
}

// The event of a key without a row, by the rules of the build.
uint32_t UnnamedKeyValue(Build build, const KeyCombo& k, bool afterEsc) {
  uint32_t shift = ShiftByte(k.Mods);
  if (IsFunctionKey(k.Key)) {
    // Build B's console reports such keys in the function-key numbering with
    // the shift state, as build A does for a key after Esc; build A hands any
    // other over as a sequence it does not know.
    if (build == Build::B || afterEsc)
      return 0x0200FF00 | (shift << 16) | static_cast<uint32_t>(k.Key & 0xFF);
    return kNoEvent;
  }
  uint32_t code = CharacterKeyCode(k);
  if (k.Mods & kModAlt) {
    if (build == Build::B) {
      // A scan-code-only key with Alt, counted by the fold: kind = shift state.
      uint32_t scan = k.Key < 0x100 ? AltScan(k.Key) : (code >> 8);
      return (shift << 24) | (shift << 16) | (scan << 8);
    }
    if (afterEsc) return code | (shift << 16);
    return (code & 0xFF00) | (shift << 16) | 0xFF;
  }
  // Shift alone changes nothing of a key that has no shifted form of its own.
  if (build == Build::A || !(k.Mods & kModCtrl)) return code;
  return code | (shift << 16);
}

struct BaseName {
  std::string_view Name;
  int Key;
};

constexpr BaseName kBaseNames[] = {
    {"Esc", kKeyEsc},
    {"BackSpace", kKeyBackSpace},
    {"BkSpace", kKeyBackSpace},
    {"Tab", kKeyTab},
    {"Enter", kKeyEnter},
    {"Space", ' '},
    {"blank", ' '},
    {"Home", kKeyHome},
    {"Up", kKeyUp},
    {"PgUp", kKeyPgUp},
    {"Left", kKeyLeft},
    {"Centre", kKeyCentre},
    {"Right", kKeyRight},
    {"End", kKeyEnd},
    {"Down", kKeyDown},
    {"PgDn", kKeyPgDn},
    {"Ins", kKeyIns},
    {"Del", kKeyDel},
};

}  // namespace

bool RawEventFor(Build build, uint32_t value, uint32_t& raw) {
  if (value == kNoEvent) return false;
  // The value itself, or for a kind-3 key the event without the shift state
  // that the kind-3 fold sets.
  uint32_t candidates[2] = {value, value & 0xFF00FFFF};
  for (int i = 0; i < ((value >> 24) == 3 ? 2 : 1); ++i) {
    if (FoldBurst(std::span<const uint32_t>(&candidates[i], 1), build) == value) {
      raw = candidates[i];
      return true;
    }
  }
  return false;
}

std::span<const KeyNameRow> KeyNameTable() { return kRows; }

uint32_t CharacterEvent(uint8_t c) {
  if (c == 0) return 0;  // Ctrl+Space: the null event
  return (static_cast<uint32_t>(ScanOf(c)) << 8) | c;
}

bool ParseKeyName(std::string_view name, KeyCombo& out) {
  KeyCombo k;
  if (name.size() > 2 && name[name.size() - 2] == '~' && name.back() >= '2' && name.back() <= '9') {
    k.Variant = name.back() - '0';
    name.remove_suffix(2);
  }
  if (name.size() > 4 && name.substr(0, 4) == "Esc-") {
    k.AfterEsc = true;
    name.remove_prefix(4);
  }
  for (;;) {
    auto take = [&](std::string_view prefix, int mod) {
      if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
      k.Mods |= mod;
      name.remove_prefix(prefix.size());
      return true;
    };
    // "^" and "^+" are the menus' short spellings of "Ctrl+".
    if (!take("Ctrl+", kModCtrl) && !take("Alt+", kModAlt) && !take("Shift+", kModShift) &&
        !take("^+", kModCtrl) && !take("^", kModCtrl))
      break;
  }
  if (name.size() == 1) {
    k.Key = static_cast<uint8_t>(name[0]);
    if ((k.Mods & (kModCtrl | kModAlt)) && IsLetter(k.Key)) k.Key = Lower(k.Key);
  } else if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' &&
             name[1] <= '9') {
    int n = name[1] - '0';
    if (name.size() == 3) {
      if (name[2] < '0' || name[2] > '9') return false;
      n = n * 10 + (name[2] - '0');
    }
    if (n > 12) return false;
    k.Key = kKeyF1 + n - 1;
  } else {
    auto it = std::find_if(std::begin(kBaseNames), std::end(kBaseNames),
                           [&](const BaseName& b) { return b.Name == name; });
    if (it == std::end(kBaseNames)) return false;
    k.Key = it->Key;
  }
  out = k;
  return true;
}

KeyCombo KeyForByte(uint8_t b) {
  KeyCombo k;
  switch (b) {
    case 0x00:
      k.Key = ' ';
      k.Mods = kModCtrl;
      break;
    case 0x08:
    case 0x7F:
      k.Key = kKeyBackSpace;
      break;
    case 0x09:
      k.Key = kKeyTab;
      break;
    case 0x0D:
      k.Key = kKeyEnter;
      break;
    case 0x1B:
      k.Key = kKeyEsc;
      break;
    case 0x1C:
      k.Key = '\\';
      k.Mods = kModCtrl;
      break;
    case 0x1D:
      k.Key = ']';
      k.Mods = kModCtrl;
      break;
    case 0x1E:
      k.Key = '^';
      k.Mods = kModCtrl;
      break;
    case 0x1F:
      k.Key = '_';
      k.Mods = kModCtrl;
      break;
    default:
      if (b < 0x20) {
        k.Key = 'a' + b - 1;
        k.Mods = kModCtrl;
      } else {
        k.Key = b;
      }
  }
  return k;
}

uint32_t KeyPressValue(Build build, const KeyCombo& key) {
  KeyCombo k = Normalize(key);
  if (k.Key == kKeyEsc && k.Variant == 0) return 0x0000011B;  // Esc is Esc, held keys or not
  if (k.Variant != 0) {
    const KeyNameRow* row = FindRow(k);
    return row != nullptr ? Column(build, *row) : kNoEvent;
  }
  bool afterEsc = k.AfterEsc;
  if (afterEsc) {
    if (const KeyNameRow* row = FindRow(k); row != nullptr && Column(build, *row) != kNoEvent)
      return Column(build, *row);
    if (k.Key < 0x100 && k.Mods == 0 && IsPrintable(k.Key)) return EscCharacter(build, k.Key);
    // Any other key after Esc is that key with Alt.
    k.AfterEsc = false;
    k.Mods |= kModAlt;
  }
  if (const KeyNameRow* row = FindRow(k)) {
    if (Column(build, *row) != kNoEvent) return Column(build, *row);
  } else if (k.Key < 0x100 && (k.Mods & kModShift) && IsLetter(k.Key)) {
    // Alt+Shift+X is Alt+X unless it has a row of its own.
    KeyCombo unshifted = k;
    unshifted.Mods &= ~kModShift;
    if (const KeyNameRow* r = FindRow(unshifted); r != nullptr && Column(build, *r) != kNoEvent)
      return Column(build, *r);
  }
  return UnnamedKeyValue(build, k, afterEsc);
}

std::string_view XtermSequenceText(const KeyCombo& key, char (&buffer)[16]) {
  if (!IsFunctionKey(key.Key)) return {};
  int m = 1 + ((key.Mods & kModShift) ? 1 : 0) + ((key.Mods & kModAlt) ? 2 : 0) +
          ((key.Mods & kModCtrl) ? 4 : 0);
  int n = 0;
  char final = '~';
  if (key.Key >= kKeyF1 && key.Key < kKeyF1 + 4) {
    n = 1;
    final = static_cast<char>('P' + (key.Key - kKeyF1));
  } else if (key.Key >= kKeyF1 + 4 && key.Key < kKeyF1 + 12) {
    static constexpr int kNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24};
    n = kNumbers[key.Key - kKeyF1 - 4];
  } else {
    switch (key.Key) {
      case kKeyHome:
        n = 1;
        final = 'H';
        break;
      case kKeyUp:
        n = 1;
        final = 'A';
        break;
      case kKeyDown:
        n = 1;
        final = 'B';
        break;
      case kKeyRight:
        n = 1;
        final = 'C';
        break;
      case kKeyLeft:
        n = 1;
        final = 'D';
        break;
      case kKeyCentre:
        n = 1;
        final = 'E';
        break;
      case kKeyEnd:
        n = 1;
        final = 'F';
        break;
      case kKeyIns:
        n = 2;
        break;
      case kKeyDel:
        n = 3;
        break;
      case kKeyPgUp:
        n = 5;
        break;
      case kKeyPgDn:
        n = 6;
        break;
      default:
        return {};
    }
  }
  int len = std::snprintf(buffer, sizeof buffer, "%d;%d%c", n, m, final);
  return std::string_view(buffer, static_cast<size_t>(len));
}

void AppendUnknownSequence(Build build, std::string_view seq, std::vector<uint32_t>& out) {
  if (seq.empty()) {
    out.push_back(0x0000011B);
    return;
  }
  auto first = static_cast<uint8_t>(seq[0]);
  if (build == Build::A && first == '[' && seq.size() > 1) {
    // Esc and "[" apart, for the Esc "[" fold; it needs at least one more event.
    out.push_back(0x0000011B);
    out.push_back(0x00001A5B);
  } else {
    out.push_back(0x03080000 | (static_cast<uint32_t>(AltScan(first)) << 8));
  }
  for (size_t i = 1; i < seq.size(); ++i)
    out.push_back(CharacterEvent(static_cast<uint8_t>(seq[i])));
}

std::vector<uint32_t> RawBurstFor(Build build, uint32_t value) {
  if (value == kNoEvent) return {};
  uint32_t raw = 0;
  if (RawEventFor(build, value, raw)) return {raw};
  // A counting fold: a first event with a counting shift state, then as many
  // events as the kind byte needs, the last one carrying bytes 0-2.
  const uint32_t kind = value >> 24;
  const uint32_t rest = value & 0x00FFFFFF;
  for (uint32_t n = 1; n < 256; ++n) {
    uint32_t shift = (kind - n) & 0xFF;
    for (uint32_t firstKind : {0u, 3u}) {
      std::vector<uint32_t> burst(n + 1, rest);
      burst[0] = (firstKind << 24) | (shift << 16);
      size_t used = 0;
      if (FoldBurst(burst, build, &used) == value && used == burst.size()) return burst;
    }
  }
  return {};
}

std::vector<uint32_t> RawBurstForName(Build build, std::string_view name) {
  KeyCombo k;
  if (name.size() == 1) {
    auto c = static_cast<uint8_t>(name[0]);
    if (IsPrintable(c)) return {CharacterEvent(c)};
    k = KeyForByte(c);
  } else if (!ParseKeyName(name, k)) {
    return {};
  }
  if (const KeyNameRow* row = FindRow(Normalize(k))) return RawBurstFor(build, Column(build, *row));
  if (k.Variant != 0) return {};
  uint32_t value = KeyPressValue(build, k);
  if (value != kNoEvent) return RawBurstFor(build, value);
  char buffer[16];
  std::string text = "[" + std::string(XtermSequenceText(k, buffer));
  std::vector<uint32_t> burst;
  AppendUnknownSequence(build, text, burst);
  return burst;
}

uint32_t BoundKeyValue(Build build, std::string_view key, std::string_view keyInB) {
  const std::string_view name = BoundKey(build, key, keyInB);
  return name == kNoKey ? kNoEvent : KeyValue(build, name);
}

NamedKeys::NamedKeys(std::initializer_list<std::string_view> a,
                     std::initializer_list<std::string_view> b) {
  for (std::string_view name : a) a_.push_back(KeyValue(Build::A, name));
  for (std::string_view name : b) b_.push_back(KeyValue(Build::B, name));
}

bool NamedKeys::Has(Build build, uint32_t event) const {
  const std::vector<uint32_t>& events = build == Build::A ? a_ : b_;
  return event != kNoEvent && std::find(events.begin(), events.end(), event) != events.end();
}

uint32_t KeyValue(Build build, std::string_view name) {
  std::vector<uint32_t> burst = RawBurstForName(build, name);
  if (burst.empty()) return kNoEvent;
  return FoldBurst(burst, build);
}

}  // namespace vesk
