// Undo and redo through the main loop: a small text and a short run of
// commands (typing, line edits, blocks and boxes, replacement, pastes,
// paragraph formatting, case conversion, saves) with undos and redos among
// them. Every state the history can lead back to is kept when it is first
// reached; an undo or redo must bring back its text (characters, line ends
// and the bytes a line was read with), the cursor and the changed flag.
//
// Input: a byte of settings (build, right margin, insert mode), the text's
// length and bytes, then one byte a command, some followed by an argument.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "base/key_event.h"
#include "base/key_names.h"
#include "core/undo_history.h"
#include "fuzz_support.h"

using namespace vesk;

namespace {

// Bounds that keep one input to a few milliseconds.
constexpr size_t kMaxTextBytes = 160;
constexpr int kMaxCommands = 40;
constexpr int kMaxLines = 120;
// Keys handed to one command that still waits (prompts, questions): then it is given up.
constexpr int kMaxKeysInCommand = 24;

// The characters of the text and of what is typed: letters of both cases and
// alphabets, blanks, signs; the text also gets tabs and every line end.
constexpr std::string_view kTextChars = "ab cd\nXY \r.,-\xC1\xE1 ef\tgZ \n\xD3\xF3 1";
constexpr std::string_view kTypedChars = "ab cdXY.,-\xC1\xE1 ef";

struct LineState {
  std::vector<TextCell> Text;  // without the blanks that pad it
  LineEnding End;
  std::string Original;
  bool operator==(const LineState&) const = default;
};

struct State {
  std::vector<LineState> Lines;
  int Line = 0;
  int Column = 0;
  bool Modified = false;
};

std::vector<LineState> TextOf(const Editor& ed) {
  std::vector<LineState> lines;
  const LineTable& table = ed.Text.Lines;
  for (int n = 1; n <= table.Count(); ++n) {
    LineString cells;
    table.AppendStored(n, cells);
    std::vector<TextCell> text(cells.Cells().begin(), cells.Cells().end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back({std::move(text), table.End(n), std::string(table.Original(n))});
  }
  return lines;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "undo_fuzz: %s\n", what);
  std::abort();
}

// A step as first made: the text after it, the cursor before and after it,
// and whether it left the changed flag off.
struct ModelStep {
  std::vector<LineState> After;
  int BeforeLine = 0, BeforeColumn = 0;
  int AfterLine = 0, AfterColumn = 0;
  bool Neutral = false;
};

enum class Kind { Key, Typed, Undo, Redo, Save, Pause };

// One key of the main loop, with the keys its prompts take and the answers
// its questions get.
struct Item {
  Kind What = Kind::Key;
  std::vector<uint32_t> Burst;
  std::deque<std::vector<uint32_t>> FollowUps;
  std::string Answers;  // one key each; Esc when they run out
  std::string Paste;    // text the terminal pastes
};

class Driver {
 public:
  Driver(Editor& ed, fuzz::FuzzConsole& con, const uint8_t* data, size_t size)
      : ed_(ed), con_(con), data_(data), size_(size) {}

  void Run() {
    steps_.push_back({TextOf(ed_), 0, 0, 0, 0, false});
    con_.OnIdle = [this] { Idle(); };
    try {
      MainLoop(ed_);
    } catch (const ScriptExhausted&) {
    } catch (const ProgramExit&) {
    }
    con_.OnIdle = nullptr;
  }

 private:
  Build Variant() const { return ed_.Variant; }
  // A key of the running build; empty for one the build does not have.
  std::vector<uint32_t> Key(std::string_view name) const {
    return RawBurstForName(Variant(), name);
  }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Word(std::string_view chars, int most) {
    std::string w;
    const int n = Next() % (most + 1);
    for (int i = 0; i < n; ++i) w += chars[Next() % chars.size()];
    return w;
  }

