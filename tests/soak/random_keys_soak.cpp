// Random-key soak: a headless editor of each build fed seeded random key
// presses (typing, Cyrillic, every bound command but quitting, prompts and
// questions answered or cancelled, saves into the session's folder, undos and
// redos), with the editor's invariants checked after every key, and now and
// then a few steps undone and redone, which must give the text back exactly.
//
// CI runs a short form (100,000 keys under the sanitizers). A long run, e.g. ten million keys under
// the sanitizers:
//   VESK_SOAK_EVENTS=10000000 build-sanitize/tests/soak_keys
// VESK_SOAK_SEED picks another seed; a failure prints the seed, the key
// number and the last keys pressed, which replay it. A key that does not give
// the editor back within VESK_SOAK_KEY_SECONDS (60) is a hang: it is reported
// with the seed, the key and the editor's state, and the program ends, since
// a hanging editor cannot be stopped.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/dispatch.h"
#include "app/help.h"
#include "app/menus.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/code_pages.h"
#include "files/utf8_files.h"
#include "support/fresh_editor.h"
#include "support/session.h"
#include "ui/text_window.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

// The nested inputs a key may have opened, by the text they show; only in
// them may Esc be pressed (in the main loop it could quit).
constexpr std::string_view kNestedInputs[] = {
    msg::EnterLineNumber, msg::DeleteBlockQuestion, msg::DeleteLastLineQuestion, msg::SaveQuestion,
    msg::EnterFileName,   msg::LostAtLoadQuestion,  msg::FileChangedQuestion,
};

// The text as a save writes it: each line without trailing blanks and NULs,
// then LF; each character as its byte in the file's code page (a text
// re-coded for another code page is written in that one), as UTF-8 where the
// page lacks it.
std::string AsSaved(const Editor& ed) {
  const CodePage page = ed.Files.FileCodePage;
  std::string out;
  for (int n = 1; n <= ed.Text.Lines.Count(); ++n) {
    const LineString line = GetLine(ed, n);
    int end = line.Length();
    while (end > 0 && (line[end] == ' ' || line[end] == 0)) --end;
    if (page == CodePage::UTF8) {
      AppendCellsAsUtf8(line.Data() + 1, static_cast<size_t>(end), out);
    } else {
      for (int i = 1; i <= end; ++i) {
        const int b = PageByteOfCell(page, line[i]);
        if (b >= 0)
          out += static_cast<char>(b);
        else
          AppendCellsAsUtf8(line.Data() + i, 1, out);
      }
    }
    out += "\n";
  }
  return out;
}

// Columns reach no further than the longest line (at least the 255 of a
// standard line).
int LongestLine(const TextState& t) {
  int longest = 255;
  for (int n = 1; n <= t.Lines.Count(); ++n) longest = std::max(longest, t.Lines.Allocated(n));
  return longest;
}

// Every invariant the editor keeps between keys; "" when all hold. The
// window has PageLines + 1 rows. longest: the longest line the text has had,
// since the cursor and a box may stay in the columns of a line since deleted.
std::string BrokenInvariant(const Editor& ed, bool wholeText, int longest) {
  const TextState& t = ed.Text;
  const CursorState& c = ed.Cursor;
  const BlockState& b = ed.Blocks;
  const HistoryState& h = ed.History;
  // Inside a command (a prompt, a question) the window follows the cursor
  // only once the command is done.
  const bool settled = ed.Keys.WaitingInMainLoop;
  std::ostringstream why;
  if (t.Lines.Count() < 1)
    why << "line count " << t.Lines.Count();
  else if (c.CurrentLine < 1 || c.CurrentLine > t.Lines.Count())
    why << "current line " << c.CurrentLine;
  else if (c.TopLine < 1 ||
           (settled && (c.TopLine > c.CurrentLine || c.CurrentLine > c.TopLine + c.PageLines)))
    why << "window top " << c.TopLine << " for line " << c.CurrentLine;
  else if (c.CursorColumn < (settled ? 1 : 0) || c.CursorColumn > longest + 1)
    why << "cursor column " << c.CursorColumn;
  else if (const int shown = CursorDisplayColumn(ed);
           settled && (c.HorizontalShift < 0 || shown <= c.HorizontalShift ||
                       shown > c.HorizontalShift + ed.Screen.ScreenWidth))
    // Familiar mode shows TABs wide: the window follows the column shown.
    why << "cursor column " << c.CursorColumn << " (shown " << shown
        << ") outside the shifted window " << c.HorizontalShift;
  else if (b.LineBlockFirst < 0 || b.LineBlockLast < 0 || b.LineBlockFirst > t.Lines.Count() ||
           b.LineBlockLast > t.Lines.Count())
    why << "line block " << b.LineBlockFirst << ".." << b.LineBlockLast;
  else if (b.BoxFirstLine < 0 || b.BoxLastLine < 0 || b.BoxFirstLine > t.Lines.Count() ||
           b.BoxLastLine > t.Lines.Count() || b.BoxFirstColumn < 0 || b.BoxLastColumn < 0 ||
           b.BoxFirstColumn > longest + 1 || b.BoxLastColumn > longest + 1)
    why << "box " << b.BoxFirstLine << "," << b.BoxFirstColumn << ".." << b.BoxLastLine << ","
        << b.BoxLastColumn;
  else if (h.RestoreIndex != 255 && (h.RestoreIndex < 0 || h.RestoreIndex > 15))
    why << "restore index " << h.RestoreIndex;
  else if (h.LastStateIndex < 0 || h.LastStateIndex > 1)
    why << "last-state index " << h.LastStateIndex;
  else if (c.PositionHistoryIndex < 0 || c.PositionHistoryIndex > 15)
    why << "position history index " << c.PositionHistoryIndex;
  if (!why.str().empty() || !wholeText) return why.str();
  for (int n = 1; n <= t.Lines.Count(); ++n) {
    if (t.Lines.Stored(n) > 0 && t.Lines.StoredBytes(n) == nullptr &&
        t.Lines.StoredCells(n) == nullptr && !t.Lines.OriginalUtf8(n)) {
      why << "line " << n << " missing";
      break;
    }
  }
  return why.str();
}

