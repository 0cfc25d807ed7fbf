// Undo and redo of a replacement of 35,000 words ("the" by "thine") over a
// loaded text of 7,000 prose lines, five occurrences in each, made as one
// step by the editor's own replacement driver.
//
// Reported: the median time of an undo and of a redo of that step, and what
// the history keeps for it, after the replacement (the lines as they were)
// and after its undo (the lines as the replacement made them, for the redo),
// against the bytes of the lines the replacement changed, before and after.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/characters.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/undo_history.h"
#include "files/find_string.h"
#include "files/search_replace.h"
#include "platform/memory_console.h"

namespace vesk {
namespace {

constexpr int kLines = 7000;
constexpr int kPerLine = 5;

std::vector<std::string> BenchLines() {
  static const char* kWords[] = {"quick", "brown", "fox",  "jumps", "over",  "lazy",
                                 "dog",   "a",     "line", "of",    "text",  "with",
                                 "one",   "and",   "many", "words", "keeps", "its"};
  unsigned seed = 2024;
  std::vector<std::string> lines;
  for (int n = 0; n < kLines; ++n) {
    std::string line;
    for (int k = 0; k < kPerLine; ++k) {
      seed = seed * 1103515245u + 12345u;
      line += std::string(kWords[(seed >> 16) % std::size(kWords)]) + " the ";
    }
    line += "end";
    lines.push_back(line);
  }
  return lines;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_UndoRedoReplacement(benchmark::State& state) {
  MemoryConsole con(80, 25);
  Editor ed(con, Build::A);
  SetStartValues(ed);
  ed.Platform.TimedMessageMs = 0;
  ed.Memory.SetLimit(size_t{1} << 32);
  if (!ReserveLineTable(ed)) {
    state.SkipWithError("no line table");
    return;
  }
  size_t changedBytes = 0;
  for (const std::string& line : BenchLines()) {
    AppendLoadedLine(ed, LineString(line), ed.Text.MinLineAllocation);
    changedBytes += line.size() + 1;
  }

  // The replacement as F6 makes it, without questions.
  BeginStep(ed, StepKind::Command);
  SearchState& r = ed.Search;
  r.ReplaceFind = LineString("the");
  r.ReplaceWith = LineString("thine");
  r.ReplaceCaseMode = kCaseSensitive;
  r.ReplaceRange = SearchState::Range::WholeText;
  r.AskEach = SearchState::Asking::Never;
  r.ReplaceRun = SearchState::Run::Replace;
  FinishReplacement(ed, ReplaceThroughRange(ed));
  EndStep(ed);
  if (ed.Text.Undo.Applied() != 1 || GetLine(ed, 1).Str().find("thine") == std::string::npos) {
    state.SkipWithError("the replacement made no step");
    return;
  }
  const size_t afterChange = ed.Text.Undo.Bytes();
  size_t replacedBytes = 0;
  for (int n = 1; n <= ed.Text.Lines.Count(); ++n)
    replacedBytes += static_cast<size_t>(TextLength(GetLine(ed, n))) + 1;

  using Clock = std::chrono::steady_clock;
  std::vector<double> undoMs, redoMs;
  size_t afterUndo = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Undo(ed);
    const auto t1 = Clock::now();
    afterUndo = ed.Text.Undo.Bytes();
    Redo(ed);
    const auto t2 = Clock::now();
    undoMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    redoMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  state.counters["undo_median_ms"] = Median(undoMs);
  state.counters["redo_median_ms"] = Median(redoMs);
  state.counters["lines_bytes_before"] = static_cast<double>(changedBytes);
  state.counters["lines_bytes_after"] = static_cast<double>(replacedBytes);
  state.counters["history_bytes"] = static_cast<double>(afterChange);
  state.counters["history_bytes_undone"] = static_cast<double>(afterUndo);
  state.counters["history_per_byte_before"] =
      static_cast<double>(afterChange) / static_cast<double>(changedBytes);
  state.counters["undone_per_byte_after"] =
      static_cast<double>(afterUndo) / static_cast<double>(replacedBytes);
}
BENCHMARK(BM_UndoRedoReplacement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
