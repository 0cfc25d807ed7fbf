#pragma once
// The keyboard layer: terminal bytes to raw key events. It knows the key
// sequences of the terminal's terminfo entry and the common xterm, VTE, tmux,
// rxvt and Linux-console forms; a recognised key is handed over as the raw
// events that ReadKey folds to the key's value in the build, and a sequence
// it does not know arrives as a burst (its first bytes as separate events,
// the rest as pending characters). A lone Esc is held until the next read or
// until the wait for a following key runs out. On a UTF-8 terminal typed
// characters are turned into their KOI8-R bytes.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_event.h"
#include "base/key_names.h"
#include "base/line_string.h"
#include "base/variant.h"

namespace vesk {

// The raw event that stands for a bracketed paste; its text is taken with
// TakePaste. No key of either program has this value.
constexpr uint32_t kPasteEvent = key::Paste;

struct RawKey {
  uint32_t Event;
  bool ContinuesBurst;  // belongs to the same key press as the event before it
};

// Modifier state read from the Linux console (bits: 1 Shift, 2 AltGr, 4 Ctrl,
// 8 Alt, as the console reports them); kNoConsoleShift elsewhere.
constexpr int kNoConsoleShift = -1;

class KeyboardLayer {
 public:
  KeyboardLayer(Build build, bool utf8);

  // A key sequence of the terminal's description, by terminfo capability
  // name ("kf1", "kcuu1", "kUP5", "kf13", ...). Sequences the layer knows
  // itself keep their meaning (the F13..F20 of rxvt and the Linux console are
  // Shift+F3..F10 there, not the Shift+F1.. of xterm's numbering); the entry
  // adds what it does not know. Single bytes are decoded as bytes.
  void AddTerminfoKey(std::string_view capability, std::string_view bytes);

  // The bytes of one read from the terminal, with the console's modifier
  // state at the time of the read where there is one.
  void Feed(std::string_view bytes, int consoleShift = kNoConsoleShift);
  // True while bytes are held that a following read may complete (a lone
  // Esc, the start of a sequence); the caller waits EscDelayMs for more and
  // then calls Expire.
  bool Waiting() const;
  void Expire();

  // True when an event is waiting (mouse events only while they are delivered).
  bool HasEvent();
  // The terminal's BackSpace sends DEL: a BS byte is then Ctrl+BackSpace.
  void TakeBsAsCtrlBackSpace(bool on) { bsIsCtrlBackSpace_ = on; }
  // The terminal was asked for key reports (kitty's protocol sends F1..F4 as ^[[P..^[[S).
  void ExpectKeyReports(bool on) { keyReports_ = on; }
  // Bracketed paste was switched on at the terminal: its marks are expected.
  // Without it they are unknown sequences like any other.
  void ExpectPastes(bool on) { pastesOn_ = on; }
  // Mouse reporting was switched on at the terminal: its reports become mouse events
  // (base/key_event.h). Without it they are dropped.
  void ExpectMouse(bool on) { mouseOn_ = on; }
  // Whether mouse events are handed out: the reader that waits says whether it has a use
  // for them; while it has none, those at the front of the queue are dropped.
  void DeliverMouse(bool on) { deliverMouse_ = on; }
  // The text of the oldest paste whose event was handed out, as KOI8-R bytes
  // (line ends as the terminal sent them); false when there is none.
  bool TakePaste(LineString& text);
  // True when the next pending event continues the key press being read.
  bool NextContinuesBurst() const { return !events_.empty() && events_.front().ContinuesBurst; }
  // Mouse events never continue a burst, so dropping them never splits one.
  RawKey Next();

  // How long a lone Esc waits for a following key (ESCDELAY / VESKTEXT_ESCDELAY).
  static int EscDelayMs();

  // The terminfo key capabilities the layer understands, for AddTerminfoKey.
  static std::span<const std::string_view> TerminfoKeyCapabilities();

 private:
  struct Impl;
  void DropUndeliveredMouse();
  struct TerminfoKey {
    std::string Bytes;
    KeyCombo Key;
  };
  Build build_;
  bool utf8_;
  std::vector<TerminfoKey> terminfo_;
  std::string held_;             // bytes not yet decoded, from the start of a key
  bool heldEscAlone_ = false;    // held_ begins with an Esc that ended an earlier read
  int shift_ = kNoConsoleShift;  // the console's modifier state of the last read
  std::deque<RawKey> events_;
  std::vector<uint32_t> scratch_;  // one burst being built
  bool bsIsCtrlBackSpace_ = false;
  bool keyReports_ = false;
  size_t loneEsc_ = 0;  // Decode: the length of a sequence that is the Esc key alone
  bool pastesOn_ = false;
  bool mouseOn_ = false;
  bool deliverMouse_ = false;
  bool droppingReport_ = false;    // the rest of an overlong mouse report is being dropped
  bool inPaste_ = false;           // between the start and end marks of a paste
  std::string paste_;              // the paste being received
  std::deque<LineString> pastes_;  // received pastes, oldest first
  friend struct Impl;
};

}  // namespace vesk
