// The prompt input line: a modal one-line editor on the message row. It reads
// its own keys, keeps the shared history of answers, and a few of its keys
// reach into the document (pointed lines, the clipboard file, the word at the
// cursor).

#include "ui/prompt_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/characters.h"
#include "base/key_event.h"
#include "base/key_names.h"
#include "base/unicode.h"
#include "core/clipboard_file.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/pointed.h"
#include "core/word_at_cursor.h"
#include "platform/console.h"
#include "ui/cells.h"
#include "ui/key_input.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"
#include "ui/prompt_history.h"
#include "ui/stored_text.h"

namespace vesk {

namespace {

constexpr int kRow = 2;
constexpr int kFirstColumn = 28;  // the answer starts after the 27-character label
// The longest answer a LineString holds; a character beyond it is refused.
constexpr int kAnswerLimit = 255;
constexpr uint8_t kAnswerAttr = 0x5A;
constexpr uint8_t kKeyShiftAttr = 0x1C;
constexpr int kHistorySlots = 16;
constexpr int kHistoryEntryLength = 53;
constexpr int kMacroWordTaken = 0xFE;  // mode 0xFF once its word was taken at the entry

constexpr uint8_t kEnterChar = 0x0D;
constexpr uint8_t kSearchHintScan = 0xF0;
constexpr uint8_t kTakenWordScan = 0x40;

constexpr std::string_view kSearchLabel = "      Enter search string: ";
constexpr std::string_view kReplacementLabel = " Enter replacement string: ";
constexpr std::string_view kMacroWordLabel = "           Word for macro: ";

enum class Act {
  Cancel,
  Accept,
  BackSpace,
  Delete,
  DeleteToEnd,
  Home,
  End,
  Left,
  Right,
  Shorten,
  Lengthen,
  HistoryBack,
  HistoryForward,
  TakeWord,
  TakeBoxOrWord,
  Copy,
  Cut,
  Paste,
  SaveHistory,
  LoadHistory,
  EndCtrlP,
  LiteralCode,
  KeyCode,
  PointLine1,
  PointLine2,
  PointLine3,
  PointPosition1,
  PointPosition2,
  Recording,
  SearchStart,
};

struct KeyRow {
  std::string_view Key;  // the key in build A, and in build B unless KeyInB names one
  Act Action;
  std::string_view KeyInB = {};  // build B's key where it differs (kNoKey: none)
};

// The prompt's own keys; every other key types its character byte.
constexpr KeyRow kKeys[] = {
    {"Esc", Act::Cancel},
    {"Enter", Act::Accept},
    {"Enter~2", Act::Accept},
    {"BackSpace", Act::BackSpace},
    {"Del", Act::Delete},
    {"Ctrl+K", Act::DeleteToEnd},
    {"Home", Act::Home},
    {"End", Act::End},
    {"Left", Act::Left},
    {"Right", Act::Right},
    {"Shift+Left", Act::Shorten},
    {"Shift+Right", Act::Lengthen},
    {"F7", Act::HistoryBack},
    {"Up", Act::HistoryBack},
    {"PgUp", Act::HistoryBack},
    {"Down", Act::HistoryForward},
    {"PgDn", Act::HistoryForward},
    {"F6", Act::TakeWord},
    {"F8", Act::TakeWord},
    {"F5", Act::TakeBoxOrWord},
    {"Ctrl+C", Act::Copy},
    {"Shift+Ins", Act::Copy},  // the same event as Ctrl+Ins
    {"Ctrl+X", Act::Cut},
    {"Ctrl+V", Act::Paste},
    {"Ctrl+W", Act::SaveHistory},
    {"Ctrl+R", Act::LoadHistory},
    {"Ctrl+P", Act::EndCtrlP},
    {"Ctrl+Q", Act::LiteralCode},
    {"Alt+X", Act::KeyCode},
    {"Alt+Ctrl+Tab", Act::KeyCode},
    {kNoKey, Act::KeyCode, "Alt+V"},
    {"Alt+1", Act::PointLine1},
    {"Alt+2", Act::PointLine2},
    {"Alt+3", Act::PointLine3},
    {"Alt+7", Act::PointPosition1},
    {"Alt+8", Act::PointPosition2},
    {"Shift+F9", Act::Recording},
    {"Alt+Enter", Act::SearchStart},
    {"Shift+Enter", Act::SearchStart},
    {"Ctrl+Enter", Act::SearchStart},
    {"Ctrl+Enter~2", Act::SearchStart},
    {"Ctrl+Enter~3", Act::SearchStart},
    {"Esc-M", Act::SearchStart, kNoKey},
    {kNoKey, Act::SearchStart, "Shift+Del"},
};

// The events of kKeys in a build, looked up once.
using KeyEvents = std::array<uint32_t, std::size(kKeys)>;
KeyEvents ResolveKeys(Build build) {
  KeyEvents events{};
  for (size_t i = 0; i < events.size(); ++i)
    events[i] = BoundKeyValue(build, kKeys[i].Key, kKeys[i].KeyInB);
  return events;
}

std::optional<Act> FindAct(Build build, uint32_t key) {
  static const KeyEvents a = ResolveKeys(Build::A);
  static const KeyEvents b = ResolveKeys(Build::B);
  const KeyEvents& events = build == Build::A ? a : b;
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i] == key && key != kNoEvent) return kKeys[i].Action;
  return std::nullopt;
}

