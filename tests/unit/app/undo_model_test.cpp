// Undo and redo against a model: thousands of random commands (typing, line
// edits, blocks, replacements, formatting, pastes, Get file, re-coding,
// saves) with random undos and redos. The model is the list of texts the
// steps lead through: undo must give back the previous one exactly, redo the
// next, each with the cursor where the step began or ended and the changed
// flag that the saved point says.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/key_event.h"
#include "core/editor.h"
#include "core/undo_history.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;

// A line as saving sees it: the characters without trailing blanks, the end,
// and the bytes it was read with.
struct LineState {
  std::string Text;
  LineEnding End;
  std::string Original;
  bool operator==(const LineState&) const = default;
};

struct ModelText {
  std::vector<LineState> Lines;
  int CodePage = 0;
  bool operator==(const ModelText&) const = default;
};

ModelText TextOf(const Editor& ed) {
  ModelText t;
  const LineTable& table = ed.Text.Lines;
  for (int n = 1; n <= table.Count(); ++n) {
    LineString cells;
    table.AppendStored(n, cells);
    std::string s = cells.Str();
    s.erase(s.find_last_not_of(' ') + 1);
    t.Lines.push_back({s, table.End(n), std::string(table.Original(n))});
  }
  t.CodePage = static_cast<int>(ed.Files.FileCodePage);
  return t;
}

std::string Describe(const ModelText& t) {
  std::string out;
  for (const LineState& l : t.Lines) out += "[" + l.Text + "]";
  return out + " page " + std::to_string(t.CodePage);
}

struct Cursor {
  int Line = 0;
  int Column = 0;
  bool operator==(const Cursor&) const = default;
};

Cursor CursorOf(const Editor& ed) { return {ed.Cursor.CurrentLine, ed.Cursor.CursorColumn}; }

// A step as the model keeps it: the text after it, the cursor before and after.
struct ModelStep {
  ModelText After;
  Cursor Before;
  Cursor AfterCursor;
  bool Neutral = false;  // it left the changed flag off
};

class UndoModel : public ::testing::TestWithParam<unsigned> {};

