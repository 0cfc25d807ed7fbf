// Copy, move and delete of large line blocks of full 255-byte lines, the
// block at the top of the text so that every other line must move in the
// table. The commands run as the keys run them (marks, restore ring,
// bookkeeping); the one window drawing that follows a command is not part of
// the measurement. A line-by-line delete is measured beside them for scale.
//
// Sizes: a delete or move of up to 20,000 lines in a text of 24,575 lines (the
// line table's one-time limit, where these figures started); a copy of up to
// 12,000 lines, as when the block had to fit in that table twice.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "text/blocks.h"

namespace vesk {
namespace {

constexpr int kLines = 24575;

struct Text {
  MemoryConsole Con;
  std::unique_ptr<Editor> Ed;

  explicit Text(int lines) {
    Ed = std::make_unique<Editor>(Con, Build::A);
    Ed->Platform.TimedMessageMs = 0;
    if (!ReserveLineTable(*Ed)) throw std::runtime_error("no memory for the line table");
    std::string line(255, 'x');
    for (int n = 1; n <= lines; ++n) {
      line.replace(0, 6, std::to_string(100000 + n));
      if (!AppendLoadedLine(*Ed, LineString(line), 254)) throw std::runtime_error("no room");
    }
  }
  void MarkLines(int first, int last) {
    Ed->Blocks.LineBlockFirst = first;
    Ed->Blocks.LineBlockLast = last;
  }
};

void DeleteBlockOfLines(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Text t(kLines);
    t.MarkLines(1, k);
    t.Ed->Cursor.CurrentLine = k + 1;
    state.ResumeTiming();
    DeleteBlock(*t.Ed);
    state.PauseTiming();
    if (t.Ed->Text.Lines.Count() != kLines - k) state.SkipWithError("lines left");
    t.Ed.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(k);
}

void MoveBlockOfLines(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Text t(kLines);
    t.MarkLines(1, k);
    t.Ed->Cursor.CurrentLine = kLines;  // after the last line
    state.ResumeTiming();
    MoveBlock(*t.Ed);
    state.PauseTiming();
    if (t.Ed->Text.ErrorFlag != 0) state.SkipWithError("the move failed");
    t.Ed.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(k);
}

void CopyBlockOfLines(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Text t(k + 1);
    t.MarkLines(2, k + 1);
    t.Ed->Cursor.CurrentLine = 1;  // the copies go before the block
    state.ResumeTiming();
    CopyBlockCommand(*t.Ed, false);
    state.PauseTiming();
    if (t.Ed->Text.Lines.Count() != 2 * k + 1) state.SkipWithError("the copy failed");
    t.Ed.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(k);
}

// For scale: the same delete done with one DeleteLine per line.
void DeleteLineByLine(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Text t(kLines);
    state.ResumeTiming();
    for (int i = 0; i < k; ++i) {
      int n = 1;
      DeleteLine(*t.Ed, n);
    }
    state.PauseTiming();
    t.Ed.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(k);
}

BENCHMARK(DeleteBlockOfLines)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(5)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MoveBlockOfLines)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(5)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CopyBlockOfLines)
    ->Arg(3000)
    ->Arg(6000)
    ->Arg(12000)
    ->Iterations(5)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteLineByLine)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(5)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