// How taking a key went.
enum class Intake { Key, PlaybackEnded, RecordingStopped };

// The one place the prompt takes a key from: the playing keystroke buffer,
// else the keyboard; a running recording keeps each key taken (playback: an
// end mark gives PlaybackEnded; recording: an overflow gives RecordingStopped
// after its message).
Intake TakePromptKey(Editor& ed) {
  if (FetchKey(ed, From::BufferOrKeyboard) == Fetched::PlaybackEnded) return Intake::PlaybackEnded;
  if (!RecordKey(ed)) {
    StopRecording(ed);
    return Intake::RecordingStopped;
  }
  return Intake::Key;
}

// Shift+F9 inside the prompt: starts a recording, or reports that a running
// one ends (true), which ends the prompt.
bool ToggleRecordingInPrompt(Editor& ed) {
  if (!RecordingRuns(ed)) {
    StartRecording(ed);
    return false;
  }
  StopRecording(ed);
  return true;
}

class PromptLine {
 public:
  PromptLine(Editor& ed, LineString& answer, int mode)
      : ed_(ed),
        answer_(answer),
        mode_(mode),
        width_(std::clamp(std::min(ed.Screen.ScreenWidth, ed.Con.Width()), 1, kMaxScreenWidth)) {}

  void Run() {
    if (mode_ == kPromptMacroWord) {
      ShowMessage(ed_, LineString(kMacroWordLabel), 22);
      TakeWord();
    }
    Enter();
    std::optional<int> status;
    while (!status) {
      Draw();
      status = NextKey();
      if (status) break;
      status = HandleKey();
      if (!status && static_cast<uint8_t>(ed_.Keys.CurrentKey) == kEnterChar) status = 0;
    }
    ed_.Text.ErrorFlag = *status;
    if (started_ && (mode_ == kPromptSearch || mode_ == kPromptReplacement)) StoreInHistory();
    DrawMessageRow(ed_);
  }

 private:
  // Takes the next key into CurrentKey; a status when taking it ended the input.
  std::optional<int> NextKey() {
    switch (TakePromptKey(ed_)) {
      case Intake::Key:
        return std::nullopt;
      case Intake::PlaybackEnded:
        return 1;
      case Intake::RecordingStopped:
        return 0x7F;
    }
    return std::nullopt;
  }

  int AnswerEnd() const { return kFirstColumn - 1 + answer_.Length(); }

  // The answer's cells are its columns, a wide character a head and its tail
  // cells; the cursor stands only on a head.
  // The first cell of the character whose cell at is.
  int CharStart(int at) const {
    while (at > 1 && IsTailCell(answer_[at])) --at;
    return at;
  }
  // The cells of the character that begins at at.
  int CharCells(int at) const {
    int n = 1;
    while (at + n <= answer_.Length() && IsTailCell(answer_[at + n])) ++n;
    return n;
  }
  // The answer's cell at the cursor.
  int CursorCell() const { return column_ - kFirstColumn + 1; }

  // (Re)starts the answer: a search or replacement prompt shows its label and
  // offers the current history entry; until the user edits it, the first
  // typed character replaces that default. The answer row is then cleared.
  void Enter() {
    PromptState& p = ed_.Prompt;
    if (mode_ == kPromptSearch || mode_ == kPromptReplacement) {
      ShowMessage(ed_, LineString(mode_ == kPromptSearch ? kSearchLabel : kReplacementLabel), 22);
      answer_ = p.PromptHistory[static_cast<size_t>(HistoryIndex())];
    }
    started_ = false;
    Redisplay();
  }

  int HistoryIndex() const {
    return ((ed_.Prompt.PromptHistoryIndex % kHistorySlots) + kHistorySlots) % kHistorySlots;
  }

  void Redisplay() {
    for (int c = kFirstColumn; c < width_; ++c) PutCell(ed_, c, kRow, ' ', 0x07);
    column_ = kFirstColumn;
  }

