// Replacing every "the" by "thine" in a text of 24575 lines (36,859
// occurrences) without confirmation, then saving, through the whole editor
// with its real terminal output on a pseudo-terminal of 80 x 25.
//
// Keys come one at a time, as typed, and the terminal is brought up to date
// before each. Reported: the least CPU time of the runs for the replacement
// (from the last answer to the next key wanted) and for the save, and the
// bytes the replacement sent to the terminal.
//
// `replace_bench --write-text PATH` writes the text and ends, for measuring
// the whole program on a terminal.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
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
constexpr int kOccurrences = 36859;
// The text's lines: the line table's one-time limit, the size these figures
// have been measured at from the start.
constexpr int kLines = 24575;

// Prose-like lines without "the" inside other words: odd lines hold the word
// twice and even lines once, except the last odd lines, so that the text
// holds exactly kOccurrences.
std::string BenchText() {
  static const char* kWords[] = {"quick", "brown", "fox",   "jumps",  "over", "lazy",
                                 "dog",   "a",     "line",  "of",     "text", "with",
                                 "one",   "and",   "many",  "words",  "in",   "it",
                                 "keeps", "its",   "short", "editor", "wide", "page"};
  std::string text;
  unsigned seed = 2024;
  auto word = [&] {
    seed = seed * 1103515245u + 12345u;
    return kWords[(seed >> 16) % std::size(kWords)];
  };
  const int lines = kLines;
  for (int n = 1; n <= lines; ++n) {
    int count = (n % 2 == 1 && n < lines - 7) ? 2 : 1;
    std::string line;
    const size_t length = 40 + (seed >> 20) % 30;
    int placed = 0;
    while (line.size() < length || placed < count) {
      if (!line.empty()) line += ' ';
      if (placed < count && line.size() >= (placed == 0 ? 5u : length / 2)) {
        line += "the";
        ++placed;
      } else {
        line += word();
      }
    }
    text += line + "\n";
  }
  return text;
}

int CountOf(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The real terminal console with its keys from a script, one key press at a
// time; at every key read the CPU time and the bytes written so far are noted.
class ScriptedTerminal : public TerminalConsole {
 public:
  ScriptedTerminal(const TerminalOptions& options, const size_t* written)
      : TerminalConsole(options), written_(written) {}

  void Press(const std::vector<uint32_t>& burst) {
    for (size_t i = 0; i < burst.size(); ++i) keys_.push_back({burst[i], i > 0});
  }
  bool KeyPressed() override { return !keys_.empty() && keys_.front().ContinuesBurst; }
  bool BurstPending() override { return KeyPressed(); }
  bool WaitForKey(int) override {
    WritePending();
    return KeyPressed();
  }
  // The keys come from the script: there is no terminal to wait on.
  void WaitForKeyOrSize() override {}
  uint32_t ReadRawKey() override {
    if (keys_.empty() || !keys_.front().ContinuesBurst) {
      WritePending();
      Marks.push_back({CpuSeconds(), *written_});
    }
    if (keys_.empty()) throw ScriptExhausted();
    const uint32_t event = keys_.front().Event;
    keys_.pop_front();
    return event;
  }

  struct Mark {
    double Cpu;
    size_t Bytes;
  };
  std::vector<Mark> Marks;  // one per key press read, and one at the end

 private:
  struct Key {
    uint32_t Event;
    bool ContinuesBurst;
  };
  std::deque<Key> keys_;
  const size_t* written_;
};

void BM_ReplaceAllAndSave(benchmark::State& state) {
  const std::string text = BenchText();
  const std::string dir = (std::filesystem::temp_directory_path() / "vesktest_replace").string();
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/bench.txt";
  std::vector<std::string> names = {"F6", "t", "h", "e",     "Enter", "t", "h",
                                    "i",  "n", "e", "Enter", "2",     "2", "F2"};
  const size_t lastAnswer = 12;  // the case question's answer: the replacement follows it
  double replaceCpu = 1e9;
  double saveCpu = 1e9;
  size_t replaceBytes = 0;
  for (auto _ : state) {
    std::ofstream(path, std::ios::binary) << text;
    int master = -1;
    int slave = -1;
    struct winsize ws {};
    ws.ws_col = kWidth;
    ws.ws_row = kHeight;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    TerminalOptions o;
    o.InFd = o.OutFd = slave;
    o.Term = "xterm-256color";
    o.Codeset = "UTF-8";
    o.HandleSignals = false;
    size_t written = 0;
    double iterationCpu = 0;
    o.Writer = [&written](std::string_view out) { written += out.size(); };
    {
      ScriptedTerminal con(o, &written);
      for (const auto& n : names) con.Press(RawBurstForName(Build::A, n));
      Editor ed(con, Build::A);
      ed.Platform.RunProgram = [](const std::vector<std::string>&) { return -1; };
      try {
        RunEditor(ed, {"-W", "-P", "-X" + dir + "/", "-I" + dir + "/", path});
      } catch (const ScriptExhausted&) {
      }
      con.Close();
      // Marks: the credits key wait is absent (-W); one mark per key, then the end.
      const auto& m = con.Marks;
      if (m.size() != names.size() + 1) {
        state.SkipWithError("the editor did not ask for every key");
        return;
      }
      iterationCpu = m[lastAnswer + 2].Cpu - m[lastAnswer].Cpu;
      // The least of the runs: the machine's other work only ever adds.
      replaceCpu = std::min(replaceCpu, m[lastAnswer + 1].Cpu - m[lastAnswer].Cpu);
      replaceBytes = m[lastAnswer + 1].Bytes - m[lastAnswer].Bytes;
      saveCpu = std::min(saveCpu, m[lastAnswer + 2].Cpu - m[lastAnswer + 1].Cpu);
    }
    close(slave);
    close(master);
    state.SetIterationTime(iterationCpu);
    std::ifstream in(path, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    if (CountOf(saved.str(), "thine") != kOccurrences) {
      state.SkipWithError("the saved text does not hold every replacement");
      return;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["replace_cpu_ms"] = replaceCpu * 1e3;
  state.counters["save_cpu_ms"] = saveCpu * 1e3;
  state.counters["replace_bytes"] = static_cast<double>(replaceBytes);
  state.counters["full_screen_cells"] = kWidth * kHeight;
  state.counters["occurrences"] = CountOf(text, "the");
}
BENCHMARK(BM_ReplaceAllAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vesk

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-text") {
    std::ofstream(argv[2], std::ios::binary) << vesk::BenchText();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