class Soak {
 public:
  // familiar: with -F, whose Ctrl+Q quits (and is left out as Esc is).
  Soak(Build build, uint64_t seed, bool familiar) : build_(build), rng_(seed), familiar_(familiar) {
    for (const DispatchRow& row : DispatchTable()) {
      const std::string_view key = RowKey(build, row);
      if (key == kNoKey) continue;
      if (key == "Esc") continue;  // quitting is asked only through the nested answer below
      if (key == "Ctrl+Alt+BackSpace") continue;  // the emergency exit ends without a word
      // The menu's Quit item is a way out as well.
      if (key == "F10" || key == kSecondMenuKey) continue;
      if (familiar && key == "Ctrl+Q") continue;
      if (row.Command == Help) continue;  // help is a file of its own in a nested editor
      std::vector<uint32_t> burst = RawBurstForName(build, key);
      if (!burst.empty()) commands_.push_back({std::string(key), burst});
    }
    std::string text;
    for (int i = 0; i < 40; ++i)
      text += "line " + std::to_string(i) + " with some words and\ttabs \xf0\xd2\xc9\xd7\xc5\xd4\n";
    SessionOptions o;
    o.Variant = build;
    o.Text = text;
    if (familiar) o.Options = {"-W", "-F"};
    session_ = std::make_unique<Session>(o);
  }

  // Presses count random keys; false (with a reason) at the first broken
  // invariant or a key that hangs (Hung() then tells).
  bool Run(uint64_t count, std::string& failure) {
    for (uint64_t i = 0; i < count; ++i) {
      PressOne();
      if (hung_) {
        failure = Describe(i, "the key did not come back within " +
                                  std::to_string(keyLimit_.count()) + " ms: the editor hangs");
        return false;
      }
      if (session_->Ended()) {
        failure = Describe(i, "the editor ended without being asked to");
        return false;
      }
      longest_ = std::max(longest_, LongestLine(session_->Ed().Text));
      std::string broken = BrokenInvariant(session_->Ed(), i % 64 == 0, longest_);
      if (broken.empty() && justSaved_) broken = CheckSaved();
      if (broken.empty() && i % 256 == 0) broken = CheckUndoRoundTrip();
      if (!broken.empty()) {
        failure = Describe(i, broken);
        return false;
      }
    }
    return true;
  }

  bool Hung() const { return hung_; }
  uint64_t Saves() const { return saves_; }
  uint64_t Answers() const { return answers_; }

 private:
  struct Command {
    std::string Name;
    std::vector<uint32_t> Burst;
  };

  bool InNestedInput() {
    std::string rows = session_->RowBytes(1) + session_->RowBytes(2);
    return std::any_of(std::begin(kNestedInputs), std::end(kNestedInputs),
                       [&](std::string_view t) { return rows.find(t) != std::string::npos; });
  }

  void Press(const std::string& name, const std::vector<uint32_t>& burst) {
    last_.push_back(name);
    if (last_.size() > 24) last_.pop_front();
    if (!hung_ && !session_->PressWithin(burst, keyLimit_)) hung_ = true;
  }