  // Keeps the cursor's place in the answer inside the row: the answer
  // scrolls sideways by as little as it takes, and all of it is kept.
  int Shift() {
    const int visible = std::max(width_ - kFirstColumn + 1, 1);
    const int at = column_ - kFirstColumn;  // columns in front of the cursor
    // The character at the cursor is shown whole.
    const int last = at + (column_ <= AnswerEnd() ? CharCells(CursorCell()) : 1) - 1;
    if (at < shift_) shift_ = at;
    if (last >= shift_ + visible) shift_ = std::min(at, last - visible + 1);
    return shift_;
  }

  // The answer from column 28 on. An answer longer than the row is shown
  // from where the cursor needs it.
  void Draw() {
    const int shift = Shift();
    const bool reachesLast = answer_.Length() - shift >= width_ - kFirstColumn + 1;
    if (shift > 0 || shift != drawnShift_ || (usedLast_ && !reachesLast))
      for (int c = kFirstColumn; c <= width_; ++c) PutCell(ed_, c, kRow, ' ', 0x07);
    usedLast_ = reachesLast;
    drawnShift_ = shift;
    for (int i = 1 + shift; i <= answer_.Length(); ++i) {
      const int c = kFirstColumn - 1 + i - shift;
      if (c > width_) break;
      if (c < kFirstColumn) continue;
      // A wide character cut by either end of the row shows as blanks.
      TextCell cell = answer_[i];
      if ((IsTailCell(cell) && c == kFirstColumn) ||
          (!IsTailCell(cell) && c + CellColumns(cell) - 1 > width_))
        cell = ' ';
      PutCell(ed_, c, kRow, cell, kAnswerAttr);
    }
    FlushScreen(ed_, false);
    PlaceCursor(ed_, std::min(column_ - shift, width_), kRow);
  }

  // Acts on CurrentKey; a status ends the input.
  std::optional<int> HandleKey() {
    const uint32_t key = ed_.Keys.CurrentKey;
    if (key == key::Paste) {
      InsertPastedText();
      return std::nullopt;
    }
    if (IsCharEvent(key)) {
      InsertAnswerChar(CellOfChar(CharOfEvent(key)));
      return std::nullopt;
    }
    const std::optional<Act> act = FindAct(ed_.Variant, key);
    if (!act) {
      InsertAnswerChar(static_cast<uint8_t>(key));
      return std::nullopt;
    }
    switch (*act) {
      case Act::Cancel:
        return 1;
      case Act::Accept:
        return 0;
      case Act::BackSpace:
        if (column_ > kFirstColumn) {
          column_ = kFirstColumn + CharStart(CursorCell() - 1) - 1;
          DeleteAnswerChar();
        }
        break;
      case Act::Delete:
        DeleteAnswerChar();
        break;
      case Act::DeleteToEnd:
        while (column_ <= AnswerEnd()) DeleteAnswerChar();
        break;
      case Act::Home:
        column_ = kFirstColumn;
        started_ = true;
        break;
      case Act::End:
        column_ = AnswerEnd() + 1;
        break;
      case Act::Left:
        if (column_ > kFirstColumn) {
          column_ = kFirstColumn + CharStart(CursorCell() - 1) - 1;
        } else {
          started_ = true;
        }
        break;
      case Act::Right:
        if (column_ <= AnswerEnd()) column_ += CharCells(CursorCell());
        started_ = true;
        break;
      case Act::Shorten:
        // A whole character goes.
        if (answer_.Length() > 0) answer_.SetLength(CharStart(answer_.Length()) - 1);
        started_ = true;
        Redisplay();
        break;
      case Act::Lengthen:
        // Brings back a character an earlier shortening hid, whole.
        answer_.SetLength(answer_.Length() + 1);
        while (answer_.Length() < answer_.Room() && IsTailCell(answer_[answer_.Length() + 1]))
          answer_.SetLength(answer_.Length() + 1);
        started_ = true;
        Redisplay();
        break;
      case Act::HistoryBack:
      case Act::HistoryForward:
        ed_.Prompt.PromptHistoryIndex =
            (HistoryIndex() + (*act == Act::HistoryBack ? -1 : 1) + kHistorySlots) % kHistorySlots;
        Enter();
        break;
      case Act::TakeWord:
        TakeWord();
        break;
      case Act::TakeBoxOrWord:
        TakeBoxOrWord();
        break;
      case Act::Copy:
      case Act::Cut:
        WriteClipboardRow(ed_, answer_);
        if (*act == Act::Cut) {
          answer_.SetLength(0);
          Redisplay();
        }
        break;
      case Act::Paste:
        if (LineString row; ReadClipboardFirstRow(ed_, row)) {
          answer_ = row;
          started_ = true;
          Redisplay();
        }
        break;
      case Act::SaveHistory:
        WriteHistory(ed_);
        break;
      case Act::LoadHistory:
        ReadHistory(ed_);
        break;
      case Act::EndCtrlP:
        return 0x1F;
      case Act::LiteralCode:
        return LiteralCode();
      case Act::KeyCode:
        return InsertKeyCode();
      case Act::PointLine1:
      case Act::PointLine2:
      case Act::PointLine3:
        PointLine(ed_, 1 + static_cast<int>(*act) - static_cast<int>(Act::PointLine1));
        break;
      case Act::PointPosition1:
      case Act::PointPosition2:
        PointPosition(ed_, 1 + static_cast<int>(*act) - static_cast<int>(Act::PointPosition1));
        break;
      case Act::Recording:
        if (ToggleRecordingInPrompt(ed_)) return 0x7F;
        break;
      case Act::SearchStart:
        // The caller learns from the scan byte to search from the first line.
        if (mode_ == kPromptSearch)
          ed_.Keys.CurrentKey =
              (ed_.Keys.CurrentKey & 0xFFFF0000u) | (uint32_t{kSearchHintScan} << 8) | kEnterChar;
        break;
    }
    return std::nullopt;
  }

