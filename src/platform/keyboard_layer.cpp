#include "platform/keyboard_layer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "base/characters.h"
#include "base/charset.h"
#include "base/key_fold.h"
#include "base/utf8.h"

// Sequences known without terminfo (Esc written as ^[):
//   xterm, VTE, tmux  ^[[A..D ^[OA..D ^[[H ^[[F ^[OH ^[OF ^[[E  arrows, Home, End, keypad 5
//                     ^[OP..S F1..F4, ^[[n~ (2 Ins 3 Del 5 PgUp 6 PgDn 15..24 F5..F12),
//                     with modifiers ^[[1;mA, ^[[1;mP, ^[[n;m~, the older ^[O2P; ^[[Z
//                     Shift+Tab; ^[[27;m;c~ and ^[[c;mu (keys with modifiers that
//                     plain bytes cannot tell apart: Ctrl+Enter, Ctrl+Tab, ...: xterm's
//                     modifyOtherKeys and kitty's keyboard protocol, whose keypad keys
//                     have codes of their own, 57399..57427);
//                     ^[Op..y ^[Oj..o ^[OM ^[OX the keypad in application mode
//   rxvt              ^[[a..d Shift+arrows, ^[Oa..d Ctrl+arrows, ^[[n$ ^[[n^ ^[[n@
//                     Shift, Ctrl, Ctrl+Shift; ^[[7~ ^[[8~ Home, End; ^[[11~..14~ F1..F4
//   Linux console     ^[[[A..E F1..F5, ^[[1~ ^[[4~ Home, End, ^[[G keypad 5
// ^[[25~..^[[34~ are F13..F20, which the PC keyboard types as Shift+F3..F10.
// The modifier parameter m is 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta = Alt).
// A key given by its character code is handed over as the bytes the terminal sends for it
// without those protocols would be read (Ctrl+I is Tab, Ctrl+[ a lone Esc, Ctrl+1 the digit):
// switching them on changes only the keys that plain bytes cannot tell apart.
// Mouse reports, once the session asked for them: ^[[<b;x;yM (a press or a move) and
// ^[[<b;x;ym (a release) of xterm's SGR form, and ^[[M with three bytes (32 + b, x, y) of the
// older form a terminal without the SGR form sends. b is the button (0 left, 1 middle, 2
// right, 3 none) + 4 Shift + 8 Alt + 16 Ctrl + 32 a move + 64 the wheel (64 up, 65 down). A
// report that cannot be read is dropped whole: it is never typed.
// On a UTF-8 terminal whose Alt sets the eighth bit (xterm's and mlterm's default), Ctrl+Alt
// keys arrive as the C1 controls U+0080..U+009F, which nobody types as text: they are Alt
// with the control byte. Alt with a printable key gives U+00A0..U+00FF there, the same
// bytes as typed letters such as é and ü; those stay characters (the session asks the
// terminal to send Esc-prefixed Alt keys instead).

