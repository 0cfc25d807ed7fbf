// Loading a full text of about 2 MB as plain ASCII, as KOI8-R Russian and as
// UTF-8 Russian, and the UTF-8 scan alone: what recognising UTF-8 files costs
// the loading of the others.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "files/load_save.h"
#include "files/utf8_files.h"
#include "screen/memory_console.h"
#include "text/line_table.h"

namespace vesk {
namespace {

// Times loading each of three generated files (ASCII, KOI8-R and UTF-8 Russian) into a new editor,
// and the UTF-8 scan alone on an open descriptor. The files are written once, on the first call of
// Files(), into a fresh temporary directory that is removed when the static object is destroyed.
// Both benchmarks take the kind from their argument, 0 to 2 in the order of Kind, and report bytes
// processed as iterations times the file's size.
constexpr int kLines = LineTable::kMaxLines;

enum Kind { kAscii, kKoi8, kUtf8 };

// Scratch files of 24575 lines of 0 to 80 characters, removed at the end.
class BenchFiles {
 public:
  BenchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesktest_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    const std::string words[3] = {" lorem ipsum dolor sit amet", " \xF0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2",
                                  " Привет мир"};
    for (int k = 0; k < 3; ++k) {
      std::ofstream out(Path(static_cast<Kind>(k)), std::ios::binary);
      // Reset for each file, so all three files get the same sequence of line lengths.
      unsigned seed = 12345;
      for (int n = 1; n <= kLines; ++n) {
        seed = seed * 1103515245u + 12345u;
        // A target of 0 to 80. Whole words are appended until it is reached, so a line can
        // overshoot: with a target of 10, "1:" plus one ASCII word gives 29 characters.
        size_t length = (seed >> 16) % 81;
        std::string line = std::to_string(n) + ":";
        while (line.size() < length * (k == kUtf8 ? 2 : 1)) line += words[k];
        out << line << "\n";
      }
    }
  }
  ~BenchFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(Kind k) const { return dir_ + "/f" + std::to_string(k); }

 private:
  std::string dir_;
};

const BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

void BM_Load(benchmark::State& state) {
  const std::string path = Files().Path(static_cast<Kind>(state.range(0)));
  int lines = 0;
  for (auto _ : state) {
    MemoryConsole con;
    Editor ed(con, Build::A);
    SetStartValues(ed);
    ed.Platform.TimedMessageMs = 0;
    ReserveLineTable(ed);
    ed.Startup.AskCodePage = false;
    ed.Files.FileName = path;
    LoadFile(ed);
    lines = ed.Text.LineCount;
  }
  // Only the last iteration's line count is checked.
  if (lines != kLines) state.SkipWithError("the file did not load whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_Load)->ArgName("ascii_koi8_utf8")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScanUtf8(benchmark::State& state) {
  const std::string path = Files().Path(static_cast<Kind>(state.range(0)));
  int fd = ::open(path.c_str(), O_RDONLY);
  // DoNotOptimize keeps the scan's result from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(ScanUtf8File(fd).Kind);
  ::close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ScanUtf8)->ArgName("ascii_koi8_utf8")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesk
BENCHMARK_MAIN();