  void InsertAnswerChar(TextCell c) {
    if (ed_.Typing.RussianLayout) c = LatinToCyrillic(c);
    if (!started_ && column_ == kFirstColumn) {
      answer_.SetLength(0);
      for (int col = kFirstColumn; col <= width_; ++col) PutCell(ed_, col, kRow, ' ', 0x0F);
    }
    if (JoinMark(c)) return;
    // A full answer takes no more: nothing typed is dropped from its end.
    const int columns = CellColumns(c);
    if (answer_.Length() + columns > kAnswerLimit) return;
    LineString one;
    one.Append(c);
    for (int k = 1; k < columns; ++k) one.Append(kTailCell);
    answer_.Insert(CursorCell(), one);
    started_ = true;
    column_ += columns;
  }

  // A combining mark typed after a character joins its cell, as in the
  // text; true when it did.
  bool JoinMark(TextCell c) {
    if (IsKoi8Cell(c) || IsTailCell(c) || IsClusterCell(c) || !IsMark(CharOfCell(c))) return false;
    if (column_ <= kFirstColumn) return false;
    const int at = CharStart(CursorCell() - 1);
    if (answer_[at] == ' ' || answer_[at] < 0x20) return false;
    std::u32string cluster;
    AppendCharsOfCell(answer_[at], cluster);
    cluster += CharOfCell(c);
    const TextCell joined = CellOfCluster(cluster);
    if (CellColumns(joined) != CellColumns(answer_[at])) return false;
    answer_[at] = joined;
    started_ = true;
    return true;
  }

  // A paste from the terminal types its first line; it is text, not keys,
  // so the keyboard layout does not apply and control characters are left out.
  void InsertPastedText() {
    LineString text;
    if (!ed_.Con.TakePaste(text)) return;
    const bool layout = ed_.Typing.RussianLayout;
    ed_.Typing.RussianLayout = false;
    for (int i = 1; i <= text.Length(); ++i) {
      const TextCell c = text[i];
      if (c == '\n' || c == '\r') break;
      // A wide character's tail cells come with it.
      if (c >= 0x20 && c != 0x7F && !IsTailCell(c)) InsertAnswerChar(c);
    }
    ed_.Typing.RussianLayout = layout;
  }

  // Deletes the character at the cursor, a wide one with its tail cells.
  void DeleteAnswerChar() {
    if (column_ > AnswerEnd()) return;
    const int end = AnswerEnd();
    const int cells = CharCells(CursorCell());
    answer_.Erase(CursorCell(), cells);
    for (int c = end - cells + 1; c <= end; ++c)
      if (c <= width_) PutCell(ed_, c, kRow, ' ', 0x07);
    started_ = true;
  }

  // Ctrl+Q: a decimal code ended by Enter, or a letter's control code.
  std::optional<int> LiteralCode() {
    uint16_t n = 0;
    uint8_t code = 0;
    for (;;) {
      if (std::optional<int> ended = NextKey()) return ended;
      const auto c = static_cast<uint8_t>(ed_.Keys.CurrentKey);
      if (c >= 0x41) {
        code = static_cast<uint8_t>(c - 0x40);
        if (code > 0x20) code = static_cast<uint8_t>(code - 0x20);
        break;
      }
      if (c == kEnterChar) {
        code = static_cast<uint8_t>(n);
        break;
      }
      n = static_cast<uint16_t>(n * 10 + c - 0x30);
    }
    InsertAnswerChar(code);
    // The code typed decides whether the input ends, not the key that ended the entry.
    ed_.Keys.CurrentKey = (ed_.Keys.CurrentKey & 0xFFFFFF00u) | code;
    return std::nullopt;
  }