namespace vesk {

namespace {

constexpr char kEscByte = '\x1b';
// A sequence still without its final byte after this many bytes is garbage.
constexpr size_t kMaxSequence = 32;
// Without ESCDELAY: long enough to press Esc and then a letter without haste
// (Esc-key is a command prefix here), short enough that Esc alone feels prompt.
constexpr int kDefaultEscDelayMs = 400;

// LoneEsc: a sequence that stands for the Esc key pressed alone, which waits for a
// following key like the Esc byte.
// Mouse: a mouse report, whose event (0 when it is to be dropped) is in Mouse.
enum class SeqKind { Key, Unknown, Incomplete, NotSequence, Ignore, LoneEsc, Mouse };

struct Seq {
  SeqKind Kind;
  size_t Length = 0;
  KeyCombo Key{};
  uint32_t Mouse = 0;
  // An SGR mouse report grew too long to be one: the rest of it, up to its final byte,
  // is to be dropped as it comes.
  bool DropRest = false;
};

// The event of a mouse report from its button byte b (as the SGR form numbers it), its cell
// and, for the SGR form, whether it ends with "m" (a release); 0 for a report the editor has
// no use for (another button, a move without a button, a wheel sideways, a cell past 255).
uint32_t MouseReportEvent(long b, long x, long y, bool release) {
  if (b < 0 || b > 255) return 0;
  MouseReport m;
  m.Shift = (b & 4) != 0;
  m.Alt = (b & 8) != 0;
  m.Ctrl = (b & 16) != 0;
  m.Column = static_cast<int>(std::min(x, 1000L));
  m.Row = static_cast<int>(std::min(y, 1000L));
  const long button = b & 3;
  if (b & 128) return 0;  // buttons 8 and up
  if (b & 64) {
    if (release || (b & 32) || button > 1) return 0;
    m.Action = button == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    m.Button = MouseButton::None;
  } else if (b & 32) {
    if (button == 3 || release) return 0;
    m.Action = MouseAction::Drag;
    m.Button = static_cast<MouseButton>(button);
  } else if (release || button == 3) {
    // The older form tells a release by button 3, without saying which button.
    m.Action = MouseAction::Release;
    m.Button = button == 3 ? MouseButton::None : static_cast<MouseButton>(button);
  } else {
    m.Action = MouseAction::Press;
    m.Button = static_cast<MouseButton>(button);
  }
  return MouseEvent(m).value_or(0);
}

// The parameters of an SGR mouse report (after "<"): exactly three numbers.
uint32_t SgrMouse(std::string_view params, bool release) {
  long v[3] = {-1, -1, -1};
  int n = 0;
  for (char c : params) {
    if (c == ';') {
      if (v[n] < 0 || ++n > 2) return 0;
    } else if (c >= '0' && c <= '9') {
      v[n] = std::min((v[n] < 0 ? 0 : v[n]) * 10 + (c - '0'), 100000L);
    } else {
      return 0;
    }
  }
  if (n != 2 || v[2] < 0) return 0;
  return MouseReportEvent(v[0], v[1], v[2], release);
}

Seq KeySeq(size_t length, int key, int mods = 0) {
  KeyCombo k;
  k.Key = key;
  k.Mods = mods;
  return {SeqKind::Key, length, k};
}

int ModsFromParam(int m) {
  if (m < 2) return 0;
  int bits = m - 1;
  int mods = 0;
  if (bits & 1) mods |= kModShift;
  // Meta (xterm's 8, kitty's 32) counts as Alt; kitty's lock bits (64, 128) are no keys.
  if (bits & (2 | 8 | 32)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

// The byte a terminal sends for Ctrl with an ASCII key where that is a control byte other
// than the key's own Ctrl+letter (xterm's table, which the others follow); -1 elsewhere.
int LegacyControlByte(long code) {
  switch (code) {
    case ' ':
    case '@':
    case '2':
    case '`':
      return 0x00;
    case 'h':
    case 'H':
      return 0x08;
    case 'i':
    case 'I':
      return 0x09;
    case 'm':
    case 'M':
      return 0x0D;
    case '[':
    case '3':
      return 0x1B;
    case '\\':
    case '4':
      return 0x1C;
    case ']':
    case '5':
      return 0x1D;
    case '^':
    case '6':
    case '~':
      return 0x1E;
    case '_':
    case '7':
    case '/':
      return 0x1F;
    case '8':
    case '?':
      return 0x7F;
    default:
      return -1;
  }
}

// kitty's keypad keys, which its protocol reports with codes of their own.
bool KeypadKey(long code, KeyCombo& k) {
  static constexpr int kKeypad[] = {'0',      '1',       '2',     '3',       '4',       '5',
                                    '6',      '7',       '8',     '9',       '.',       '/',
                                    '*',      '-',       '+',     kKeyEnter, '=',       ',',
                                    kKeyLeft, kKeyRight, kKeyUp,  kKeyDown,  kKeyPgUp,  kKeyPgDn,
                                    kKeyHome, kKeyEnd,   kKeyIns, kKeyDel,   kKeyCentre};
  constexpr long kFirst = 57399;
  if (code < kFirst || code >= kFirst + static_cast<long>(std::size(kKeypad))) return false;
  k.Key = kKeypad[code - kFirst];
  return true;
}

// A key given by its character code (modifyOtherKeys and CSI u forms); shifted is the
// character of the key with Shift where the terminal tells it (kitty), else -1.
Seq CodeSeq(size_t length, long code, long shifted, int mods) {
  KeyCombo k;
  k.Mods = mods;
  if (KeypadKey(code, k)) return {SeqKind::Key, length, k};
  // kitty's other keys of their own (F13 and up, media, lock and modifier keys).
  if (code >= 0xE000 && code <= 0xF8FF) return {SeqKind::Ignore, length};
  if ((mods & kModShift) && shifted >= 0x20 && shifted <= 0x10FFFF) code = shifted;
  if ((mods & kModCtrl) && code != 8 && code != 9 && code != 13 && code != 27 && code < 0x7F) {
    const int b = LegacyControlByte(code);
    if (b == 0x1B && !(mods & kModAlt)) return {SeqKind::LoneEsc, length};
    if (b >= 0) {
      k = KeyForByte(static_cast<uint8_t>(b));
      k.Mods |= mods & kModAlt;
      return {SeqKind::Key, length, k};
    }
    // Ctrl with another character that is no letter sends the character alone.
    if (!((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'))) mods &= ~kModCtrl;
    k.Mods = mods;
  }
  switch (code) {
    case 8:
    case 127:
      k.Key = kKeyBackSpace;
      break;
    case 9:
      k.Key = kKeyTab;
      break;
    case 13:
      k.Key = kKeyEnter;
      break;
    case 27:
      if (!(mods & (kModAlt | kModCtrl))) return {SeqKind::LoneEsc, length};
      k.Key = kKeyEsc;
      break;
    default:
      if (code < 0 || code > 0x10FFFF) return {SeqKind::Unknown, length};
      if (code < 0x20) {
        k = KeyForByte(static_cast<uint8_t>(code));
        k.Mods |= mods;
      } else if (code < 0x7F) {
        k.Key = static_cast<int>(code);
        if ((mods & kModShift) && code >= 'a' && code <= 'z') k.Key -= 0x20;
      } else {
        int b = Koi8FromUnicode(static_cast<char32_t>(code));
        if (b < 0x80)
          k.Char = static_cast<char32_t>(code);  // a character KOI8-R lacks
        else
          k.Key = b;
      }
  }
  return {SeqKind::Key, length, k};
}

// Keys of the VT220 numbering (^[[n~); extra receives the Shift of F13..F20.
int Vt220Key(int n, int& extra, bool consoleShifted) {
  extra = 0;
  switch (n) {
    case 1:
    case 7:
      return kKeyHome;
    case 2:
      return kKeyIns;
    case 3:
      return kKeyDel;
    case 4:
    case 8:
      return kKeyEnd;
    case 5:
      return kKeyPgUp;
    case 6:
      return kKeyPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kKeyF1 + n - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kKeyF1 + 5 + n - 17;
    // The Linux console sends the strings of F11 and F12 for Shift+F1, Shift+F2.
    case 23:
      return consoleShifted ? kKeyF1 : kKeyF1 + 10;
    case 24:
      return consoleShifted ? kKeyF1 + 1 : kKeyF1 + 11;
    case 25:
    case 26:
      extra = kModShift;
      return kKeyF1 + 2 + n - 25;
    case 28:
    case 29:
      extra = kModShift;
      return kKeyF1 + 4 + n - 28;
    case 31:
    case 32:
    case 33:
    case 34:
      extra = kModShift;
      return kKeyF1 + 6 + n - 31;
    default:
      return 0;
  }
}

// keyReports: kitty's keyboard protocol was asked for, which sends F1..F4 as ^[[P..^[[S.
Seq InterpretCsi(std::string_view params, char final, size_t length, bool consoleShifted,
                 bool keyReports) {
  const Seq unknown{SeqKind::Unknown, length};
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return unknown;  // private forms
  int p[4] = {-1, -1, -1, -1};
  int count = 0;
  int sub = 0;        // sub-parameters seen in the current parameter
  long shifted = -1;  // the first parameter's first sub-parameter: kitty's shifted key
  if (!params.empty()) {
    count = 1;
    for (char c : params) {
      if (c == ';') {
        if (++count > 4) return unknown;
        sub = 0;
      } else if (c == ':') {
        ++sub;  // only the shifted key is needed of them
      } else if (c >= '0' && c <= '9' && sub == 0) {
        int& v = p[count - 1];
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
        if (v > 0x10FFFF) return unknown;
      } else if (c >= '0' && c <= '9' && sub == 1 && count == 1) {
        shifted = std::min((shifted < 0 ? 0 : shifted) * 10 + (c - '0'), 0x110000L);
      } else if (sub == 0) {
        return unknown;
      }
    }
  }
  const int mods = count >= 2 ? ModsFromParam(p[1]) : 0;
  const bool plainPrefix = count == 0 || (count <= 2 && p[0] <= 1);
  switch (final) {
    case 'A':
      return plainPrefix ? KeySeq(length, kKeyUp, mods) : unknown;
    case 'B':
      return plainPrefix ? KeySeq(length, kKeyDown, mods) : unknown;
    case 'C':
      return plainPrefix ? KeySeq(length, kKeyRight, mods) : unknown;
    case 'D':
      return plainPrefix ? KeySeq(length, kKeyLeft, mods) : unknown;
    case 'H':
      return plainPrefix ? KeySeq(length, kKeyHome, mods) : unknown;
    case 'F':
      return plainPrefix ? KeySeq(length, kKeyEnd, mods) : unknown;
    case 'E':
    case 'G':
      return plainPrefix ? KeySeq(length, kKeyCentre, mods) : unknown;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // Only with the modifier: a bare ^[[P is another terminal's key (the Linux console's
      // Pause), unless kitty's protocol is on.
      if ((count == 2 && p[0] == 1) || (keyReports && count <= 1 && p[0] <= 1))
        return KeySeq(length, kKeyF1 + (final - 'P'), mods);
      return unknown;
    case 'Z':
      return plainPrefix ? KeySeq(length, kKeyTab, mods | kModShift) : unknown;
    case 'a':
      return count == 0 ? KeySeq(length, kKeyUp, kModShift) : unknown;
    case 'b':
      return count == 0 ? KeySeq(length, kKeyDown, kModShift) : unknown;
    case 'c':
      return count == 0 ? KeySeq(length, kKeyRight, kModShift) : unknown;
    case 'd':
      return count == 0 ? KeySeq(length, kKeyLeft, kModShift) : unknown;
    case 'u':
      if (count >= 1 && p[0] >= 0) return CodeSeq(length, p[0], shifted, mods);
      return unknown;
    case '~':
    case '$':
    case '^':
    case '@': {
      if (final == '~' && p[0] == 27 && count == 3) return CodeSeq(length, p[2], -1, mods);
      if (count < 1 || (final != '~' && count != 1)) return unknown;
      int suffix = final == '$'   ? kModShift
                   : final == '^' ? kModCtrl
                   : final == '@' ? (kModCtrl | kModShift)
                                  : 0;
      int extra = 0;
      int key = Vt220Key(p[0], extra, consoleShifted);
      if (key == 0) return unknown;
      return KeySeq(length, key, mods | suffix | extra);
    }
    default:
      return unknown;
  }
}

// s begins with Esc "[".
// mouse: the session asked for mouse reports, so ^[[M starts one of the older form.
Seq ParseCsi(std::string_view s, bool consoleShifted, bool keyReports, bool mouse) {
  size_t i = 2;
  if (i == s.size()) return {SeqKind::Incomplete};
  if (mouse && s[i] == 'M') {
    if (s.size() < 6) return {SeqKind::Incomplete};
    auto at = [&](size_t k) { return static_cast<long>(static_cast<uint8_t>(s[k])) - 32; };
    return {SeqKind::Mouse, 6, {}, MouseReportEvent(at(3), at(4), at(5), false)};
  }
  // An SGR mouse report: whatever goes wrong with it, it is dropped, not typed.
  const bool sgrMouse = s[i] == '<';
  if (s[i] == '[') {  // the Linux console's F1..F5
    if (i + 1 == s.size()) return {SeqKind::Incomplete};
    char f = s[i + 1];
    if (f >= 'A' && f <= 'E') return KeySeq(4, kKeyF1 + (f - 'A'));
    if (f >= 0x40 && f <= 0x7E) return {SeqKind::Unknown, 4};
    return {SeqKind::Unknown, 3};
  }
  const size_t paramStart = i;
  bool digitsOnly = true;
  for (; i < s.size(); ++i) {
    auto b = static_cast<uint8_t>(s[i]);
    if (b >= 0x30 && b <= 0x3F) {
      if (b > '9') digitsOnly = false;
    } else if (b == '$' && i > paramStart && digitsOnly) {
      break;  // rxvt's Shift suffix ends the sequence
    } else if (b >= 0x20 && b <= 0x2F) {
      digitsOnly = false;
    } else if (b >= 0x40 && b <= 0x7E) {
      break;
    } else {
      // Cut short by a byte that cannot be in it.
      return {sgrMouse ? SeqKind::Ignore : SeqKind::Unknown, i};
    }
  }
  if (i == s.size()) {
    if (i >= kMaxSequence) {
      if (!sgrMouse) return {SeqKind::Unknown, i};
      Seq r{SeqKind::Ignore, i};
      r.DropRest = true;
      return r;
    }
    return {SeqKind::Incomplete};
  }
  if (sgrMouse) {
    if (s[i] != 'M' && s[i] != 'm') return {SeqKind::Ignore, i + 1};
    return {SeqKind::Mouse,
            i + 1,
            {},
            SgrMouse(s.substr(paramStart + 1, i - paramStart - 1), s[i] == 'm')};
  }
  return InterpretCsi(s.substr(paramStart, i - paramStart), s[i], i + 1, consoleShifted,
                      keyReports);
}

// s begins with Esc "O".
Seq ParseSs3(std::string_view s) {
  size_t i = 2;
  int m = -1;
  for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'); ++i) {
    if (s[i] == ';')
      m = -1;
    else
      m = std::min((m < 0 ? 0 : m) * 10 + (s[i] - '0'),
                   0x110000);  // no overflow on long digit runs
    if (i >= kMaxSequence) return {SeqKind::Unknown, i};
  }
  if (i == s.size()) return {SeqKind::Incomplete};
  char f = s[i];
  if (f < 0x20 || f > 0x7E) {
    if (i == 2) return {SeqKind::NotSequence};  // Alt+O, then some other byte
    return {SeqKind::Unknown, i};
  }
  const size_t len = i + 1;
  const int mods = ModsFromParam(m);
  switch (f) {
    case 'A':
      return KeySeq(len, kKeyUp, mods);
    case 'B':
      return KeySeq(len, kKeyDown, mods);
    case 'C':
      return KeySeq(len, kKeyRight, mods);
    case 'D':
      return KeySeq(len, kKeyLeft, mods);
    case 'H':
      return KeySeq(len, kKeyHome, mods);
    case 'F':
      return KeySeq(len, kKeyEnd, mods);
    case 'E':
      return KeySeq(len, kKeyCentre, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return KeySeq(len, kKeyF1 + (f - 'P'), mods);
    case 'M':
      return KeySeq(len, kKeyEnter, mods);
    case 'I':
      return KeySeq(len, kKeyTab, mods);
    case 'a':
      return KeySeq(len, kKeyUp, mods | kModCtrl);
    case 'b':
      return KeySeq(len, kKeyDown, mods | kModCtrl);
    case 'c':
      return KeySeq(len, kKeyRight, mods | kModCtrl);
    case 'd':
      return KeySeq(len, kKeyLeft, mods | kModCtrl);
    case ' ':
      return KeySeq(len, ' ');
    case 'X':
      return KeySeq(len, '=');
    case 'j':
      return KeySeq(len, '*');
    case 'k':
      return KeySeq(len, '+');
    case 'l':
      return KeySeq(len, ',');
    case 'm':
      return KeySeq(len, '-');
    case 'n':
      return KeySeq(len, '.');
    case 'o':
      return KeySeq(len, '/');
    default:
      if (f >= 'p' && f <= 'y') return KeySeq(len, '0' + (f - 'p'));
      return {SeqKind::Unknown, len};
  }
}

// A terminfo capability name as a key: kf1..kf63 (13.. Shift, 25.. Ctrl,
// 37.. Ctrl+Shift, 49.. Alt, 61.. Alt+Shift), the cursor and editing keys,
// and the shifted (kLFT, kUP ...) and modified (kUP5 ...) forms.
bool CapabilityKey(std::string_view cap, KeyCombo& k) {
  k = KeyCombo{};
  if (cap.size() >= 3 && cap.substr(0, 2) == "kf") {
    int n = 0;
    for (char c : cap.substr(2)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
      if (n > 63) return false;
    }
    if (n == 0) n = 10;  // kf0: the tenth key on the terminals that have it
    static constexpr int kGroupMods[] = {
        0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt, kModAlt | kModShift};
    k.Key = kKeyF1 + (n - 1) % 12;
    k.Mods = kGroupMods[(n - 1) / 12];
    return true;
  }
  struct Plain {
    std::string_view Cap;
    int Key;
    int Mods;
  };
  static constexpr Plain kPlain[] = {
      {"kcuu1", kKeyUp, 0},
      {"kcud1", kKeyDown, 0},
      {"kcub1", kKeyLeft, 0},
      {"kcuf1", kKeyRight, 0},
      {"khome", kKeyHome, 0},
      {"kend", kKeyEnd, 0},
      {"kpp", kKeyPgUp, 0},
      {"knp", kKeyPgDn, 0},
      {"kich1", kKeyIns, 0},
      {"kdch1", kKeyDel, 0},
      {"kcbt", kKeyTab, kModShift},
      {"kent", kKeyEnter, 0},
      {"kbs", kKeyBackSpace, 0},
      {"kfnd", kKeyHome, 0},
      {"kslt", kKeyEnd, 0},
      // The keypad in application mode sends these for its digit keys.
      {"ka1", '7', 0},
      {"ka3", '9', 0},
      {"kb2", '5', 0},
      {"kc1", '1', 0},
      {"kc3", '3', 0},
  };
  for (const Plain& p : kPlain) {
    if (p.Cap == cap) {
      k.Key = p.Key;
      k.Mods = p.Mods;
      return true;
    }
  }
  struct Modified {
    std::string_view Base;
    int Key;
  };
  static constexpr Modified kModified[] = {
      {"kUP", kKeyUp},    {"kDN", kKeyDown}, {"kLFT", kKeyLeft}, {"kRIT", kKeyRight},
      {"kHOM", kKeyHome}, {"kEND", kKeyEnd}, {"kPRV", kKeyPgUp}, {"kNXT", kKeyPgDn},
      {"kIC", kKeyIns},   {"kDC", kKeyDel},
  };
  for (const Modified& m : kModified) {
    if (cap.substr(0, std::min(cap.size(), m.Base.size())) != m.Base) continue;
    std::string_view rest = cap.substr(m.Base.size());
    if (rest.empty()) {
      k.Key = m.Key;
      k.Mods = kModShift;
      return true;
    }
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
      k.Key = m.Key;
      k.Mods = ModsFromParam(rest[0] - '0');
      return true;
    }
  }
  return false;
}

int ConsoleMods(int shift) {
  if (shift < 0) return 0;
  return ((shift & 1) ? kModShift : 0) | ((shift & 4) ? kModCtrl : 0) | ((shift & 8) ? kModAlt : 0);
}

struct PlainKey {
  size_t Used;  // 0: wait for more bytes
  bool HasKey;  // false: the bytes are dropped
  KeyCombo Key;
};

}  // namespace

struct KeyboardLayer::Impl {
  static void Push(KeyboardLayer& kl, std::span<const uint32_t> burst) {
    for (size_t i = 0; i < burst.size(); ++i) kl.events_.push_back({burst[i], i > 0});
  }

  // A move with a button held only says where the mouse is now: one still waiting to be
  // read is replaced by the newer one, so that a long drag never piles up.
  static void PushMouse(KeyboardLayer& kl, uint32_t event) {
    const std::optional<MouseReport> m = MouseFromEvent(event);
    if (m && m->Action == MouseAction::Drag && !kl.events_.empty()) {
      const std::optional<MouseReport> last = MouseFromEvent(kl.events_.back().Event);
      if (last && last->Action == MouseAction::Drag && last->Button == m->Button) {
        kl.events_.back().Event = event;
        return;
      }
    }
    kl.events_.push_back({event, false});
  }

  static void PushUnknown(KeyboardLayer& kl, std::string_view seqAfterEsc) {
    kl.scratch_.clear();
    AppendUnknownSequence(kl.build_, seqAfterEsc, kl.scratch_);
    Push(kl, kl.scratch_);
  }

  static void Emit(KeyboardLayer& kl, KeyCombo k) {
    if (k.Char != 0) {
      // Typed as it is, whatever modifier came with it.
      kl.events_.push_back({CharEvent(k.Char), false});
      return;
    }
    k.Mods |= ConsoleMods(kl.shift_);
    // With a Russian keyboard layout, Alt and Esc come with Cyrillic letters:
    // the command is that of the Latin key in the same place.
    if ((k.Mods & kModAlt || k.AfterEsc) && k.Key >= 0x80 && k.Key <= 0xFF) {
      const uint8_t latin = CyrillicToLatin(static_cast<uint8_t>(k.Key));
      if (latin < 0x80) {
        const KeyCombo plain = KeyForByte(latin);
        k.Key = plain.Key;
        k.Mods |= plain.Mods;
      }
    }
    uint32_t value = KeyPressValue(kl.build_, k);
    if (value == kNoEvent) {
      // A key build A has no value for goes out as a sequence it does not know.
      char text[16];
      char seq[20] = "[";
      std::string_view t = XtermSequenceText(k, text);
      std::memcpy(seq + 1, t.data(), t.size());
      PushUnknown(kl, std::string_view(seq, t.size() + 1));
      return;
    }
    uint32_t raw = 0;
    if (RawEventFor(kl.build_, value, raw)) {
      kl.events_.push_back({raw, false});
    } else {
      std::vector<uint32_t> burst = RawBurstFor(kl.build_, value);
      Push(kl, burst);
    }
  }

  // The key of a byte outside sequences. Where BackSpace sends DEL, the BS byte is
  // Ctrl+BackSpace (and Ctrl+H, which sends the same).
  static KeyCombo ByteKey(const KeyboardLayer& kl, uint8_t b) {
    if (b == 0x08 && kl.bsIsCtrlBackSpace_) return {kKeyBackSpace, kModCtrl};
    return KeyForByte(b);
  }

  // A key that does not begin with Esc: a byte, or a UTF-8 character.
  static PlainKey DecodePlain(const KeyboardLayer& kl, std::string_view s, bool expire) {
    auto b = static_cast<uint8_t>(s[0]);
    if (b < 0x80 || !kl.utf8_) return {1, true, ByteKey(kl, b)};
    const Utf8Char c = DecodeUtf8(s);
    switch (c.What) {
      case Utf8Char::Kind::Bad:
        // The lead byte is dropped alone; the bytes after it are decoded afresh.
        return {1, false, {}};
      case Utf8Char::Kind::Cut:
        // The rest may still come, unless the wait for it is over.
        return {expire ? s.size() : 0, false, {}};
      case Utf8Char::Kind::Ok:
        break;
    }
    if (c.Cp >= 0x80 && c.Cp <= 0x9F) {
      // Alt that sets the eighth bit, with a control byte (Ctrl+Alt+BackSpace, Alt+Ctrl+Tab).
      KeyCombo k = ByteKey(kl, static_cast<uint8_t>(c.Cp - 0x80));
      k.Mods |= kModAlt;
      return {c.Length, true, k};
    }
    const int koi = Koi8FromUnicode(c.Cp);
    if (koi < 0) {
      KeyCombo k;
      k.Char = c.Cp;  // a character KOI8-R lacks
      return {c.Length, true, k};
    }
    return {c.Length, true, KeyForByte(static_cast<uint8_t>(koi))};
  }

  // The longest terminfo sequence s begins with; prefix: s could grow into one.
  static const TerminfoKey* MatchTerminfo(const KeyboardLayer& kl, std::string_view s,
                                          bool& prefix) {
    const TerminfoKey* best = nullptr;
    prefix = false;
    for (const TerminfoKey& t : kl.terminfo_) {
      if (s.size() >= t.Bytes.size()) {
        if (s.substr(0, t.Bytes.size()) == t.Bytes &&
            (best == nullptr || t.Bytes.size() > best->Bytes.size()))
          best = &t;
      } else if (std::string_view(t.Bytes).substr(0, s.size()) == s) {
        prefix = true;
      }
    }
    return best;
  }

  static KeyCombo WithPrefix(KeyCombo k, bool afterEsc, bool alt) {
    if (afterEsc) k.AfterEsc = true;
    if (alt) k.Mods |= kModAlt;
    return k;
  }

  // s begins with Esc and one more byte that is not Esc. escAlone: the Esc
  // ended an earlier read. The outer prefix comes from an Esc before this one.
  static size_t DecodeEscKey(KeyboardLayer& kl, std::string_view s, bool escAlone, bool expire,
                             bool outerEsc, bool outerAlt) {
    const bool consoleShifted = kl.shift_ >= 0 && (kl.shift_ & 1);
    Seq r{SeqKind::NotSequence};
    if (s[1] == '[')
      r = ParseCsi(s, consoleShifted, kl.keyReports_, kl.mouseOn_);
    else if (s[1] == 'O')
      r = ParseSs3(s);
    if (r.Kind == SeqKind::Key) {
      // After a lone Esc this is the rest of a sequence split across reads.
      Emit(kl, WithPrefix(r.Key, outerEsc, outerAlt));
      return r.Length;
    }
    if (r.Kind == SeqKind::Ignore) {
      if (r.DropRest) kl.droppingReport_ = true;
      return r.Length;
    }
    if (r.Kind == SeqKind::Mouse) {
      // An Esc just before it was the Esc key, not Alt with the mouse.
      if (outerEsc || outerAlt) Emit(kl, KeyForByte(0x1B));
      // Reports the session did not ask for, or cannot be used, are dropped.
      if (kl.mouseOn_ && r.Mouse != 0) PushMouse(kl, r.Mouse);
      return r.Length;
    }
    if (r.Kind == SeqKind::LoneEsc) {
      // After another Esc it is Esc again, as Esc Esc is.
      if (outerEsc || outerAlt) {
        Emit(kl, KeyForByte(0x1B));
        return r.Length;
      }
      kl.loneEsc_ = r.Length;
      return 0;
    }
    bool prefix = false;
    if (const TerminfoKey* t = MatchTerminfo(kl, s, prefix)) {
      Emit(kl, WithPrefix(t->Key, outerEsc, outerAlt));
      return t->Bytes.size();
    }
    if (r.Kind == SeqKind::Incomplete || (r.Kind == SeqKind::NotSequence && prefix)) {
      if (!expire) return 0;
      // The wait ran out: what has come is all there is. A mouse report cut short is dropped.
      if (r.Kind == SeqKind::Incomplete && s.size() > 2 &&
          (s[2] == '<' || (s[2] == 'M' && kl.mouseOn_)))
        return s.size();
      if (s.size() > 2 && r.Kind == SeqKind::Incomplete)
        r = {SeqKind::Unknown, s.size()};
      else
        r = {SeqKind::NotSequence};
    }
    if (r.Kind == SeqKind::Unknown) {
      PushUnknown(kl, s.substr(1, r.Length - 1));
      return r.Length;
    }
    // Esc and a key: Alt+key in one read, Esc-key after a pause.
    PlainKey p = DecodePlain(kl, s.substr(1), expire);
    if (p.Used == 0) return 0;
    if (p.HasKey) {
      KeyCombo k = WithPrefix(p.Key, outerEsc, outerAlt);
      Emit(kl, WithPrefix(k, escAlone, !escAlone));
    }
    return 1 + p.Used;
  }

  // Decodes one key at the start of s; the number of bytes used, 0 when a
  // following read may complete it.
  static size_t DecodeAt(KeyboardLayer& kl, std::string_view s, bool escAlone, bool expire) {
    if (s[0] != kEscByte) {
      PlainKey p = DecodePlain(kl, s, expire);
      if (p.HasKey) Emit(kl, p.Key);
      return p.Used;
    }
    if (s.size() == 1) {
      if (!expire) return 0;
      Emit(kl, KeyForByte(0x1B));
      return 1;
    }
    if (s[1] == kEscByte) {
      // Esc Esc is one Esc; an Esc before an escape sequence adds Alt (or,
      // after a pause, makes it Esc-key), as terminals send Alt+Up.
      bool prefix = false;
      if (s.size() > 2 && s[2] != kEscByte) MatchTerminfo(kl, s.substr(1, 2), prefix);
      if (s.size() == 2 || (s[2] != '[' && s[2] != 'O' && !prefix)) {
        Emit(kl, KeyForByte(0x1B));
        return 2;
      }
      size_t used = DecodeEscKey(kl, s.substr(1), false, expire, escAlone, !escAlone);
      return used == 0 ? 0 : used + 1;
    }
    return DecodeEscKey(kl, s, escAlone, expire, false, false);
  }

  static void Decode(KeyboardLayer& kl, bool expire) {
    size_t pos = 0;
    while (pos < kl.held_.size()) {
      std::string_view buf = kl.held_;
      if (kl.droppingReport_) {
        // The rest of an overlong mouse report: its parameter bytes, then its final byte.
        const auto b = static_cast<uint8_t>(buf[pos]);
        if (b < 0x20 || b > 0x7E) {
          kl.droppingReport_ = false;
        } else {
          kl.droppingReport_ = b < 0x40;
          ++pos;
          continue;
        }
      }
      kl.loneEsc_ = 0;
      size_t used = DecodeAt(kl, buf.substr(pos), pos == 0 && kl.heldEscAlone_, expire);
      if (kl.loneEsc_ > 0) {
        // The sequence of the Esc key becomes the Esc byte, which waits for a following key.
        kl.held_.replace(pos, kl.loneEsc_, 1, kEscByte);
        kl.loneEsc_ = 0;
        continue;
      }
      if (used == 0) break;
      pos += used;
    }
    std::string_view buf = kl.held_;
    if (pos > 0 || !kl.heldEscAlone_) kl.heldEscAlone_ = buf.substr(pos) == "\x1b";
    kl.held_.erase(0, pos);
    if (kl.held_.empty()) kl.heldEscAlone_ = false;
  }
};

KeyboardLayer::KeyboardLayer(Build build, bool utf8) : build_(build), utf8_(utf8) {}

void KeyboardLayer::AddTerminfoKey(std::string_view capability, std::string_view bytes) {
  // Single bytes (kbs=^H, kent=^M) are decoded as bytes; only sequences count.
  if (bytes.size() < 2 || bytes[0] != kEscByte) return;
  KeyCombo k;
  if (!CapabilityKey(capability, k)) return;
  auto same = std::find_if(terminfo_.begin(), terminfo_.end(),
                           [&](const TerminfoKey& t) { return t.Bytes == bytes; });
  if (same != terminfo_.end()) return;  // the first capability with a sequence keeps it
  terminfo_.push_back({std::string(bytes), k});
}

namespace {

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A paste larger than a whole text could hold is cut here.
constexpr size_t kPasteLimit = 8u << 20;

// The characters of pasted text: from a UTF-8 terminal every character, a
// byte that begins none kept as its raw-byte code; from another, its bytes as
// KOI8-R characters.
LineString PasteCells(std::string_view in, bool utf8) {
  LineString out;
  if (utf8)
    AppendCellsOfUtf8(in, out);
  else
    out.Append(in);
  return out;
}

}  // namespace

void KeyboardLayer::Feed(std::string_view bytes, int consoleShift) {
  shift_ = consoleShift;
  held_.append(bytes);
  for (;;) {
    if (inPaste_) {
      // Everything up to the end mark is text, whatever keys it looks like.
      size_t end = held_.find(kPasteEnd);
      size_t take = end != std::string::npos           ? end
                    : held_.size() >= kPasteEnd.size() ? held_.size() - (kPasteEnd.size() - 1)
                                                       : 0;
      if (paste_.size() < kPasteLimit)
        paste_.append(held_, 0, std::min(take, kPasteLimit - paste_.size()));
      held_.erase(0, end != std::string::npos ? end + kPasteEnd.size() : take);
      if (end == std::string::npos) return;
      inPaste_ = false;
      pastes_.push_back(PasteCells(paste_, utf8_));
      paste_.clear();
      events_.push_back({kPasteEvent, false});
      continue;
    }
    size_t start = pastesOn_ ? held_.find(kPasteStart) : std::string::npos;
    if (start == std::string::npos) break;
    // The keys before the paste are whole: decode them, then take the text.
    std::string rest = held_.substr(start + kPasteStart.size());
    held_.resize(start);
    Impl::Decode(*this, true);
    held_ += rest;
    inPaste_ = true;
  }
  Impl::Decode(*this, false);
}

bool KeyboardLayer::TakePaste(LineString& text) {
  if (pastes_.empty()) return false;
  text = std::move(pastes_.front());
  pastes_.pop_front();
  return true;
}

// A paste has no time limit: its text is never taken for keys.
bool KeyboardLayer::Waiting() const { return !inPaste_ && !held_.empty(); }

void KeyboardLayer::Expire() {
  if (!inPaste_) Impl::Decode(*this, true);
}

void KeyboardLayer::DropUndeliveredMouse() {
  if (deliverMouse_) return;
  while (!events_.empty() && IsMouseEvent(events_.front().Event)) events_.pop_front();
}

bool KeyboardLayer::HasEvent() {
  DropUndeliveredMouse();
  return !events_.empty();
}

RawKey KeyboardLayer::Next() {
  DropUndeliveredMouse();
  if (events_.empty()) return {0, false};
  RawKey k = events_.front();
  events_.pop_front();
  return k;
}

int KeyboardLayer::EscDelayMs() {
  for (const char* name : {"VESKTEXT_ESCDELAY", "ESCDELAY"}) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') continue;
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    if (*end == '\0' && ms >= 0) return static_cast<int>(std::min(ms, 10000L));
  }
  return kDefaultEscDelayMs;
}

std::span<const std::string_view> KeyboardLayer::TerminfoKeyCapabilities() {
  static const std::vector<std::string_view> caps = [] {
    static std::vector<std::string> names;
    for (int i = 1; i <= 63; ++i) names.push_back("kf" + std::to_string(i));
    for (const char* name : {"kf0", "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend",
                             "kpp", "knp",   "kich1", "kdch1", "kcbt",  "kent",  "kbs",
                             "kb2", "ka1",   "ka3",   "kc1",   "kc3",   "kfnd",  "kslt"})
      names.emplace_back(name);
    for (const char* base :
         {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"}) {
      names.emplace_back(base);
      for (int m = 2; m <= 8; ++m) names.push_back(std::string(base) + std::to_string(m));
    }
    return std::vector<std::string_view>(names.begin(), names.end());
  }();
  return caps;
}

}  // namespace vesk
