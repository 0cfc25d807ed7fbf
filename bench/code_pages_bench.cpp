// What the code pages add to loading: the full 24575-line text in Russian,
// loaded as KOI8-R without the code-page question, with it (the first 25
// lines looked at, nothing converted), and as a DOS 866 file whose question
// is answered, so that every line is converted.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "files/code_pages.h"
#include "files/load_save.h"
#include "screen/memory_console.h"
#include "text/line_table.h"

namespace vesk {
namespace {

constexpr int kLines = LineTable::kMaxLines;

class BenchFiles {
 public:
  BenchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesktest_cpbench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    // "привет мир, слово " in KOI8-R.
    const std::string words = "\xD0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2, \xD3\xCC\xCF\xD7\xCF ";
    const ByteMap& toDos = Recoding(CodePage::KOI8, CodePage::ASCII);
    std::ofstream koi(Koi8(), std::ios::binary);
    std::ofstream dos(Dos(), std::ios::binary);
    unsigned seed = 12345;
    for (int n = 1; n <= kLines; ++n) {
      seed = seed * 1103515245u + 12345u;
      size_t length = (seed >> 16) % 171;
      std::string line = std::to_string(n) + ":";
      while (line.size() < length) line += words;
      line.resize(length);
      koi << line << '\n';
      for (char& c : line) c = static_cast<char>(toDos[static_cast<uint8_t>(c)]);
      dos << line << '\n';
    }
  }
  ~BenchFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Koi8() const { return dir_ + "/koi8.txt"; }
  std::string Dos() const { return dir_ + "/dos.txt"; }

 private:
  std::string dir_;
};

const BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

enum Mode { kNoQuestion, kKoi8Detected, kDosConverted };

void BM_LoadRussian(benchmark::State& state) {
  const Mode mode = static_cast<Mode>(state.range(0));
  const BenchFiles& files = Files();
  int lines = 0;
  bool converted = false;
  for (auto _ : state) {
    MemoryConsole con;
    Editor ed(con, Build::A);
    SetStartValues(ed);
    ed.Platform.TimedMessageMs = 0;
    ReserveLineTable(ed);
    ed.Startup.AskCodePage = mode != kNoQuestion;
    ed.Files.FileName = mode == kDosConverted ? files.Dos() : files.Koi8();
    if (mode == kDosConverted) con.PushKey('1');
    LoadFile(ed);
    lines = ed.Text.LineCount;
    converted = ed.Files.FileCodePage == CodePage::ASCII;
    benchmark::DoNotOptimize(lines);
  }
  if (lines != kLines) state.SkipWithError(("the file did not load whole: " + std::to_string(lines)).c_str());
  if (converted != (mode == kDosConverted)) state.SkipWithError("wrong code page");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LoadRussian)
    ->Arg(kNoQuestion)
    ->Arg(kKoi8Detected)
    ->Arg(kDosConverted)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