  // The next command from the input as the keys of the main loop; empty at the end.
  std::vector<Item> NextCommand() {
    static constexpr std::string_view kKeys[] = {
        "Down",         "Up",          "Left",          "Right",      "Home",      "End",
        "PgDn",         "Ctrl+Home",   "Ctrl+End",      "Ctrl+Right", "Ctrl+Left", "Enter",
        "BackSpace",    "Del",         "Ctrl+Y",        "Ctrl+K",     "Alt+W",     "Ctrl+BackSpace",
        "F3",           "F8",          "Alt+S",         "Alt+J",      "Alt+A",     "Ctrl+L",
        "Shift+F10",    "Alt+R",       "Alt+BackSpace", "Alt+L",      "Alt+L",     "Alt+B",
        "Alt+U",        "Alt+C",       "Alt+K",         "Alt+M",      "Alt+G",     "Alt+Ins",
        "Alt+Del",      "Shift+Right", "Shift+Down",    "Alt+X",      "Shift+F5",  "Shift+F6",
        "Shift+F3",     "Shift+F4",    "Ctrl+F5",       "Ctrl+F6",    "Alt+F5",    "Alt+F6",
        "Ctrl+Shift+F", "Ins",         "Ctrl+C",        "Ctrl+X",     "Ctrl+V",    "Tab",
        "Shift+Enter",
    };
    constexpr int kKeyCount = static_cast<int>(std::size(kKeys));
    std::vector<Item> items;
    if (at_ >= size_ || commands_ >= kMaxCommands) return items;
    ++commands_;
    const int c = Next() % (kKeyCount + 12);
    if (c < kKeyCount) {
      std::vector<uint32_t> burst = Key(kKeys[c]);
      items.push_back({burst.empty() ? Kind::Pause : Kind::Key, burst, {}, "1", {}});
      return items;
    }
    switch (c - kKeyCount) {
      case 0:
      case 1:
      case 2:
        for (char ch : Word(kTypedChars, 5))
          items.push_back({Kind::Typed, {CharacterEvent(static_cast<uint8_t>(ch))}, {}, {}, {}});
        break;
      case 3:
      case 4:
      case 5:
        items.push_back({Kind::Undo, Key("Alt+D"), {}, {}, {}});
        break;
      case 6:
      case 7:
        items.push_back({Kind::Redo, Key("Alt+P"), {}, {}, {}});
        break;
      case 8: {
        // Replacement: the two prompts, then the questions (through the block
        // or the whole text, ask for each, ignore case, change this one).
        Item r{Kind::Key, Key("F6"), {}, {}, {}};
        std::string find = Word(kTypedChars, 3);
        const std::string with = Word(kTypedChars, 4);
        for (char ch : find) r.FollowUps.push_back({CharacterEvent(static_cast<uint8_t>(ch))});
        r.FollowUps.push_back(Key("Enter"));
        for (char ch : with) r.FollowUps.push_back({CharacterEvent(static_cast<uint8_t>(ch))});
        r.FollowUps.push_back(Key("Enter"));
        const uint8_t answers = Next();
        for (int i = 0; i < 4; ++i) r.Answers += "1223"[(answers >> (2 * i)) & 3];
        items.push_back(std::move(r));
        break;
      }
      case 9: {
        Item p{Kind::Key, {key::Paste}, {}, {}, {}};
        p.Paste = Word(kTypedChars, 6);
        if (Next() & 1) p.Paste += "\n" + Word(kTypedChars, 6);
        items.push_back(std::move(p));
        break;
      }
      case 10:
        items.push_back({Kind::Save, Key("F2"), {}, "1", {}});
        break;
      case 11:
        items.push_back({Kind::Pause, {}, {}, {}, {}});
        break;
    }
    return items;
  }

  bool ModifiedInModel() const {
    if (saved_ < 0) return true;
    const size_t lo = std::min(static_cast<size_t>(saved_), pos_);
    const size_t hi = std::max(static_cast<size_t>(saved_), pos_);
    for (size_t i = lo + 1; i <= hi; ++i)
      if (!steps_[i].Neutral) return true;
    return false;
  }

