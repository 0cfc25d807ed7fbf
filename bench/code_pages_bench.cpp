// What the code pages add to loading: a 24575-line text in Russian,
// loaded as KOI8-R without the code-page question, with it (the first 25
// lines looked at, nothing converted), as a DOS 866 file whose question is
// answered, so that every line is converted, and as a UTF-8 file; the same
// text in Latin letters; and the UTF-8 scan alone, which every loading runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/code_pages.h"
#include "files/load_save.h"
#include "files/utf8_files.h"
#include "platform/memory_console.h"

namespace vesk {
namespace {

// The text's lines: the line table's one-time limit, the size these figures
// have been measured at from the start.
constexpr int kLines = 24575;

class BenchFiles {
 public:
  BenchFiles() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vesktest_cpbench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    // "привет мир, слово " in KOI8-R.
    const std::string words = "\xD0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2, \xD3\xCC\xCF\xD7\xCF ";
    const ByteMap& toDos = Recoding(CodePage::KOI8, CodePage::ASCII);
    std::ofstream koi(Koi8(), std::ios::binary);
    std::ofstream dos(Dos(), std::ios::binary);
    std::ofstream utf8(Utf8(), std::ios::binary);
    std::ofstream ascii(Ascii(), std::ios::binary);
    unsigned seed = 12345;
    for (int n = 1; n <= kLines; ++n) {
      seed = seed * 1103515245u + 12345u;
      size_t length = (seed >> 16) % 171;
      std::string line = std::to_string(n) + ":";
      while (line.size() < length) line += words;
      line.resize(length);
      koi << line << '\n';
      std::string u;
      AppendKoi8AsUtf8(u, line);
      utf8 << u << '\n';
      std::string latin = line;
      for (char& c : latin) c = static_cast<char>(c & 0x7F);
      ascii << latin << '\n';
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
  std::string Utf8() const { return dir_ + "/utf8.txt"; }
  std::string Ascii() const { return dir_ + "/ascii.txt"; }

 private:
  std::string dir_;
};

const BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

enum Mode { kNoQuestion, kKoi8Detected, kDosConverted, kUtf8, kAscii };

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
    ed.Files.FileName = mode == kDosConverted ? files.Dos()
                        : mode == kUtf8       ? files.Utf8()
                        : mode == kAscii      ? files.Ascii()
                                              : files.Koi8();
    if (mode == kDosConverted) con.PushKey('1');
    LoadFile(ed);
    lines = ed.Text.Lines.Count();
    converted = ed.Files.FileCodePage == CodePage::ASCII;
    benchmark::DoNotOptimize(lines);
  }
  const std::string loaded = "the file did not load whole: " + std::to_string(lines);
  if (lines != kLines) state.SkipWithError(loaded.c_str());
  if (converted != (mode == kDosConverted)) state.SkipWithError("wrong code page");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LoadRussian)
    ->Arg(kNoQuestion)
    ->Arg(kKoi8Detected)
    ->Arg(kDosConverted)
    ->Arg(kUtf8)
    ->Arg(kAscii)
    ->Unit(benchmark::kMillisecond);

void BM_ScanUtf8(benchmark::State& state) {
  const Mode mode = static_cast<Mode>(state.range(0));
  const std::string path = mode == kUtf8    ? Files().Utf8()
                           : mode == kAscii ? Files().Ascii()
                                            : Files().Koi8();
  int fd = ::open(path.c_str(), O_RDONLY);
  for (auto _ : state) benchmark::DoNotOptimize(ScanUtf8File(fd).Kind);
  ::close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ScanUtf8)->Arg(kNoQuestion)->Arg(kUtf8)->Arg(kAscii)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
