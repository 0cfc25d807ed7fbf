// Folding the burst of raw events of one key press into one KeyEvent, by the
// rules of each build. Pure: the events come from a KeySource.

#include "base/key_fold.h"

#include "base/key_event.h"
#include "base/key_names.h"

namespace vesk {

namespace {

// A KeyCode is an event's low 16 bits, with the scan byte above the character byte.
constexpr uint16_t kEscCode = 0x011B;
constexpr uint16_t kBracketCode = 0x1A5B;  // "["

// KeyCodes of the characters DecodeModifiedFunctionKey knows.
constexpr uint16_t kCaret = 0x075E;   // "^": Ctrl
constexpr uint16_t kDollar = 0x0524;  // "$": Shift
// Has the same value as kDigit4, so a final "4" also counts as a suffix.
constexpr uint16_t kFour = 0x0534;    // "4"
constexpr uint16_t kAt = 0x0340;      // "@": Ctrl+Shift
// Matched against the first and second KeyCodes of a modified function key sequence.
constexpr uint16_t kDigit0 = 0x0B30;
constexpr uint16_t kDigit1 = 0x0231;
constexpr uint16_t kDigit2 = 0x0332;
constexpr uint16_t kDigit3 = 0x0433;
constexpr uint16_t kDigit4 = 0x0534;
constexpr uint16_t kDigit5 = 0x0635;
constexpr uint16_t kDigit6 = 0x0736;
constexpr uint16_t kDigit7 = 0x0837;
constexpr uint16_t kDigit8 = 0x0938;
constexpr uint16_t kDigit9 = 0x0A39;

// Event layout: KeyCode in bits 0..15, shift byte in bits 16..23, kind byte in bits 24..31.
uint16_t KeyCodeOf(uint32_t event) { return static_cast<uint16_t>(event & 0xFFFF); }
uint32_t ShiftOf(uint32_t event) { return (event >> 16) & 0xFF; }
uint32_t KindOf(uint32_t event) { return event >> 24; }

// Serves a fixed list of events. A read past its end yields 0 and records the overrun, so
// FoldBurst can tell that a fold wanted more events than it was given.
class SpanSource : public KeySource {
 public:
  explicit SpanSource(std::span<const uint32_t> events) : events_(events) {}
  uint32_t Read() override {
    if (next_ >= events_.size()) {
      overrun_ = true;
      return 0;
    }
    return events_[next_++];
  }
  bool Pending() override { return next_ < events_.size(); }
  bool Overrun() const { return overrun_; }
  size_t Used() const { return next_; }