  // A new step in the history: the undone ones are gone.
  void Push(int beforeLine, int beforeColumn) {
    steps_.resize(pos_ + 1);
    if (saved_ > static_cast<long>(pos_)) saved_ = -1;
    steps_.push_back({TextOf(ed_), beforeLine, beforeColumn, ed_.Cursor.CurrentLine,
                      ed_.Cursor.CursorColumn, !ed_.Text.Modified});
    ++pos_;
  }

  // Closes the open typing run, as the main loop does before any other key.
  void CloseTyping() {
    UndoHistory& u = ed_.Text.Undo;
    if (!u.IsOpen()) return;
    const size_t applied = u.Applied();
    if (EndStep(ed_)) {
      Check(u.Applied() == applied + 1, "a closed typing run is not one step");
      Push(typingLine_, typingColumn_);
    } else {
      Check(TextOf(ed_) == steps_[pos_].After, "a typing run kept no step but changed the text");
    }
  }

  // What the finished command did, against the model.
  void Verify() {
    const UndoHistory& u = ed_.Text.Undo;
    const size_t applied = u.Applied();
    const int line = ed_.Cursor.CurrentLine, column = ed_.Cursor.CursorColumn;
    fuzz::CheckText(ed_);
    Check(line >= 1 && line <= std::max(ed_.Text.Lines.Count(), 1), "the cursor left the text");
    switch (item_.What) {
      case Kind::Undo:
        if (pos_ > 0) {
          Check(applied == applied_ - 1, "an undo did not take back one step");
          Check(TextOf(ed_) == steps_[pos_ - 1].After, "an undo did not bring the text back");
          Check(line == steps_[pos_].BeforeLine && column == steps_[pos_].BeforeColumn,
                "an undo did not bring the cursor back");
          --pos_;
        } else {
          Check(applied == applied_, "an undo with nothing to undo changed the history");
          Check(TextOf(ed_) == steps_[pos_].After, "an undo with nothing to undo changed the text");
        }
        Check(ed_.Text.Modified == ModifiedInModel(), "an undo left a wrong changed flag");
        return;
      case Kind::Redo:
        if (pos_ + 1 < steps_.size()) {
          Check(applied == applied_ + 1, "a redo did not do one step again");
          ++pos_;
          Check(TextOf(ed_) == steps_[pos_].After, "a redo did not bring the text back");
          Check(line == steps_[pos_].AfterLine && column == steps_[pos_].AfterColumn,
                "a redo did not bring the cursor back");
        } else {
          Check(applied == applied_, "a redo with nothing to redo changed the history");
          Check(TextOf(ed_) == steps_[pos_].After, "a redo with nothing to redo changed the text");
        }
        Check(ed_.Text.Modified == ModifiedInModel(), "a redo left a wrong changed flag");
        return;
      case Kind::Typed:
        // The run stays open for the next character.
        Check(applied == applied_, "a typed character closed a step");
        return;
      case Kind::Pause:
        return;
      case Kind::Key:
      case Kind::Save:
        break;
    }
    if (applied == applied_ + 1) {
      Push(line_, column_);
    } else {
      Check(applied == applied_, "a command made more than one step");
      Check(TextOf(ed_) == steps_[pos_].After, "a command changed the text without a step");
    }
    if (item_.What == Kind::Save && modified_ && !ed_.Text.Modified)
      saved_ = static_cast<long>(pos_);
    Check(ed_.Text.Modified == ModifiedInModel(), "a command left a wrong changed flag");
  }

  void Start(Item item) {
    item_ = std::move(item);
    keysInCommand_ = 0;
    if (item_.What != Kind::Typed) CloseTyping();
    UndoHistory& u = ed_.Text.Undo;
    if (item_.What == Kind::Typed && !u.IsOpen()) {
      typingLine_ = ed_.Cursor.CurrentLine;
      typingColumn_ = ed_.Cursor.CursorColumn;
    }
    applied_ = u.Applied();
    line_ = ed_.Cursor.CurrentLine;
    column_ = ed_.Cursor.CursorColumn;
    modified_ = ed_.Text.Modified;
    if (!item_.Paste.empty()) con_.QueuePaste(item_.Paste);
  }