TEST_P(UndoModel, UndoAndRedoFollowTheModel) {
  std::mt19937 rng(GetParam());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto word = [&] {
    std::string w;
    const int n = pick(1, 6);
    for (int i = 0; i < n; ++i) w += static_cast<char>("abcdeXYZ .,"[pick(0, 10)]);
    return w;
  };

  SessionOptions options;
  options.Text = "alpha beta gamma\n  delta epsilon\n\nzeta eta theta iota\nkappa\r\n";
  Session s(options);
  Editor& ed = s.Ed();
  long long now = 0;
  ed.Platform.NowMs = [&now] { return now; };
  ed.Platform.TimedMessageMs = 0;
  const size_t memoryBeside = ed.Memory.Used() - [&] {
    size_t cost = 0;
    for (int n = 1; n <= ed.Text.Lines.Count(); ++n) cost += ed.Text.Lines.Cost(n);
    return cost;
  }();

  std::vector<ModelStep> steps(1);
  steps[0].After = TextOf(ed);
  size_t pos = 0;
  long saved = 0;  // the step index of the saved text; -1 none

  // A question or prompt left open is answered or given up.
  auto settle = [&] {
    if (!ed.Keys.WaitingInMainLoop) s.Keys("1");
    for (int i = 0; i < 6 && !ed.Keys.WaitingInMainLoop; ++i) s.Keys("Esc");
    ASSERT_TRUE(ed.Keys.WaitingInMainLoop);
  };
  auto modifiedInModel = [&] {
    if (saved < 0) return true;
    const size_t lo = std::min(static_cast<size_t>(saved), pos);
    const size_t hi = std::max(static_cast<size_t>(saved), pos);
    for (size_t i = lo + 1; i <= hi; ++i)
      if (!steps[i].Neutral) return true;
    return false;
  };

  const std::vector<const char*> commands = {
      "Down",       "Up",       "Left",          "Right",
      "Home",       "End",      "PgDn",          "Ctrl+Home",
      "Ctrl+End",   "Enter",    "BackSpace",     "Del",
      "Ctrl+Y",     "Ctrl+K",   "Alt+W",         "Ctrl+BackSpace",
      "F3",         "F8",       "Alt+S",         "Alt+J",
      "Shift+F10",  "Alt+R",    "Alt+BackSpace", "Alt+L",
      "Alt+L",      "Alt+U",    "Alt+C",         "Alt+M",
      "Alt+G",      "Alt+B",    "Shift+F5",      "Shift+F6",
      "Alt+F5",     "Alt+F6",   "Ctrl+Shift+F",  "Ins",
      "Ctrl+Right", "Ctrl+Left"};

  int undone = 0, redone = 0, made = 0;
  int streak = 0, streakKind = 0;
  for (int round = 0; round < 4000; ++round) {
    const Cursor before = CursorOf(ed);
    const size_t applied = ed.Text.Undo.Applied();
    const bool wasModified = ed.Text.Modified;
    // Undos and redos come in runs, to go deep into the history and back.
    int kind = pick(0, 99);
    if (streak > 0) {
      --streak;
      kind = streakKind;
    } else if (kind < 22) {
      streak = pick(0, 6);
      streakKind = kind;
    }
    std::string what;
    bool undo = false, redo = false, save = false;
    now += 5000;
    if (ed.Text.Lines.Count() > 100 && kind >= 20) {
      // The text is kept small enough to compare whole each round.
      what = "Ctrl+Y";
      s.Keys(what);
    } else if (kind < 11) {
      what = "undo";
      undo = true;
      s.Keys("Alt+D");
    } else if (kind < 22) {
      what = "redo";
      redo = true;
      s.Keys("Alt+P");
    } else if (kind < 38) {
      what = "type " + std::to_string(round);
      s.Type(word());
    } else if (kind < 41) {
      what = "paste";
      s.Con().QueuePaste(pick(0, 1) ? word() + "\n" + word() : word());
      s.Press({key::Paste});
    } else if (kind < 43) {
      what = "replace";
      // A replacement holding what it replaces can run on through lines it
      // lengthens past the margin: neither holds the other here.
      const std::string f(1, "ae"[pick(0, 1)]);
      std::string w = word();
      std::erase(w, f[0]);
      std::erase(w, ' ');
      if (w.empty()) w = "Z";
      s.Keys("F6");
      s.Type(f);
      s.Keys("Enter");
      s.Type(w);
      s.Keys("Enter 2");
    } else if (kind < 44 && ed.Text.Lines.Count() < 40) {
      // The file comes in whole: only while the text is short.
      what = "get file";
      s.Keys("Shift+F1 Enter");
    } else if (kind < 45) {
      what = "re-code";
      s.Keys(ed.Text.Modified ? "F11 2 1" : "F11 1");
    } else if (kind < 48) {
      what = "save";
      save = true;
      s.Keys("F2");
    } else {
      what = commands[static_cast<size_t>(pick(0, static_cast<int>(commands.size()) - 1))];
      s.Keys(what);
    }
    settle();
    // A typing run ends with the next key; here at once, for the model.
    EndStep(ed);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + what);
    const ModelText text = TextOf(ed);
    const size_t now_applied = ed.Text.Undo.Applied();
    if (undo || redo) {
      if (undo && pos > 0) {
        ASSERT_EQ(now_applied, applied - 1);
        ASSERT_TRUE(text == steps[pos - 1].After) << Describe(text) << "\n"
                                                  << Describe(steps[pos - 1].After);
        ASSERT_TRUE(CursorOf(ed) == steps[pos].Before);
        --pos;
        ++undone;
      } else if (redo && pos + 1 < steps.size()) {
        ASSERT_EQ(now_applied, applied + 1);
        ++pos;
        ASSERT_TRUE(text == steps[pos].After) << Describe(text) << "\n"
                                              << Describe(steps[pos].After);
        ASSERT_TRUE(CursorOf(ed) == steps[pos].AfterCursor);
        ++redone;
      } else {
        ASSERT_EQ(now_applied, applied);
        ASSERT_TRUE(text == steps[pos].After) << Describe(text) << "\n"
                                              << Describe(steps[pos].After);
      }
    } else if (now_applied == applied + 1) {
      steps.resize(pos + 1);
      if (saved > static_cast<long>(pos)) saved = -1;
      steps.push_back({text, before, CursorOf(ed), !ed.Text.Modified});
      ++pos;
      ++made;
    } else {
      // No step: nothing of the text changed.
      ASSERT_EQ(now_applied, applied);
      ASSERT_TRUE(text == steps[pos].After) << Describe(text) << "\n" << Describe(steps[pos].After);
    }
    // A save of an unchanged text writes nothing.
    if (save && wasModified && !ed.Text.Modified) saved = static_cast<long>(pos);
    ASSERT_EQ(ed.Text.Modified, modifiedInModel());
    size_t cost = 0;
    for (int n = 1; n <= ed.Text.Lines.Count(); ++n) cost += ed.Text.Lines.Cost(n);
    ASSERT_EQ(ed.Memory.Used() - cost, memoryBeside);
  }
  // The run went deep into the history both ways.
  EXPECT_GT(made, 500);
  EXPECT_GT(undone, 150);
  EXPECT_GT(redone, 50);
  std::printf("%d steps made, %d undone, %d redone\n", made, undone, redone);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoModel, ::testing::Values(1u, 22u, 333u));

}  // namespace
}  // namespace vesk