 private:
  std::span<const uint32_t> events_;
  size_t next_ = 0;
  bool overrun_ = false;
};

// Kind byte := low byte of the counter.
uint32_t WithKind(uint32_t event, uint32_t counter) {
  return (event & 0x00FFFFFF) | ((counter & 0xFF) << 24);
}

// Reads one key press from src and returns one event; typed characters KOI8-R lacks pass through
// untouched.
uint32_t Fold(KeySource& src, Build build) {
  uint32_t event = src.Read();
  if (IsCharEvent(event)) return event;
  uint32_t firstShift = ShiftOf(event);  // later a counter

  if (build == Build::A && KeyCodeOf(event) == kEscCode) {
    // The Esc "[" fold: Esc and a sequence the keyboard layer does not know.
    if (!src.Pending()) return event;
    event = src.Read();
    // When Esc is followed by anything other than "[", that second event alone is returned and the
    // Esc is dropped.
    if (KeyCodeOf(event) != kBracketCode) return event;
    event = src.Read();  // this read waits
    // When a fourth event is there, its KeyCode is used instead of the third's.
    if (src.Pending()) event = src.Read();
    uint16_t first = KeyCodeOf(event);
    while (src.Pending()) event = src.Read();
    // Example: a first KeyCode of 0x0231 gives scan 0x82 and KeyCode 0x8231; a high byte from 0x80
    // up is capped at 0x7F. The result keeps the last event's kind byte with shift byte 0x0F.
    uint32_t scan = first >> 8;
    scan = scan >= 0x80 ? 0x7F : scan + 0x80;
    return (event & 0xFF000000) | 0x000F0000 | (scan << 8) | (first & 0xFF);
  }

  // Passes only when the kind bits 0x01 and 0x02 and the shift bit 0x08 are all set.
  if (build == Build::B && (event & 0x03080000) == 0x03080000) {
    // Every kind-3 key with Alt is folded by counting, even when alone.
    while (src.Pending()) {
      event = src.Read();
      ++firstShift;
    }
    // Example: shift 0x08 with two more pending events puts kind 0x0A on the last event's lower 24
    // bits.
    return WithKind(event, firstShift);
  }

  uint32_t shift = ShiftOf(event);
  // Needs shift bits 0x04 and 0x08 together, or 0x01, 0x02 and 0x04 together. A lone event here
  // comes back unchanged, unlike build B's Alt fold.
  if ((shift & 0x0C) == 0x0C || (shift & 0x07) == 0x07) {
    // The counting fold.
    if (!src.Pending()) return event;
    while (src.Pending()) {
      event = src.Read();
      ++firstShift;
    }
    return WithKind(event, firstShift);
  }

  if (KindOf(event) == 3) {
    // The kind-3 fold.
    if (src.Pending()) event = src.Read();
    uint16_t first = KeyCodeOf(event);
    uint16_t second = 0;
    if (src.Pending()) {
      event = src.Read();
      second = KeyCodeOf(event);
    }
    while (src.Pending()) event = src.Read();
    // Build B reads First and Second and then does not use them.
    if (build == Build::A) DecodeModifiedFunctionKey(event, first, second);
    // The shift byte is set to 0x08 whatever decoding did, and a first event whose shift was
    // exactly 8 gets character byte 0xFF.
    event = (event & 0xFF00FFFF) | 0x00080000;
    if (firstShift == 8) event = (event & 0xFFFFFF00) | 0xFF;
    return event;
  }
  return event;
}

}  // namespace

// The entry point for a live KeySource; it reads as many events as the fold asks for.
uint32_t FoldKey(KeySource& source, Build build) { return Fold(source, build); }

// Rewrites event's scan byte or KeyCode from the sequence's KeyCodes. last, the final event's
// KeyCode, acts as a modifier suffix.
void DecodeModifiedFunctionKey(uint32_t& event, uint16_t first, uint16_t second) {
  const uint16_t last = KeyCodeOf(event);
  // When the sequence ends in no suffix, the final KeyCode takes first's place in the switch.
  if (last != kCaret && last != kDollar && last != kFour && last != kAt) first = last;

  auto setScan = [&](uint32_t scan) { event = (event & 0xFFFF00FF) | (scan << 8); };
  auto setCode = [&](uint16_t code) { event = (event & 0xFFFF0000) | code; };
  // Three results chosen by the last key: "@", "$", "^"; 0 leaves the KeyCode.
  auto bySuffix = [&](uint32_t at, uint32_t dollar, uint32_t caret) {
    // When last is none of the three suffixes, the event is left as it is. Example: first "2",
    // second "3" and last "$" set scan 0xEB.
    uint32_t scan = last == kAt ? at : last == kDollar ? dollar : last == kCaret ? caret : 0;
    if (scan != 0) setScan(scan);
  };

  switch (first) {
    case kDigit1:
      switch (second) {
        case kDigit1:
          // Example: "1" then "5" sets the scan byte to 0xF5 and keeps the character byte.
          return setScan(0xF1);
        case kDigit2:
          return setScan(0xF2);
        case kDigit3:
          return setScan(0xF3);
        case kDigit4:
          return setScan(0xF4);
        case kDigit5:
          return setScan(0xF5);
        case kDigit7:
          return setScan(0xF6);
        case kDigit8:
          return setScan(0xF7);
        case kDigit9:
          return setScan(0xF8);
        default:
          // A second digit with no entry replaces the whole KeyCode with first.
          return setCode(first);
      }
    case kDigit2:
      switch (second) {
        case kDigit1:
          return setScan(0xFA);
        case kDigit0:
          return setScan(0xF9);
        case kDigit3:
          return bySuffix(0xDB, 0xEB, 0xFB);
        case kDigit4:
          return bySuffix(0xDC, 0xEC, 0xFC);
        case kDigit5:
          return setScan(last == kDollar ? 0xE1 : 0xD1);
        case kDigit6:
          return setScan(last == kDollar ? 0xE2 : 0xD2);
        case kDigit8:
          return setScan(last == kDollar ? 0xE3 : 0xD3);
        case kDigit9:
          return setScan(last == kDollar ? 0xE4 : 0xD4);
        default:
          return setCode(first);
      }
    case kDigit3:
      switch (second) {
        case kDigit1:
          return setScan(last == kAt ? 0xD5 : 0xE5);
        case kDigit2:
          return setScan(last == kAt ? 0xD6 : 0xE6);
        case kDigit3:
          return bySuffix(0xD7, 0xE7, 0xD9);
        case kDigit4:
          return bySuffix(0xD8, 0xE8, 0xDA);
        case kDollar:
          return setCode(kDollar);
        default:
          return setCode(first);
      }
    case kDigit7:
      if (second == kDollar) return setScan(0x01);
      return setCode(kDigit7);
    case kDigit8:
      if (second == kDollar) return setScan(0x02);
      return setCode(kDigit8);
    default:
      return setCode(first);
  }
}

// Folds one burst held in a span. *used gets the number of events read, and kNoEvent comes back
// when the fold tried to read past the end.
uint32_t FoldBurst(std::span<const uint32_t> events, Build build, size_t* used) {
  SpanSource src(events);
  uint32_t event = Fold(src, build);
  if (used != nullptr) *used = src.Used();
  return src.Overrun() ? kNoEvent : event;
}

}  // namespace vesk
