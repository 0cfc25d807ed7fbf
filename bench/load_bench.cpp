// Loading and saving a large text: 24575 lines, about 2 MB, with lines of 0 to
// 170 bytes and a mix of LF and CR LF ends. Reports the time per load or save,
// the line memory the text takes, and the peak resident size of the process.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "platform/memory_console.h"

namespace vesk {
namespace {

// The text's lines: the line table's one-time limit, the size these figures
// have been measured at from the start.
constexpr int kLines = 24575;

// A scratch directory with the file, removed when the program ends.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vesktest_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    path_ = dir_ + "/big.txt";
    std::ofstream out(path_, std::ios::binary);
    unsigned seed = 12345;
    for (int n = 1; n <= kLines; ++n) {
      seed = seed * 1103515245u + 12345u;
      size_t length = (seed >> 16) % 171;
      std::string line = std::to_string(n) + ":";
      while (line.size() < length) line += " lorem ipsum dolor sit amet";
      line.resize(length);
      out << line << (n % 7 == 0 ? "\r\n" : "\n");
    }
    bytes_ = static_cast<size_t>(out.tellp());
  }
  ~BenchFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& Path() const { return path_; }
  const std::string& Dir() const { return dir_; }
  size_t Bytes() const { return bytes_; }

 private:
  std::string dir_;
  std::string path_;
  size_t bytes_ = 0;
};

const BenchFile& File() {
  static BenchFile file;
  return file;
}

double PeakRssMiB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void Prepare(Editor& ed, const std::string& name) {
  SetStartValues(ed);
  ed.Platform.TimedMessageMs = 0;
  ReserveLineTable(ed);
  ed.Startup.AskCodePage = false;
  ed.Files.FileName = name;
}

void BM_LoadFile(benchmark::State& state) {
  const BenchFile& file = File();
  size_t lineBytes = 0;
  int lines = 0;
  for (auto _ : state) {
    MemoryConsole con;
    Editor ed(con, Build::A);
    Prepare(ed, file.Path());
    LoadFile(ed);
    benchmark::DoNotOptimize(ed.Text.Lines.Count());
    lines = ed.Text.Lines.Count();
    lineBytes = ed.Memory.Used();
  }
  if (lines != kLines) state.SkipWithError("the file did not load whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["file_MiB"] = static_cast<double>(file.Bytes()) / (1024.0 * 1024.0);
  state.counters["line_memory_MiB"] = static_cast<double>(lineBytes) / (1024.0 * 1024.0);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_SaveText(benchmark::State& state) {
  const BenchFile& file = File();
  MemoryConsole con;
  Editor ed(con, Build::A);
  Prepare(ed, file.Path());
  LoadFile(ed);
  ed.Files.FileName = file.Dir() + "/saved.txt";
  for (auto _ : state) {
    ed.Text.Modified = true;
    SaveText(ed);
    if (ed.Text.Modified) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
