// Drawing the text window: the cost of DrawWindow on a full 132 x 60 screen
// of coloured lines, and the bytes a terminal receives when the window
// scrolls by one line.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "platform/terminal_console.h"
#include "ui/status_line.h"
#include "ui/text_window.h"

namespace vesk {
namespace {

constexpr int kWidth = 132;
constexpr int kHeight = 60;
constexpr int kLines = 400;

// A line of about 130 bytes with inline runs, a comment and, on every third
// line, a whole-line colour.
std::string ColouredLine(int n) {
  std::string s = "line " + std::to_string(n) + " ";
  s += std::string("\x02\x04", 2) + "word ";
  s += std::string("\x00\x02\x01", 3) + "to the end of the line ";
  s += std::string("\x01\x0E", 2) + "up to the last non-blank ";
  s += "x := y + 1; { a comment } z := 2; // the rest ";
  // Neighbouring lines differ in most columns, as real text does.
  static const std::string kWords = "alpha beta gamma delta epsilon zeta eta theta iota kappa ";
  size_t shift = static_cast<size_t>(n * 7) % kWords.size();
  std::string words = kWords.substr(shift) + kWords.substr(0, shift);
  while (s.size() < 126) s += words;
  s.resize(126);
  if (n % 3 == 0) s += std::string("\x01\x0F\t", 3);
  return s;
}

void FillText(Editor& ed) {
  ed.Screen.ScreenWidth = ed.Con.Width();
  ed.Screen.ScreenHeight = ed.Con.Height();
  ed.Text.Lines.Reserve();
  ed.Text.MinLineAllocation = 137;
  ed.Text.BlankLine = LineString(std::string(137, ' '));
  ed.Text.SourceMode = TextState::Source::Program;
  for (int n = 1; n <= kLines; ++n) AppendLoadedLine(ed, LineString(ColouredLine(n)), 137);
  ed.Cursor.TopLine = 1;
  ed.Cursor.CurrentLine = 10;
  ed.Cursor.CursorColumn = 20;
  ed.Blocks.LineBlockFirst = 20;
  ed.Blocks.LineBlockLast = 24;
  ed.Cursor.PointedLine[1] = 30;
}

void BM_DrawWindow(benchmark::State& state) {
  MemoryConsole con(kWidth, kHeight);
  Editor ed(con, Build::A);
  FillText(ed);
  ed.Cursor.HorizontalShift = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DrawWindow(ed);
    benchmark::DoNotOptimize(con.Cells());
  }
  state.SetItemsProcessed(state.iterations() * (kHeight - 2));
  state.SetLabel("lines drawn");
}
BENCHMARK(BM_DrawWindow)->Arg(0)->Arg(40);

// The real terminal output on a pseudo-terminal of 132 x 60, its bytes
// counted instead of sent.
struct PtyTerminal {
  int master = -1;
  int slave = -1;
  std::unique_ptr<TerminalConsole> con;
  size_t bytes = 0;

  bool Open() {
    struct winsize ws {};
    ws.ws_col = kWidth;
    ws.ws_row = kHeight;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
    TerminalOptions o;
    o.InFd = o.OutFd = slave;
    o.Term = "xterm-256color";
    o.Codeset = "UTF-8";
    o.HandleSignals = false;
    o.Writer = [this](std::string_view out) { bytes += out.size(); };
    con = std::make_unique<TerminalConsole>(o);
    return true;
  }
  ~PtyTerminal() {
    if (con) con->Close();
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

// The terminal opened, or the benchmark skipped with the reason.
bool OpenOrSkip(benchmark::State& state, PtyTerminal& pty) {
  try {
    if (pty.Open()) return true;
    state.SkipWithError("no pseudo-terminal");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  return false;
}

// The text in place and its first picture on the terminal.
void FirstFrame(Editor& ed, PtyTerminal& pty) {
  FillText(ed);
  DrawStatusLine(ed);
  DrawWindow(ed);
  pty.con->WritePending();
}

void BM_ScrollOneLine(benchmark::State& state) {
  PtyTerminal pty;
  if (!OpenOrSkip(state, pty)) return;
  Editor ed(*pty.con, Build::A);
  FirstFrame(ed, pty);
  // For comparison: what a repaint of the whole screen costs.
  pty.bytes = 0;
  pty.con->FlushScreen(true);
  pty.con->WritePending();
  size_t repaint = pty.bytes;
  pty.bytes = 0;
  size_t scrolls = 0;
  for (auto _ : state) {
    // Down one line and back: every step is a one-line scroll.
    ed.Cursor.TopLine = ed.Cursor.TopLine == 1 ? 2 : 1;
    DrawWindow(ed);
    pty.con->WritePending();
    ++scrolls;
  }
  state.counters["bytes_per_scroll"] =
      benchmark::Counter(static_cast<double>(pty.bytes) / static_cast<double>(scrolls));
  state.counters["bytes_full_repaint"] = static_cast<double>(repaint);
}
BENCHMARK(BM_ScrollOneLine);

// A page down and back: every step shows a whole window of other lines, so
// nearly every cell goes out (what paging through a text costs).
void BM_NextPage(benchmark::State& state) {
  PtyTerminal pty;
  if (!OpenOrSkip(state, pty)) return;
  Editor ed(*pty.con, Build::A);
  FirstFrame(ed, pty);
  pty.bytes = 0;
  size_t pages = 0;
  const int page = ed.Screen.ScreenHeight - 2;
  for (auto _ : state) {
    ed.Cursor.TopLine = ed.Cursor.TopLine == 1 ? 1 + page : 1;
    DrawWindow(ed);
    pty.con->WritePending();
    ++pages;
  }
  state.counters["bytes_per_page"] =
      benchmark::Counter(static_cast<double>(pty.bytes) / static_cast<double>(pages));
}
BENCHMARK(BM_NextPage);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
