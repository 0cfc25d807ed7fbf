// Moving and typing through the whole editor: the main loop, the commands,
// the text window and the real terminal output on a pseudo-terminal of
// 80 x 25, with the bytes the terminal would receive counted.
//
// Keys come one press at a time, the screen brought up to date before each
// (someone typing), or all at once with one update at the end (a paste or a
// held key). Start-up and loading are not timed.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "platform/terminal_console.h"

namespace vesk {
namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 25;
// The long text: the line table's one-time limit, the size these figures
// have been measured at from the start.
constexpr int kFullTextLines = 24575;

using Clock = std::chrono::steady_clock;

// The real terminal console with its keys taken from a script instead of
// the terminal. Output goes through the console's own diff and is counted.
class ScriptedTerminal : public TerminalConsole {
 public:
  // written: the count of bytes the options' writer has been handed.
  ScriptedTerminal(const TerminalOptions& options, bool burst, const size_t* written)
      : TerminalConsole(options), burst_(burst), written_(written) {}

  void Press(const std::vector<uint32_t>& events) {
    for (size_t i = 0; i < events.size(); ++i) keys_.push_back({events[i], i > 0});
  }

  bool KeyPressed() override { return burst_ && !keys_.empty(); }
  bool BurstPending() override { return !keys_.empty() && keys_.front().ContinuesBurst; }
  bool WaitForKey(int) override { return KeyPressed(); }
  // The keys come from the script: there is no terminal to wait on.
  void WaitForKeyOrSize() override {}

  uint32_t ReadRawKey() override {
    if (!burst_ || keys_.empty() || !started_) WritePending();
    if (!started_) {
      // What start-up drew is not part of the measurement.
      started_ = true;
      bytesAtStart_ = *written_;
      start_ = Clock::now();
    }
    if (keys_.empty()) {
      Elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
      Bytes = *written_ - bytesAtStart_;
      throw ScriptExhausted();
    }
    const Key k = keys_.front();
    keys_.pop_front();
    return k.Event;
  }

  size_t Bytes = 0;
  double Elapsed = 0;

 private:
  struct Key {
    uint32_t Event;
    bool ContinuesBurst;
  };
  std::deque<Key> keys_;
  bool burst_;
  const size_t* written_;
  bool started_ = false;
  size_t bytesAtStart_ = 0;
  Clock::time_point start_;
};

struct Pty {
  int master = -1;
  int slave = -1;
  bool Open() {
    struct winsize ws {};
    ws.ws_col = kWidth;
    ws.ws_row = kHeight;
    return openpty(&master, &slave, nullptr, nullptr, &ws) == 0;
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

struct Workspace {
  std::string dir;
  Workspace() {
    char templ[] = "/tmp/vesktest_bench_XXXXXX";
    const char* made = mkdtemp(templ);
    if (made != nullptr) dir = made;
  }
  ~Workspace() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// One run of the editor on the file with the key presses; false when no
// terminal console could be made.
bool RunOnce(benchmark::State& state, const Workspace& ws, const std::string& path,
             const std::vector<std::vector<uint32_t>>& presses, bool burst, size_t& bytes) {
  Pty pty;
  if (!pty.Open()) {
    state.SkipWithError("no pseudo-terminal");
    return false;
  }
  TerminalOptions o;
  o.InFd = o.OutFd = pty.slave;
  o.Term = "xterm-256color";
  o.Codeset = "UTF-8";
  o.HandleSignals = false;
  size_t written = 0;
  o.Writer = [&written](std::string_view out) { written += out.size(); };
  std::unique_ptr<ScriptedTerminal> con;
  try {
    con = std::make_unique<ScriptedTerminal>(o, burst, &written);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return false;
  }
  for (const auto& p : presses) con->Press(p);
  Editor ed(*con, Build::A);
  ed.Platform.RunProgram = [](const std::vector<std::string>&) { return -1; };
  try {
    RunEditor(ed, {"-W", "-P", "-X" + ws.dir + "/", "-I" + ws.dir + "/", path});
  } catch (const ScriptExhausted&) {
  }
  con->Close();
  state.SetIterationTime(con->Elapsed);
  bytes = con->Bytes;
  return true;
}

std::vector<std::vector<uint32_t>> Presses(const std::vector<std::string>& names) {
  std::vector<std::vector<uint32_t>> out;
  for (const auto& n : names) out.push_back(RawBurstForName(Build::A, n));
  return out;
}

void Report(benchmark::State& state, size_t bytes, size_t keys, int64_t runs) {
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(keys));
  state.counters["bytes_per_run"] = benchmark::Counter(static_cast<double>(bytes));
  state.counters["full_screen_cells"] = kWidth * kHeight;
  state.SetItemsProcessed(runs * static_cast<int64_t>(keys));
}

// (a) 1,000 Down presses through a text of 24575 lines.
void BM_DownThroughAFullText(benchmark::State& state) {
  const bool burst = state.range(0) != 0;
  Workspace ws;
  std::string text;
  for (int i = 1; i <= kFullTextLines; ++i)
    text += "line " + std::to_string(i) + " of a text that once filled the whole line table\n";
  const std::string path = ws.Write("full.txt", text);
  const auto presses = Presses(std::vector<std::string>(1000, "Down"));
  size_t bytes = 0;
  for (auto _ : state)
    if (!RunOnce(state, ws, path, presses, burst, bytes)) return;
  Report(state, bytes, presses.size(), state.iterations());
  state.SetLabel(burst ? "keys all at once" : "one key at a time");
}
BENCHMARK(BM_DownThroughAFullText)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// (b) 2,000 characters typed into an empty text with a right margin of 72,
// so that about every 70th character wraps a word to a new line.
void BM_TypingWithWrap(benchmark::State& state) {
  const bool burst = state.range(0) != 0;
  Workspace ws;
  const std::string path = ws.Write("notes.72", "\n");
  static const char* kWords[] = {"the", "editor", "keeps", "its", "text",        "in",  "lines",
                                 "of",  "at",     "most",  "255", "characters,", "and", "wraps"};
  std::vector<std::string> names;
  for (size_t w = 0; names.size() < 2000; ++w) {
    for (const char* c = kWords[w % std::size(kWords)]; *c != 0 && names.size() < 2000; ++c)
      names.emplace_back(1, *c);
    if (names.size() < 2000) names.emplace_back("Space");
  }
  const auto presses = Presses(names);
  size_t bytes = 0;
  for (auto _ : state)
    if (!RunOnce(state, ws, path, presses, burst, bytes)) return;
  Report(state, bytes, presses.size(), state.iterations());
  state.SetLabel(burst ? "keys all at once" : "one key at a time");
}
BENCHMARK(BM_TypingWithWrap)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// For comparison: 70 characters on one line, no wrap and no scrolling, so
// that every key press changes one row of text and the status line.
void BM_TypingOnOneLine(benchmark::State& state) {
  Workspace ws;
  const std::string path = ws.Write("line.txt", "\n");
  std::vector<std::string> names;
  for (int i = 0; i < 70; ++i) names.emplace_back(1, static_cast<char>('a' + i % 26));
  const auto presses = Presses(names);
  size_t bytes = 0;
  for (auto _ : state)
    if (!RunOnce(state, ws, path, presses, false, bytes)) return;
  Report(state, bytes, presses.size(), state.iterations());
}
BENCHMARK(BM_TypingOnOneLine)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