  void Idle() {
    // The console asks again before it gives up on a wait that got no key.
    if (finished_) return;
    if (!ed_.Keys.WaitingInMainLoop) {
      // A command waits for keys: its prompts' keys, then its answers, then Esc.
      if (++keysInCommand_ > kMaxKeysInCommand) {
        finished_ = true;  // the command is given up, and the run with it
        return;
      }
      if (!item_.FollowUps.empty()) {
        con_.PushKey(item_.FollowUps.front());
        item_.FollowUps.pop_front();
      } else if (!item_.Answers.empty()) {
        con_.PushKey(Key(std::string_view(item_.Answers).substr(0, 1)));
        item_.Answers.erase(0, 1);
      } else {
        con_.PushKey(Key("Esc"));
      }
      return;
    }
    if (started_) Verify();
    started_ = true;
    for (;;) {
      if (queue_.empty()) {
        std::vector<Item> items;
        if (ed_.Text.Lines.Count() <= kMaxLines) items = NextCommand();
        if (items.empty()) {
          finished_ = true;
          return;
        }
        for (Item& i : items) queue_.push_back(std::move(i));
      }
      Item item = std::move(queue_.front());
      queue_.pop_front();
      const bool pause = item.What == Kind::Pause;
      Start(std::move(item));
      if (!pause) break;
    }
    con_.PushKey(item_.Burst);
  }

  Editor& ed_;
  fuzz::FuzzConsole& con_;
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  int commands_ = 0;
  std::deque<Item> queue_;
  Item item_;
  bool started_ = false;
  bool finished_ = false;  // no more keys: the run ends at the next wait
  int keysInCommand_ = 0;
  // Before the current command.
  size_t applied_ = 0;
  int line_ = 0, column_ = 0;
  bool modified_ = false;
  // Where the open typing run began.
  int typingLine_ = 0, typingColumn_ = 0;
  // The states the history leads through; pos_ is the one the text is in.
  std::vector<ModelStep> steps_;
  size_t pos_ = 0;
  long saved_ = 0;  // the state the file holds; -1 none
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t settings = data[0];
  Editor& ed = fuzz::FreshEditor(settings & 1 ? Build::B : Build::A);
  auto& con = static_cast<fuzz::FuzzConsole&>(ed.Con);
  ed.Platform.NowMs = [] { return 0LL; };
  ed.Files.FileName = fuzz::ScratchDir() + "/text.txt";
  ed.Files.ClipFile = fuzz::ScratchDir() + "/VeskClip";
  ed.Files.HistoryFile = fuzz::ScratchDir() + "/VeskSS";
  // A narrow right margin wraps words as they are typed and formats short paragraphs.
  if (settings & 2) ed.Text.RightMargin = 12 + (settings >> 3) % 40;
  ed.Typing.InsertMode = (settings & 4) == 0;

  // The text, its lines ending as the bytes say (LF, CR LF, CR, none at the end).
  const size_t length = std::min<size_t>(data[1], std::min(kMaxTextBytes, size - 2));
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kTextChars[data[2 + i] % kTextChars.size()];
  size_t from = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    LineEnding end = LineEnding::None;
    size_t next = i + 1;
    if (i == text.size()) {
      if (from == text.size() && from > 0) break;
    } else if (text[i] == '\n') {
      end = LineEnding::Lf;
    } else if (text[i] == '\r') {
      end = i + 1 < text.size() && text[i + 1] == '\n' ? LineEnding::CrLf : LineEnding::Cr;
      if (end == LineEnding::CrLf) next = i + 2;
    } else {
      continue;
    }
    if (!AppendLoadedLine(ed, std::string_view(text).substr(from, i - from),
                          ed.Text.MinLineAllocation, end))
      return 0;
    if (end == LineEnding::None) break;
    from = next;
    i = next - 1;
  }
  if (ed.Text.Lines.Count() == 0 &&
      !AppendLoadedLine(ed, std::string_view(), ed.Text.MinLineAllocation))
    return 0;
  ed.Text.Modified = false;

  Driver(ed, con, data + 2 + length, size - 2 - length).Run();
  return 0;
}