  void PressName(const std::string& name) { Press(name, RawBurstForName(build_, name)); }

  void TypeByte(uint8_t c) {
    std::ostringstream n;
    n << "char 0x" << std::hex << int(c);
    Press(n.str(), {CharacterEvent(c)});
  }

  void PressOne() {
    justSaved_ = false;
    if (InNestedInput()) {
      // Answer or cancel: digits, Enter, Esc, or a little typing first.
      ++answers_;
      static const char* answers[] = {"1", "2", "3", "Enter", "Esc", "BackSpace"};
      uint32_t r = rng_() % 10;
      if (r < 6)
        PressName(answers[r]);
      else
        TypeByte(static_cast<uint8_t>('0' + rng_() % 10));
      return;
    }
    // Now and then the terminal changes size between keys; wide enough that
    // a question is still recognised by its text.
    if (rng_() % 64 == 0) {
      const int width = 80 + static_cast<int>(rng_() % 53);
      const int height = 4 + static_cast<int>(rng_() % 37);
      last_.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
      session_->Resize(width, height);
    }
    uint32_t r = rng_() % 100;
    if (r < 40) {
      TypeByte(static_cast<uint8_t>(0x20 + rng_() % 0x5F));  // printable ASCII
    } else if (r < 50) {
      TypeByte(static_cast<uint8_t>(0xC0 + rng_() % 0x40));  // KOI8-R Cyrillic
    } else if (r < 51) {
      bool modified = session_->Ed().Text.Modified;
      PressName("F2");
      justSaved_ = modified;
      ++saves_;
    } else if (r < 57) {
      // Undo more often than redo, so that both go deep.
      const bool undo = rng_() % 3 != 0;
      if (familiar_)
        PressName(undo ? "Ctrl+Z" : "Ctrl+Y");
      else
        PressName(undo ? "Alt+D" : "Alt+P");
    } else {
      const Command& c = commands_[rng_() % commands_.size()];
      // A recorded Esc (a prompt left while recording) would quit when played,
      // and so would Ctrl+Q in familiar mode, recorded in another session and
      // read back from the keystroke file.
      const auto& slots = session_->Ed().Macros.KeystrokeSlots;
      auto holds = [&](uint32_t event) {
        return std::find(slots.begin(), slots.end(), event) != slots.end();
      };
      static const NamedKey ctrlQ("Ctrl+Q");
      if (c.Name == "F9" && (holds(0x0000011Bu) || (familiar_ && holds(ctrlQ.In(build_))))) {
        TypeByte('f');
        return;
      }
      if (c.Name == "F2") ++saves_;
      Press(c.Name, c.Burst);
    }
  }

  // Between commands: a few steps undone and as many redone give back the
  // text exactly, byte for byte as it would be saved.
  std::string CheckUndoRoundTrip() {
    const Editor& ed = session_->Ed();
    if (!ed.Keys.WaitingInMainLoop || InNestedInput() || ed.Macros.PlayIndex > 0 ||
        ed.Macros.RecordCount > 0 || ed.Text.Undo.IsOpen())
      return "";
    const std::string before = AsSaved(ed);
    const bool modified = ed.Text.Modified;
    const int steps =
        std::min<int>(static_cast<int>(rng_() % 8) + 1, static_cast<int>(ed.Text.Undo.Applied()));
    for (int k = 0; k < steps; ++k) PressName("Alt+D");
    for (int k = 0; k < steps; ++k) PressName("Alt+P");
    if (hung_) return "";
    if (AsSaved(ed) != before)
      return "undoing and redoing " + std::to_string(steps) + " steps changed the text";
    if (ed.Text.Modified != modified) return "undoing and redoing changed the changed flag";
    return "";
  }

  // After a save of a changed text: the file holds exactly the text held.
  std::string CheckSaved() {
    const Editor& ed = session_->Ed();
    if (ed.Text.Modified) return "";  // the save was declined or failed: nothing to compare
    // Write block over the whole text gives the text another file name.
    const std::string saved = session_->ReadFile(ed.Files.FileName);
    const std::string held = AsSaved(ed);
    if (saved != held) {
      size_t at = 0;
      while (at < saved.size() && at < held.size() && saved[at] == held[at]) ++at;
      std::ostringstream why;
      why << "the saved file differs from the text held at byte " << at << ": saved \""
          << saved.substr(at, 40) << "\", held \"" << held.substr(at, 40) << "\"";
      return why.str();
    }
    return "";
  }