  // Alt+X: the next key's event in hexadecimal, its shift state beside it.
  std::optional<int> InsertKeyCode() {
    if (std::optional<int> ended = NextKey()) return ended;
    const uint32_t key = ed_.Keys.CurrentKey;
    const bool layout = ed_.Typing.RussianLayout;
    ed_.Typing.RussianLayout = false;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4)
      InsertAnswerChar(static_cast<uint8_t>(kDigits[(key >> shift) & 0xF]));
    ed_.Typing.RussianLayout = layout;
    const std::string state = std::to_string((key >> 16) & 0xFF);
    const int shown = Shift();
    for (size_t i = 0; i < state.size(); ++i) {
      const int c = column_ + 2 - shown + static_cast<int>(i);
      if (c <= width_) PutCell(ed_, c, kRow, static_cast<uint8_t>(state[i]), kKeyShiftAttr);
    }
    ed_.Keys.CurrentKey &= 0xFFFF0000u;
    return std::nullopt;
  }

  // F6, F8 and the entry of the macro-word mode: the word before the cursor.
  void TakeWord() {
    started_ = true;
    const int offset = WordAtCursor(ed_, answer_, 0);
    if (mode_ == kPromptMacroWord) {
      mode_ = kMacroWordTaken;
      ApplyDotRule(offset);
      ed_.Keys.CurrentKey = (ed_.Keys.CurrentKey & 0xFFFF00FFu) | (uint32_t{kTakenWordScan} << 8);
    }
    Redisplay();
  }

  // A macro's word is the part of a dotted name the cursor stands in.
  void ApplyDotRule(int position) {
    for (;;) {
      const size_t dot = answer_.Cells().find(TextCell{'.'});
      if (dot == std::basic_string_view<TextCell>::npos) return;
      const int p = static_cast<int>(dot) + 1;
      if (p < position) {
        answer_.Erase(1, p);
      } else {
        answer_.SetLength(p - 1);
      }
      position -= p;
    }
  }

  // F5: a box on one line, else the word at the cursor.
  void TakeBoxOrWord() {
    started_ = true;
    const BlockState& b = ed_.Blocks;
    if (b.BoxFirstLine > 0 && b.BoxFirstLine == b.BoxLastLine &&
        b.BoxFirstLine <= ed_.Text.Lines.Count()) {
      const LineString line = GetLine(ed_, b.BoxFirstLine);
      answer_.SetLength(0);
      const int first = std::max(b.BoxFirstColumn, 1);
      const int last = std::min(b.BoxLastColumn, 255);
      for (int c = first; c <= last; ++c) {
        // A wide character the box's edge cuts is a blank, as in a box's copy.
        TextCell cell = line.CharAt(c);
        if ((c == first && IsTailCell(cell)) ||
            (!IsTailCell(cell) && c + CellColumns(cell) - 1 > last))
          cell = ' ';
        answer_.Append(cell);
      }
    } else {
      WordAtCursor(ed_, answer_, 2);
    }
    Redisplay();
  }

  // The answer goes into the first empty slot after the current one; with
  // every slot taken, into the slot before it.
  void StoreInHistory() {
    PromptState& p = ed_.Prompt;
    int index = HistoryIndex();
    int steps = 0;
    do {
      index = (index + 1) % kHistorySlots;
      ++steps;
    } while (!p.PromptHistory[static_cast<size_t>(index)].Empty() && steps < kHistorySlots - 1);
    p.PromptHistoryIndex = index;
    LineString entry = answer_;
    ShortenWhole(entry, kHistoryEntryLength);
    p.PromptHistory[static_cast<size_t>(index)] = entry;
  }

  Editor& ed_;
  LineString& answer_;
  int mode_;
  const int width_;
  int column_ = kFirstColumn;  // AnswerColumn, as if the row had no end
  int shift_ = 0;              // answer characters scrolled off to the left
  int drawnShift_ = 0;         // the shift the row was last drawn with
  bool started_ = false;
  bool usedLast_ = false;  // the answer was drawn into the last column
};

}  // namespace

void PromptInput(Editor& ed, LineString& answer, int mode) { PromptLine(ed, answer, mode).Run(); }

}  // namespace vesk