  std::string Describe(uint64_t i, const std::string& what) {
    std::ostringstream s;
    s << (build_ == Build::A ? "build A" : "build B") << ", key " << i + 1 << ": " << what
      << "\nlast keys:";
    for (const auto& k : last_) s << " [" << k << "]";
    // After a hang the editor's thread still runs: the state is read as it
    // happens to be, for the report only.
    const Editor& ed = session_->Ed();
    const CursorState& c = ed.Cursor;
    s << "\nline " << c.CurrentLine << " of " << ed.Text.Lines.Count() << ", column "
      << c.CursorColumn << ", shift " << c.HorizontalShift << ", top " << c.TopLine << ", screen "
      << ed.Screen.ScreenWidth << "x" << ed.Screen.ScreenHeight
      << (ed.Typing.InsertMode ? ", insert" : ", overwrite")
      << (ed.Typing.DrawingMode ? ", drawing" : "") << ", line length "
      << GetLine(ed, c.CurrentLine).Length();
    s << "\nplaying " << ed.Macros.PlayIndex << ", recording " << ed.Macros.RecordCount
      << ", slots:";
    for (int i = 1; i <= 32 && ed.Macros.KeystrokeSlots[static_cast<size_t>(i)] & 0xFFFF; ++i)
      s << " " << std::hex << ed.Macros.KeystrokeSlots[static_cast<size_t>(i)] << std::dec;
    return s.str();
  }

  Build build_;
  std::mt19937_64 rng_;
  bool familiar_;
  std::vector<Command> commands_;
  std::unique_ptr<Session> session_;
  std::deque<std::string> last_;
  bool justSaved_ = false;
  bool hung_ = false;
  int longest_ = 255;  // the longest line the text has had
  const std::chrono::milliseconds keyLimit_{1000 * EnvNumber("VESK_SOAK_KEY_SECONDS", 60)};
  uint64_t saves_ = 0;
  uint64_t answers_ = 0;  // keys pressed into prompts and questions
};

// Commands that write files by name (the keystroke buffer, Write block, the
// copies) write where the editor runs: a directory of the soak's own.
struct InScratchDirectory {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  InScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesksoakXXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir = pattern;
    if (!dir.empty()) std::filesystem::current_path(dir);
  }
  ~InScratchDirectory() {
    std::filesystem::current_path(old);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

TEST(RandomKeys, EveryInvariantHoldsAfterEveryKey) {
  InScratchDirectory scratch;
  const uint64_t events = EnvNumber("VESK_SOAK_EVENTS", VESK_SOAK_DEFAULT_EVENTS);
  const uint64_t seed = EnvNumber("VESK_SOAK_SEED", 20261216);
  // A fresh editor now and then, so that the text does not just grow; every
  // other one in familiar mode.
  const uint64_t perSession = std::min<uint64_t>(events / 4 + 1, 25000);
  uint64_t done = 0, saves = 0, answers = 0, sessions = 0;
  for (Build build : {Build::A, Build::B}) {
    uint64_t share = events / 2 + (build == Build::A ? events % 2 : 0);
    while (share > 0) {
      uint64_t n = std::min(share, perSession);
      const bool familiar = sessions % 2 == 1;
      Soak soak(build, seed + sessions++, familiar);
      std::string failure;
      const bool held = soak.Run(n, failure);
      if (soak.Hung()) {
        // The editor's thread cannot be joined: report and end here.
        ADD_FAILURE() << "seed " << seed << ", session " << sessions - 1 << ", " << failure;
        std::cout.flush();
        std::_Exit(1);
      }
      ASSERT_TRUE(held) << "seed " << seed << ", session " << sessions - 1 << ", " << failure;
      done += n;
      saves += soak.Saves();
      answers += soak.Answers();
      share -= n;
    }
  }
  std::cout << "soak: " << done << " keys in " << sessions << " sessions, " << saves << " saves, "
            << answers << " keys into prompts and questions, seed " << seed << ", nothing found\n";
  EXPECT_GT(answers, 0u) << "no prompt or question was ever reached";
}

// The time bound itself: a key whose command never gives the editor back (here
// a nested editor that does not end) is caught, not waited for.
TEST(RandomKeys, AKeyThatNeverComesBackIsCaught) {
  SessionOptions o;
  o.Text = "text\n";
  Session s(o);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  s.Ed().Platform.RunProgram = [released](const std::vector<std::string>&) {
    released.wait();
    return 0;
  };
  s.Keys("Ctrl+F4");
  s.Type("other.txt");
  EXPECT_FALSE(s.PressWithin(test::KeyPress(Build::A, "Enter"), std::chrono::milliseconds(200)));
  // Let the editor go on, so that the session can end.
  release.set_value();
}

}  // namespace
}  // namespace vesk
