#include "platform/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/charset.h"
#include "platform/linux_console.h"
#include "platform/terminal_signals.h"

// term.h defines its capabilities as macros with common names.
#undef columns
#undef lines

namespace vesk {

namespace {

// The character set of the user's locale. A locale name that spells its set
// ("ru_RU.UTF-8", "C.KOI8-R") is taken at its word, which spares loading the
// locale at every start; other names are asked of the C library.
std::string LocaleCodeset() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) continue;
    std::string_view locale(value);
    size_t dot = locale.find('.');
    if (dot == std::string_view::npos) break;
    std::string_view set = locale.substr(dot + 1);
    return std::string(set.substr(0, set.find('@')));
  }
  std::setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}

constexpr uint32_t kUnknown = 0xFFFFFFFFu;
constexpr int kMinWidth = kMinScreenWidth;
constexpr int kMinHeight = kMinScreenHeight;
// Param1's capabilities.
enum { kHpa, kVpa, kCuf, kCub, kCud, kCuu };
// Single-step moves repeated at most this often before a parameter wins.
constexpr int kMaxRepeat = 4;

// PC colour numbers 0..7 as ANSI colour numbers.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------
// terminfo

std::string* gTputsTarget = nullptr;
int TputsAppend(int c) {
  gTputsTarget->push_back(static_cast<char>(c));
  return c;
}

// A string capability with its padding resolved; empty when the terminal has none.
std::string Expand(const char* value) {
  std::string out;
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return out;
  gTputsTarget = &out;
  tputs(value, 1, TputsAppend);
  gTputsTarget = nullptr;
  return out;
}

const char* RawCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0')
    return nullptr;
  return value;
}

std::string Cap(const char* name) { return Expand(RawCap(name)); }

bool Flag(const char* name) { return tigetflag(name) > 0; }

int Number(const char* name) { return tigetnum(name); }

bool IsKoi8(std::string codeset) {
  for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  codeset.erase(std::remove(codeset.begin(), codeset.end(), '-'), codeset.end());
  return codeset.rfind("KOI8", 0) == 0;
}

bool IsUtf8(std::string codeset) {
  for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  codeset.erase(std::remove(codeset.begin(), codeset.end(), '-'), codeset.end());
  return codeset == "UTF8";
}

}  // namespace

bool SpeaksXterm(const std::string& term) {
  auto starts = [&](std::string_view p) { return term.rfind(p, 0) == 0; };
  auto ends = [&](std::string_view p) {
    return term.size() >= p.size() && term.compare(term.size() - p.size(), p.size(), p) == 0;
  };
  return starts("xterm") || starts("kitty") || ends("-kitty") || starts("foot") ||
         starts("alacritty") || starts("wezterm") || starts("ghostty") || starts("contour");
}

// ---------------------------------------------------------------------------
// Opening and closing

std::unique_ptr<TerminalConsole> TerminalConsole::Open(Build build) {
  TerminalOptions options;
  options.Variant = build;
  return std::make_unique<TerminalConsole>(options);
}

TerminalConsole::TerminalConsole(const TerminalOptions& options) : options_(options) {
  if (!isatty(options_.InFd))
    throw std::runtime_error("vesktext: standard input is not a terminal");
  if (!isatty(options_.OutFd))
    throw std::runtime_error("vesktext: standard output is not a terminal");

  std::string termName = options_.Term;
  if (termName.empty()) {
    const char* env = std::getenv("TERM");
    if (env == nullptr || *env == '\0')
      throw std::runtime_error("vesktext: TERM is not set; the terminal type is needed");
    termName = env;
  }
  int err = 0;
  if (setupterm(termName.c_str(), options_.OutFd, &err) != OK) {
    // Over ssh a newer terminal's own entry is often missing; those that speak
    // the xterm dialect work with xterm's.
    std::string fallback;
    if (err == 0 && SpeaksXterm(termName)) {
      for (const char* candidate : {"xterm-256color", "xterm"}) {
        if (setupterm(candidate, options_.OutFd, &err) == OK) {
          fallback = candidate;
          break;
        }
      }
    }
    if (fallback.empty())
      throw std::runtime_error(err == 0
                                   ? "vesktext: unknown terminal type \"" + termName + "\""
                                   : "vesktext: no terminal description for \"" + termName + "\"");
    std::fprintf(stderr, "vesktext: no terminal description for \"%s\"; using %s\n",
                 termName.c_str(), fallback.c_str());
    termName = fallback;
  }
  terminal_ = cur_term;
  try {
    ReadCapabilities();
    for (int a = 0; a < 256; ++a) pens_[static_cast<size_t>(a)] = PenFor(static_cast<uint8_t>(a));
    if (caps_.Cup == nullptr || Flag("hc") || Flag("os"))
      throw std::runtime_error("vesktext: the terminal \"" + termName +
                               "\" cannot place its cursor; a full-screen terminal is needed");
    int width = 0;
    int height = 0;
    QueryTerminalSize(width, height);
    if (width < kMinWidth || height < kMinHeight)
      throw std::runtime_error("vesktext: the terminal is too small (" + std::to_string(width) +
                               "x" + std::to_string(height) + "); at least " +
                               std::to_string(kMinWidth) + " columns and " +
                               std::to_string(kMinHeight) + " rows are needed");
    termWidth_ = width;
    termHeight_ = height;
    // Wider terminals are used in their first 132 columns.
    SetSize(width, height);

    std::string codeset = options_.Codeset;
    if (codeset.empty()) codeset = LocaleCodeset();
    ChooseCharset(codeset);
    layer_ = std::make_unique<KeyboardLayer>(options_.Variant, charset_ == Charset::Utf8);
    AddTerminfoKeys();
    layer_->ExpectPastes(!caps_.PasteOn.empty());
    onVirtualConsole_ = linux_console::IsVirtualConsole(options_.InFd);

    if (tcgetattr(options_.InFd, &original_) != 0)
      throw std::runtime_error("vesktext: cannot read the terminal's modes");
    raw_ = original_;
    raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                           ICRNL | IXON | IXOFF | IXANY);
    raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // No ISIG, IXON or IEXTEN: Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+S, Ctrl+Q and
    // Ctrl+V are keys of the editor.
    raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;

    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
      throw std::runtime_error("vesktext: cannot create a pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];

    if (options_.HandleSignals) {
      if (gSignals.Armed) throw std::runtime_error("vesktext: the terminal is already open");
      gSignals.OutFd = options_.OutFd;
      gSignals.InFd = options_.InFd;
      gSignals.Original = original_;
      gSignals.WakeFd = wakeWrite_;
      gSignals.EndSignal = 0;
      gSignals.StopRequested = 0;
      gSignals.Continued = 0;
      gSignals.Resized = 0;
      PublishRestoreBytes(RestoreBytes());
      gSignals.Armed = 1;
      InstallHandlers();
    }
    committed_.assign(static_cast<size_t>(CellCount()), kBlankCell);
    front_.assign(static_cast<size_t>(CellCount()), kUnknown);
    EnterTerminal();
    lastActivityMs_ = NowMs();
  } catch (...) {
    Close();
    throw;
  }
}

TerminalConsole::~TerminalConsole() { Close(); }

void TerminalConsole::Close() {
  if (closed_) return;
  closed_ = true;
  if (entered_) LeaveTerminal();
  if (options_.HandleSignals && gSignals.WakeFd == wakeWrite_ && gSignals.Armed) {
    gSignals.Armed = 0;
    RemoveHandlers();
    gSignals.WakeFd = -1;
  }
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;
  if (terminal_ != nullptr) {
    del_curterm(terminal_);
    terminal_ = nullptr;
  }
}

void TerminalConsole::EndAsSignal(int sig) {
  RestoreFromHandler();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // only if the default action did not end the process
}

void TerminalConsole::ReadCapabilities() {
  Caps& c = caps_;
  c.Smcup = Cap("smcup");
  c.Rmcup = Cap("rmcup");
  c.Smkx = Cap("smkx");
  // Bracketed paste, where the description names it.
  c.PasteOn = Cap("BE");
  c.PasteOff = Cap("BD");
  if (!c.PasteOn.empty() && c.PasteOff.empty() && c.PasteOn.back() == 'h')
    c.PasteOff = c.PasteOn.substr(0, c.PasteOn.size() - 1) + "l";
  c.Rmkx = Cap("rmkx");
  c.Civis = Cap("civis");
  c.Cnorm = Cap("cnorm");
  c.Sgr0 = Cap("sgr0");
  c.Bold = Cap("bold");
  c.Blink = Cap("blink");
  c.Rev = Cap("rev");
  c.Clear = Cap("clear");
  c.Ich1 = Cap("ich1");
  c.Smir = Cap("smir");
  c.Rmir = Cap("rmir");
  c.Se = Cap("Se");
  c.Cr = Cap("cr");
  c.Cud1 = Cap("cud1");
  c.Cuu1 = Cap("cuu1");
  c.Cub1 = Cap("cub1");
  c.El = Cap("el");
  c.Ind = Cap("ind");
  c.Ri = Cap("ri");
  c.Cup = RawCap("cup");
  c.Cuf = RawCap("cuf");
  c.Cub = RawCap("cub");
  c.Cud = RawCap("cud");
  c.Cuu = RawCap("cuu");
  c.Hpa = RawCap("hpa");
  c.Vpa = RawCap("vpa");
  c.Csr = RawCap("csr");
  c.Indn = RawCap("indn");
  c.Rin = RawCap("rin");
  c.Rep = RawCap("rep");
  c.Ich = RawCap("ich");
  c.Ss = RawCap("Ss");
  c.Setaf = RawCap("setaf");
  c.Setab = RawCap("setab");
  c.Setf = RawCap("setf");
  c.Setb = RawCap("setb");
  c.Colors = std::max(0, Number("colors"));
  c.Am = Flag("am");
  c.Xenl = Flag("xenl");
  c.Bce = Flag("bce");
  // Terminals whose description says line drawing fails under UTF-8 (U8),
  // or that need the set prepared first (enacs), get the characters themselves.
  if (Number("U8") <= 0 && Cap("enacs").empty()) {
    c.Smacs = Cap("smacs");
    c.Rmacs = Cap("rmacs");
    c.Acsc = Cap("acsc");
  }
  // Without sgr0 attributes could never be switched off again.
  if (c.Sgr0.empty()) {
    c.Bold.clear();
    c.Blink.clear();
    c.Rev.clear();
  }
}

void TerminalConsole::AddTerminfoKeys() {
  auto add = [&](const std::string& name) {
    if (const char* bytes = RawCap(name.c_str())) layer_->AddTerminfoKey(name, bytes);
  };
  // Plain keys first: where two capabilities share a sequence the first wins.
  for (const char* name :
       {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kpp", "knp", "kich1", "kdch1",
        "kcbt",  "kent",  "kbs",   "kfnd",  "kslt",  "ka1",  "ka3", "kb2", "kc1",   "kc3"})
    add(name);
  for (int i = 0; i <= 63; ++i) add("kf" + std::to_string(i));
  // Shifted (kUP) and modified (kUP3..kUP8) editing keys.
  for (const char* base :
       {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"}) {
    add(base);
    for (int m = 2; m <= 8; ++m) add(std::string(base) + std::to_string(m));
  }
}

void TerminalConsole::ChooseCharset(const std::string& codeset) {
  if (IsUtf8(codeset))
    charset_ = Charset::Utf8;
  else if (IsKoi8(codeset))
    charset_ = Charset::Koi8;
  else
    charset_ = Charset::Ascii;
  for (int b = 0; b < 256; ++b) {
    std::string& g = glyphs_[static_cast<size_t>(b)];
    g.clear();
    char32_t glyph = CellGlyph(static_cast<uint8_t>(b));
    if (b >= 32 && b < 127) {
      g = static_cast<char>(b);
    } else if (charset_ == Charset::Utf8) {
      AppendUtf8(g, glyph);
    } else {
      // Never send a control byte: a cell that shows one gets the nearest
      // character the terminal's set has, else a question mark.
      int k = charset_ == Charset::Koi8 ? (b >= 128 ? b : Koi8FromUnicode(glyph))
                                        : (glyph < 127 ? static_cast<int>(glyph) : -1);
      g = static_cast<char>((k >= 32 && k != 127) ? k : '?');
    }
  }
  for (int b = 0; b < 256; ++b)
    blank_[static_cast<size_t>(b)] = glyphs_[static_cast<size_t>(b)] == " ";
  MapLineDrawing();
}

void TerminalConsole::MapLineDrawing() {
  acs_.fill(0);
  if (charset_ != Charset::Utf8 || caps_.Smacs.empty() || caps_.Rmacs.empty()) return;
  // The VT100 shade and frame pieces and what they show; terminals agree on
  // these (less so on the other characters of the set).
  static constexpr std::pair<char, char32_t> kVt100[] = {
      {'a', U'\u2592'}, {'j', U'\u2518'}, {'k', U'\u2510'}, {'l', U'\u250C'},
      {'m', U'\u2514'}, {'n', U'\u253C'}, {'q', U'\u2500'}, {'t', U'\u251C'},
      {'u', U'\u2524'}, {'v', U'\u2534'}, {'w', U'\u252C'}, {'x', U'\u2502'}};
  const std::string& map = caps_.Acsc;
  for (int b = 128; b < 256; ++b) {
    const char32_t glyph = CellGlyph(static_cast<uint8_t>(b));
    for (const auto& [vt100, shown] : kVt100) {
      if (shown != glyph) continue;
      for (size_t k = 0; k + 1 < map.size(); k += 2) {
        const char mapped = map[k + 1];
        if (map[k] == vt100 && mapped > ' ' && mapped < 127) acs_[static_cast<size_t>(b)] = mapped;
      }
    }
  }
}

void TerminalConsole::LineDrawingOff(std::string& out) {
  if (!acsOn_) return;
  out += caps_.Rmacs;
  acsOn_ = false;
}

void TerminalConsole::PutGlyph(std::string& out, int index) {
  const Cell cell = committed_[static_cast<size_t>(index)];
  const char acs = acs_[cell & 0xFF];
  if (acs == 0) {
    LineDrawingOff(out);
    out += glyphs_[cell & 0xFF];
    return;
  }
  if (!acsOn_) {
    // Switching costs more than it saves on one or two cells: a run of
    // three that are written next (same row and pen, still to be written).
    const int col = index % Width();
    bool run = col + 2 < Width();
    for (int k = 1; k <= 2 && run; ++k) {
      const auto j = static_cast<size_t>(index + k);
      const Cell next = committed_[j];
      run = j < pending_.size() && pending_[j] && acs_[next & 0xFF] != 0 &&
            pens_[next >> 8] == pens_[cell >> 8];
    }
    if (!run) {
      out += glyphs_[cell & 0xFF];
      return;
    }
    out += caps_.Smacs;
    acsOn_ = true;
  }
  out += acs;
}

void TerminalConsole::QueryTerminalSize(int& width, int& height) const {
  struct winsize ws {};
  if ((ioctl(options_.OutFd, TIOCGWINSZ, &ws) == 0 || ioctl(options_.InFd, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    width = ws.ws_col;
    height = ws.ws_row;
    return;
  }
  width = Number("cols");
  height = Number("lines");
  if (width <= 0) width = 80;
  if (height <= 0) height = 24;
}

// ---------------------------------------------------------------------------
// Modes

std::string TerminalConsole::RestoreBytes(bool cursorNormal) const {
  std::string out = caps_.Sgr0;
  if (shapeUsed_) {
    if (caps_.Ss != nullptr)
      out += caps_.Se;
    else if (onVirtualConsole_)
      out += "\x1b[?0c";  // the console's default cursor
  }
  if (!cursorNormal) out += caps_.Cnorm;
  out += caps_.PasteOff;
  out += caps_.Rmkx;
  out += caps_.Rmcup;
  return out;
}

void TerminalConsole::ForgetTerminalState() {
  std::fill(front_.begin(), front_.end(), kUnknown);
  force_ = true;
  dirty_ = true;
  curRow_ = curCol_ = curVisible_ = -1;
  penKnown_ = false;
  curShape_ = -1;
}

void TerminalConsole::EnterTerminal() {
  tcsetattr(options_.InFd, TCSANOW, &raw_);
  Emit(caps_.Smcup + caps_.Smkx + caps_.PasteOn);
  entered_ = true;
  if (options_.HandleSignals) gSignals.Entered = 1;
  ForgetTerminalState();
}

void TerminalConsole::LeaveTerminal() {
  if (options_.HandleSignals) gSignals.Entered = 0;
  // The cursor is known to be as cnorm left it when it was last shown.
  Emit(RestoreBytes(curVisible_ == 1));
  tcsetattr(options_.InFd, TCSADRAIN, &original_);
  entered_ = false;
}

void TerminalConsole::Suspend() {
  if (closed_ || !entered_) return;
  LeaveTerminal();
}

void TerminalConsole::Resume() {
  if (closed_ || entered_) return;
  EnterTerminal();
  ServeSignals();  // the window may have changed size while the child ran
  WritePending();
}

// ---------------------------------------------------------------------------
// Output

void TerminalConsole::Emit(const std::string& bytes) {
  if (bytes.empty() || outputDead_) return;
  if (options_.Writer) {
    options_.Writer(bytes);
    return;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t w = write(options_.OutFd, p, left);
    if (w > 0) {
      p += w;
      left -= static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      // Someone made the terminal non-blocking: wait for room, not spin.
      struct pollfd pfd {
        options_.OutFd, POLLOUT, 0
      };
      if (poll(&pfd, 1, 5000) <= 0) {
        outputDead_ = true;
        return;
      }
    } else {
      outputDead_ = true;  // the terminal is gone
      return;
    }
  }
}

void TerminalConsole::Put(std::string& out, const std::string& capability) const {
  out += capability;
}

void TerminalConsole::PutParam(std::string& out, const char* capability, int a, int b) const {
  if (capability == nullptr) return;
  const char* s = tiparm(capability, a, b);
  if (s == nullptr) return;
  gTputsTarget = &out;
  tputs(s, 1, TputsAppend);
  gTputsTarget = nullptr;
}

TerminalConsole::Pen TerminalConsole::PenFor(uint8_t attribute) const {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  bool sixteen = caps_.Colors >= 16;
  Pen p;
  bool ansi = caps_.Setaf != nullptr && caps_.Setab != nullptr && caps_.Colors >= 8;
  bool pc = !ansi && caps_.Setf != nullptr && caps_.Setb != nullptr && caps_.Colors >= 8;
  if (ansi || pc) {
    p.Fg = (ansi ? kAnsiOfPc[fg & 7] : fg & 7) + ((fg & 8) && sixteen ? 8 : 0);
    p.Bold = (fg & 8) && !sixteen && !caps_.Bold.empty();
    p.Bg = ansi ? kAnsiOfPc[bg] : bg;
    // Blink where the terminal can; else the PC's other reading of the bit,
    // a bright background, where there are colours for it.
    if (blink && !caps_.Blink.empty())
      p.Blink = true;
    else if (blink && sixteen)
      p.Bg += 8;
  } else {
    // No colours: a coloured background reads as reverse video, a bright
    // foreground as bold.
    p.Reverse = bg != 0 && !caps_.Rev.empty();
    p.Bold = (fg & 8) && !caps_.Bold.empty();
    p.Blink = blink && !caps_.Blink.empty();
  }
  return p;
}

void TerminalConsole::SetPen(std::string& out, const Pen& want) {
  if (penKnown_ && pen_ == want) return;
  // Resetting the attributes may reset the character set too.
  LineDrawingOff(out);
  // Attributes only go off all together.
  if (!penKnown_ || (pen_.Bold && !want.Bold) || (pen_.Blink && !want.Blink) ||
      (pen_.Reverse && !want.Reverse)) {
    Put(out, caps_.Sgr0);
    pen_ = Pen{};
    penKnown_ = true;
  }
  if (want.Bold && !pen_.Bold) Put(out, caps_.Bold);
  if (want.Blink && !pen_.Blink) Put(out, caps_.Blink);
  if (want.Reverse && !pen_.Reverse) Put(out, caps_.Rev);
  bool ansi = caps_.Setaf != nullptr && caps_.Setab != nullptr;
  if (want.Fg >= 0 && want.Fg != pen_.Fg) PutParam(out, ansi ? caps_.Setaf : caps_.Setf, want.Fg);
  if (want.Bg >= 0 && want.Bg != pen_.Bg) PutParam(out, ansi ? caps_.Setab : caps_.Setb, want.Bg);
  pen_ = want;
}

const std::string& TerminalConsole::Param1(int which, const char* capability, int n) {
  static const std::string kNone;
  std::vector<std::string>& cache = params_[static_cast<size_t>(which)];
  if (capability == nullptr || n < 0 || n > 255) return kNone;
  if (cache.empty()) cache.resize(256);
  std::string& value = cache[static_cast<size_t>(n)];
  if (value.empty()) PutParam(value, capability, n);
  return value;
}

const std::string& TerminalConsole::Jump(int row, int col) {
  // A row's jumps are made room for when the row is first jumped to.
  if (jumps_.size() <= static_cast<size_t>(row)) jumps_.resize(static_cast<size_t>(row) + 1);
  std::vector<std::string>& jumps = jumps_[static_cast<size_t>(row)];
  if (jumps.size() <= static_cast<size_t>(col))
    jumps.resize(std::max<size_t>(static_cast<size_t>(col) + 1, kMaxScreenWidth));
  std::string& value = jumps[static_cast<size_t>(col)];
  if (value.empty()) PutParam(value, caps_.Cup, row, col);
  return value;
}

size_t TerminalConsole::RewriteLength(int row, int from, int to, size_t limit) const {
  if (!penKnown_ || acsOn_) return SIZE_MAX;
  size_t length = 0;
  for (int c = from; c < to; ++c) {
    const uint32_t shown = front_[static_cast<size_t>(row * Width() + c)];
    if (shown == kUnknown || !WritesAs(static_cast<Cell>(shown), pen_)) return SIZE_MAX;
    length += glyphs_[shown & 0xFF].size();
    if (length >= limit) return SIZE_MAX;
  }
  return length;
}

void TerminalConsole::RewriteOver(std::string& out, int row, int from, int to) const {
  for (int c = from; c < to; ++c)
    out += glyphs_[front_[static_cast<size_t>(row * Width() + c)] & 0xFF];
}

namespace {
// A relative move this short is taken without looking at the absolute jump.
constexpr size_t kShortMove = 3;
}  // namespace

// The shortest way there: an absolute jump, or a vertical step (line feeds,
// a count, a row) followed by a horizontal one (carriage return, a count, a
// column, or rewriting the cells in between). Only lengths are compared; the
// winner alone is written out.
void TerminalConsole::MoveTo(std::string& out, int row, int col) {
  if (curRow_ == row && curCol_ == col) return;
  if (curRow_ < 0 || curCol_ < 0) {
    out += Jump(row, col);
    curRow_ = row;
    curCol_ = col;
    return;
  }
  enum class V { Stay, Steps, Count, Row };
  enum class H { Stay, Column, Forward, Over, Steps, Back, FromStartForward, FromStartOver };
  V vertical = V::Stay;
  size_t verticalSize = 0;
  const int down = row - curRow_;
  const int rows = down > 0 ? down : -down;
  const std::string& step = down > 0 ? caps_.Cud1 : caps_.Cuu1;
  static const std::string kNoCount;
  const std::string& count = down == 0  ? kNoCount
                             : down > 0 ? Param1(kCud, caps_.Cud, rows)
                                        : Param1(kCuu, caps_.Cuu, rows);
  if (down != 0) {
    verticalSize = SIZE_MAX;
    auto consider = [&](V kind, size_t size) {
      if (size > 0 && size < verticalSize) {
        vertical = kind;
        verticalSize = size;
      }
    };
    if (!step.empty() && rows <= kMaxRepeat)
      consider(V::Steps, step.size() * static_cast<size_t>(rows));
    consider(V::Count, count.size());
    consider(V::Row, Param1(kVpa, caps_.Vpa, row).size());
  }
  if (verticalSize != SIZE_MAX) {
    H horizontal = H::Stay;
    size_t horizontalSize = 0;
    if (col != curCol_) {
      horizontalSize = SIZE_MAX;
      auto consider = [&](H kind, size_t size) {
        if (size > 0 && size < horizontalSize) {
          horizontal = kind;
          horizontalSize = size;
        }
      };
      consider(H::Column, Param1(kHpa, caps_.Hpa, col).size());
      if (col > curCol_) {
        consider(H::Forward, Param1(kCuf, caps_.Cuf, col - curCol_).size());
        consider(H::Over, RewriteLength(row, curCol_, col, horizontalSize));
      } else {
        if (!caps_.Cub1.empty() && curCol_ - col <= kMaxRepeat)
          consider(H::Steps, caps_.Cub1.size() * static_cast<size_t>(curCol_ - col));
        consider(H::Back, Param1(kCub, caps_.Cub, curCol_ - col).size());
      }
      if (!caps_.Cr.empty()) {
        const size_t cr = caps_.Cr.size();
        if (col == 0) {
          consider(H::FromStartForward, cr);
        } else if (cr < horizontalSize) {
          const std::string& forward = Param1(kCuf, caps_.Cuf, col);
          if (!forward.empty()) consider(H::FromStartForward, cr + forward.size());
          const size_t over = RewriteLength(row, 0, col, horizontalSize - cr);
          if (over != SIZE_MAX) consider(H::FromStartOver, cr + over);
        }
      }
    }
    // No absolute jump is shorter than a few bytes: it is only formatted when
    // the relative move is longer.
    if (horizontalSize != SIZE_MAX) {
      const size_t relative = verticalSize + horizontalSize;
      if (relative <= kShortMove || relative < Jump(row, col).size()) {
        switch (vertical) {
          case V::Stay:
            break;
          case V::Steps:
            for (int i = 0; i < rows; ++i) out += step;
            break;
          case V::Count:
            out += count;
            break;
          case V::Row:
            out += Param1(kVpa, caps_.Vpa, row);
            break;
        }
        switch (horizontal) {
          case H::Stay:
            break;
          case H::Column:
            out += Param1(kHpa, caps_.Hpa, col);
            break;
          case H::Forward:
            out += Param1(kCuf, caps_.Cuf, col - curCol_);
            break;
          case H::Over:
            RewriteOver(out, row, curCol_, col);
            break;
          case H::Steps:
            for (int i = col; i < curCol_; ++i) out += caps_.Cub1;
            break;
          case H::Back:
            out += Param1(kCub, caps_.Cub, curCol_ - col);
            break;
          case H::FromStartForward:
            out += caps_.Cr;
            if (col > 0) out += Param1(kCuf, caps_.Cuf, col);
            break;
          case H::FromStartOver:
            out += caps_.Cr;
            RewriteOver(out, row, 0, col);
            break;
        }
        curRow_ = row;
        curCol_ = col;
        return;
      }
    }
  }
  out += Jump(row, col);
  curRow_ = row;
  curCol_ = col;
}

void TerminalConsole::PutCellAt(std::string& out, int index) {
  int row = index / Width();
  int col = index % Width();
  Cell cell = committed_[static_cast<size_t>(index)];
  MoveTo(out, row, col);
  if (!(penKnown_ && WritesAs(cell, pen_))) SetPen(out, pens_[cell >> 8]);
  PutGlyph(out, index);
  front_[static_cast<size_t>(index)] = cell;
  // Where the cursor stands after the last column differs between terminals.
  if (++curCol_ >= std::min(Width(), termWidth_)) curRow_ = curCol_ = -1;
}

int TerminalConsole::RepeatCell(std::string& out, int index, int rowEnd) {
  const Cell cell = committed_[static_cast<size_t>(index)];
  if (caps_.Rep == nullptr || index + 1 >= rowEnd ||
      (committed_[static_cast<size_t>(index) + 1] != cell && !Blank(cell)) || out.empty() ||
      curCol_ < 0)
    return 0;
  // Only a character that went out as one byte can be repeated: the
  // description's repeat sends the character itself as one byte.
  const bool oneByte = acs_[cell & 0xFF] != 0 ? acsOn_ : glyphs_[cell & 0xFF].size() == 1;
  const auto byte = static_cast<unsigned char>(out.back());
  if (!oneByte || byte < 0x20 || byte == 0x7F) return 0;
  int run = 0;
  for (int j = index + 1; j < rowEnd; ++j) {
    const auto k = static_cast<size_t>(j);
    const Cell next = committed_[k];
    if (!pending_[k] || !(next == cell || (Blank(cell) && Blank(next) && WritesAs(next, pen_))))
      break;
    ++run;
  }
  // The shortest repeat costs four bytes more than the character.
  if (run < 5) return 0;
  std::string repeat;
  PutParam(repeat, caps_.Rep, byte, run + 1);
  if (repeat.empty() || repeat.size() >= static_cast<size_t>(run) + 1) return 0;
  out.pop_back();
  out += repeat;
  for (int j = index + 1; j <= index + run; ++j) {
    pending_[static_cast<size_t>(j)] = 0;
    front_[static_cast<size_t>(j)] = committed_[static_cast<size_t>(j)];
  }
  curCol_ += run;
  // Some emulators leave a repeat that stops at the last column or next to
  // it about to wrap: the next write there starts with a jump.
  if (curCol_ >= std::min(Width(), termWidth_) - 1) curRow_ = curCol_ = -1;
  return run;
}

bool TerminalConsole::ErasesAsBlank(const Pen& pen) const {
  // An erased cell takes the current background only where the terminal
  // says so; elsewhere it is the terminal's default, which is the editor's
  // blank only on a terminal without colours.
  if (pen == Pen{}) return true;
  return caps_.Bce && pen.Bg >= 0 && !pen.Reverse;
}

void TerminalConsole::ScrollMovedLines(std::string& out, int shownWidth, int shownHeight) {
  if (caps_.Csr == nullptr || shownHeight != termHeight_ || shownWidth != termWidth_) return;
  const int width = Width();
  // Four lanes, so that the multiplications do not wait on each other.
  auto rowHash = [&](auto const& cells, int row, bool& known) {
    uint64_t h[4] = {1469598103934665603ull, 1099511628211ull, 0x9E3779B97F4A7C15ull, 7};
    known = true;
    const size_t start = static_cast<size_t>(row * width);
    for (int c = 0; c < shownWidth; ++c) {
      const uint32_t v = cells[start + static_cast<size_t>(c)];
      known = known && v != kUnknown;
      uint64_t& lane = h[c & 3];
      lane = (lane ^ v) * 1099511628211ull;
    }
    return h[0] ^ (h[1] << 1) ^ (h[2] << 2) ^ (h[3] << 3);
  };
  std::vector<uint64_t> want(static_cast<size_t>(shownHeight)), shown(want.size());
  std::vector<bool> shownKnown(want.size());
  int changedRows = 0;
  for (int r = 0; r < shownHeight; ++r) {
    bool k = true;
    want[static_cast<size_t>(r)] = rowHash(committed_, r, k);
    shown[static_cast<size_t>(r)] = rowHash(front_, r, k);
    shownKnown[static_cast<size_t>(r)] = k;
    if (want[static_cast<size_t>(r)] != shown[static_cast<size_t>(r)] || !k) ++changedRows;
  }
  if (changedRows < 2) return;
  auto same = [&](int r, int from) {
    if (!shownKnown[static_cast<size_t>(from)] ||
        want[static_cast<size_t>(r)] != shown[static_cast<size_t>(from)])
      return false;
    for (int c = 0; c < shownWidth; ++c)
      if (committed_[static_cast<size_t>(r * width + c)] !=
          front_[static_cast<size_t>(from * width + c)])
        return false;
    return true;
  };
  // The run of rows that the new picture shows k rows higher (k > 0) or
  // lower (k < 0) than the terminal does now, among rows that changed, that
  // saves the most: what its rows would cost to draw, less the scroll itself.
  std::vector<int> rowCost(want.size());
  for (int r = 0; r < shownHeight; ++r)
    for (int c = 0; c < shownWidth; ++c)
      rowCost[static_cast<size_t>(r)] +=
          committed_[static_cast<size_t>(r * width + c)] != kBlankCell;
  constexpr int kScrollCost = 24;
  int bestK = 0, bestTop = 0, bestLen = 0, bestGain = 0;
  for (int k = -(shownHeight - 1); k < shownHeight; ++k) {
    if (k == 0) continue;
    int run = 0, gain = 0;
    for (int r = 0; r < shownHeight; ++r) {
      int from = r + k;
      bool ok = from >= 0 && from < shownHeight && same(r, from) &&
                !(shownKnown[static_cast<size_t>(r)] &&
                  want[static_cast<size_t>(r)] == shown[static_cast<size_t>(r)]);
      run = ok ? run + 1 : 0;
      gain = ok ? gain + rowCost[static_cast<size_t>(r)] : 0;
      if (run == 0) continue;
      // Rows the scroll blanks that showed the right thing must be drawn again.
      int lost = 0;
      int exposed = k > 0 ? r + 1 : r - run + 1 + k;
      for (int e = std::max(exposed, 0); e < std::min(exposed + (k > 0 ? k : -k), shownHeight); ++e)
        if (shownKnown[static_cast<size_t>(e)] &&
            want[static_cast<size_t>(e)] == shown[static_cast<size_t>(e)])
          lost += rowCost[static_cast<size_t>(e)];
      if (gain - lost - kScrollCost > bestGain) {
        bestGain = gain - lost - kScrollCost;
        bestLen = run;
        bestK = k;
        bestTop = r - run + 1;
      }
    }
  }
  if (bestLen == 0) return;
  int k = bestK < 0 ? -bestK : bestK;
  int top = bestK > 0 ? bestTop : bestTop - k;  // region the terminal scrolls
  int bottom = bestK > 0 ? bestTop + bestLen - 1 + k : bestTop + bestLen - 1;
  top = std::max(top, 0);
  bottom = std::min(bottom, shownHeight - 1);
  Pen blank = pens_[0x07];
  bool clearsToBlank = ErasesAsBlank(blank);
  if (clearsToBlank) SetPen(out, blank);
  PutParam(out, caps_.Csr, top, bottom);
  curRow_ = curCol_ = -1;
  if (bestK > 0) {
    // Content moves up: line feeds at the region's last row.
    out += Jump(bottom, 0);
    if (k > 1 && caps_.Indn != nullptr) {
      PutParam(out, caps_.Indn, k);
    } else {
      for (int i = 0; i < k; ++i) out += caps_.Ind.empty() ? "\n" : caps_.Ind;
    }
  } else {
    if (caps_.Ri.empty() && caps_.Rin == nullptr) {
      PutParam(out, caps_.Csr, 0, termHeight_ - 1);
      return;
    }
    out += Jump(top, 0);
    if ((k > 1 || caps_.Ri.empty()) && caps_.Rin != nullptr) {
      PutParam(out, caps_.Rin, k);
    } else {
      for (int i = 0; i < k; ++i) out += caps_.Ri;
    }
  }
  PutParam(out, caps_.Csr, 0, termHeight_ - 1);
  curRow_ = curCol_ = -1;  // the region change moves the cursor
  // What the terminal now shows: the region's rows moved, the new ones blank.
  auto rowAt = [&](int r) { return front_.begin() + static_cast<ptrdiff_t>(r) * width; };
  if (bestK > 0) {
    for (int r = top; r + k <= bottom; ++r) std::copy(rowAt(r + k), rowAt(r + k) + width, rowAt(r));
  } else {
    for (int r = bottom; r - k >= top; --r) std::copy(rowAt(r - k), rowAt(r - k) + width, rowAt(r));
  }
  int firstNew = bestK > 0 ? bottom - k + 1 : top;
  for (int r = firstNew; r < firstNew + k; ++r)
    std::fill(rowAt(r), rowAt(r) + width, clearsToBlank ? kBlankCell : kUnknown);
  // Cells right of the editor's columns are not tracked; a narrower editor
  // than terminal never gets here.
}

void TerminalConsole::WriteChangedCells(std::string& out, int shownWidth, int shownHeight) {
  const int width = Width();
  pending_.assign(static_cast<size_t>(CellCount()), 0);
  rowLeft_.assign(static_cast<size_t>(shownHeight), 0);
  std::array<bool, 256> used{};
  int left = 0;
  for (int row = 0; row < shownHeight; ++row) {
    const size_t start = static_cast<size_t>(row * width);
    if (std::equal(
            committed_.begin() + static_cast<ptrdiff_t>(start),
            committed_.begin() + static_cast<ptrdiff_t>(start + static_cast<size_t>(shownWidth)),
            front_.begin() + static_cast<ptrdiff_t>(start)))
      continue;
    for (int col = 0; col < shownWidth; ++col) {
      size_t i = start + static_cast<size_t>(col);
      if (front_[i] == committed_[i]) continue;
      if (front_[i] != kUnknown && LooksAlike(front_[i], committed_[i])) {
        front_[i] = committed_[i];
        continue;
      }
      pending_[i] = 1;
      used[committed_[i] >> 8] = true;
      ++rowLeft_[static_cast<size_t>(row)];
      ++left;
    }
  }
  if (left == 0) return;
  // Where each row's blank end begins: from there on every cell is a blank
  // of the last cell's background.
  tails_.assign(static_cast<size_t>(shownHeight), shownWidth);
  for (int row = 0; row < shownHeight && shownWidth > 0; ++row) {
    const size_t end = static_cast<size_t>(row * width + shownWidth - 1);
    if (!Blank(committed_[end])) continue;
    const Pen& last = pens_[committed_[end] >> 8];
    int col = shownWidth - 1;
    while (col > 0) {
      const Cell c = committed_[static_cast<size_t>(row * width + col - 1)];
      if (!Blank(c) || !SameBlank(pens_[c >> 8], last)) break;
      --col;
    }
    tails_[static_cast<size_t>(row)] = col;
  }
  // Pens in the order they are needed: the current one first, so that a
  // colour is switched to once and not at every change of colour. Every
  // attribute in use gets the number of its pen in that order.
  std::vector<Pen> order;
  if (penKnown_) order.push_back(pen_);
  std::array<int16_t, 256> penOf{};
  for (int a = 0; a < 256; ++a) {
    if (!used[static_cast<size_t>(a)]) continue;
    const Pen& p = pens_[static_cast<size_t>(a)];
    auto at = std::find(order.begin(), order.end(), p);
    if (at == order.end()) at = order.insert(order.end(), p);
    penOf[static_cast<size_t>(a)] = static_cast<int16_t>(at - order.begin());
  }
  const bool lastCellScrolls = caps_.Am && !caps_.Xenl;
  auto written = [&](int row, size_t i) {
    pending_[i] = 0;
    --rowLeft_[static_cast<size_t>(row)];
    --left;
  };
  for (size_t p = 0; p < order.size() && left > 0; ++p) {
    const Pen pen = order[p];
    for (int row = 0; row < shownHeight && left > 0; ++row) {
      for (int col = 0; col < shownWidth && rowLeft_[static_cast<size_t>(row)] > 0; ++col) {
        size_t i = static_cast<size_t>(row * width + col);
        if (!pending_[i]) continue;
        Cell cell = committed_[i];
        // A blank right where the cursor stands goes out with any pen of its
        // background, continuing the run.
        if (penOf[cell >> 8] != static_cast<int16_t>(p) &&
            !(row == curRow_ && col == curCol_ && WritesAs(cell, pen)))
          continue;
        if (row == termHeight_ - 1 && col == termWidth_ - 1 && lastCellScrolls) {
          PutBottomRight(out, static_cast<int>(i));
          written(row, i);
          if (col > 0 && pending_[i - 1]) written(row, i - 1);  // written along with it
          continue;
        }
        // A blank row end: erased in one go where that is shorter.
        if (Blank(cell) && !caps_.El.empty() && ErasesAsBlank(pen) && shownWidth == termWidth_) {
          const size_t end = static_cast<size_t>(row * width + shownWidth - 1);
          const bool blankToEnd = col >= tails_[static_cast<size_t>(row)] &&
                                  SameBlank(pens_[committed_[end] >> 8], pen);
          int changed = 0;
          for (int c = col; c < shownWidth && blankToEnd; ++c)
            changed += pending_[static_cast<size_t>(row * width + c)];
          if (blankToEnd && changed > static_cast<int>(caps_.El.size())) {
            MoveTo(out, row, col);
            SetPen(out, pen);
            out += caps_.El;
            for (int c = col; c < shownWidth; ++c) {
              size_t j = static_cast<size_t>(row * width + c);
              if (pending_[j]) written(row, j);
              front_[j] = committed_[j];
            }
            break;
          }
        }
        PutCellAt(out, static_cast<int>(i));
        written(row, i);
        // Repeats stop short of the bottom-right cell where writing it scrolls.
        const bool lastRow = row == termHeight_ - 1 && lastCellScrolls;
        const int rowEnd = row * width + std::min(shownWidth, termWidth_) - (lastRow ? 1 : 0);
        const int repeated = RepeatCell(out, static_cast<int>(i), rowEnd);
        rowLeft_[static_cast<size_t>(row)] -= repeated;
        left -= repeated;
        col += repeated;
        // The ordinary characters that follow in this pen go straight out:
        // no move, no pen change, no line drawing, no repeat, no blank end.
        if (!penKnown_ || !(pen_ == pen) || acsOn_) continue;
        for (int next = col + 1; next < shownWidth && curRow_ == row && curCol_ == next; ++next) {
          const auto k = static_cast<size_t>(row * width + next);
          const Cell c = committed_[k];
          if (!pending_[k] || penOf[c >> 8] != static_cast<int16_t>(p) || acs_[c & 0xFF] != 0 ||
              (Blank(c) && next >= tails_[static_cast<size_t>(row)]) ||
              (next + 1 < shownWidth && committed_[k + 1] == c) ||
              (lastRow && next == termWidth_ - 1))
            break;
          out += glyphs_[c & 0xFF];
          front_[k] = c;
          written(row, k);
          col = next;
          if (++curCol_ >= std::min(width, termWidth_)) curRow_ = curCol_ = -1;
        }
      }
    }
  }
  LineDrawingOff(out);
}

// The terminal's bottom-right cell on a terminal that scrolls when it is
// written (automatic margins without the delayed wrap): the character is
// written one column early and pushed into place by inserting the cell
// before it. Without a way to insert, that one cell is left as it is.
void TerminalConsole::PutBottomRight(std::string& out, int index) {
  int row = index / Width();
  int col = index % Width();
  bool canInsert =
      !caps_.Ich1.empty() || caps_.Ich != nullptr || (!caps_.Smir.empty() && !caps_.Rmir.empty());
  if (col == 0 || !canInsert) return;
  LineDrawingOff(out);
  Cell last = committed_[static_cast<size_t>(index)];
  Cell before = committed_[static_cast<size_t>(index - 1)];
  MoveTo(out, row, col - 1);
  SetPen(out, PenFor(static_cast<uint8_t>(last >> 8)));
  out += glyphs_[last & 0xFF];
  curRow_ = curCol_ = -1;
  MoveTo(out, row, col - 1);
  SetPen(out, PenFor(static_cast<uint8_t>(before >> 8)));
  if (!caps_.Ich1.empty() || caps_.Ich != nullptr) {
    if (!caps_.Ich1.empty())
      Put(out, caps_.Ich1);
    else
      PutParam(out, caps_.Ich, 1);
    out += glyphs_[before & 0xFF];
  } else {
    Put(out, caps_.Smir);
    out += glyphs_[before & 0xFF];
    Put(out, caps_.Rmir);
  }
  front_[static_cast<size_t>(index - 1)] = before;
  front_[static_cast<size_t>(index)] = last;
  curRow_ = row;
  curCol_ = col;
}

void TerminalConsole::FlushScreen(bool force) {
  if (closed_) return;
  std::copy(Cells(), Cells() + CellCount(), committed_.begin());
  if (force) force_ = true;
  dirty_ = true;
  // The terminal is normally brought up to date when the editor waits for
  // a key; a long command shows its pictures now and then meanwhile.
  if (NowMs() - lastActivityMs_ >= options_.LongCommandMs) WritePending();
}

void TerminalConsole::PlaceCursor(int column, int row) {
  if (column < 1 || column > Width() || row < 1 || row > Height()) {
    wantVisible_ = false;
  } else {
    wantVisible_ = true;
    wantRow_ = row - 1;
    wantCol_ = column - 1;
  }
  dirty_ = true;
}

void TerminalConsole::SetCursorShape(bool insert) {
  int shape = insert ? 1 : 0;
  if (shape == wantShape_) return;
  wantShape_ = shape;
  dirty_ = true;
  if (!shapeUsed_ && (caps_.Ss != nullptr || onVirtualConsole_)) {
    shapeUsed_ = true;
    if (options_.HandleSignals) PublishRestoreBytes(RestoreBytes());
  }
}

void TerminalConsole::WritePending() {
  if (closed_ || !entered_ || !dirty_) return;
  set_curterm(terminal_);
  std::string out;
  int width = Width();
  int shownWidth = std::min(width, termWidth_);
  int shownHeight = std::min(Height(), termHeight_);

  if (force_) {
    force_ = false;
    std::fill(front_.begin(), front_.end(), kUnknown);
    penKnown_ = false;
    // The clear also blanks what lies beyond the editor's 132 columns. The
    // cleared cells are the editor's blanks when the terminal erases in the
    // current background colour, or when it has no colours at all.
    Pen blank = PenFor(0x07);
    bool clearsToBlank = blank == Pen{} || (caps_.Bce && blank.Bg >= 0);
    SetPen(out, clearsToBlank ? blank : Pen{});
    if (!caps_.Clear.empty()) {
      Put(out, caps_.Clear);
      curRow_ = curCol_ = 0;  // the clear homes the cursor
      if (clearsToBlank) std::fill(front_.begin(), front_.end(), kBlankCell);
    }
  } else {
    ScrollMovedLines(out, shownWidth, shownHeight);
  }
  WriteChangedCells(out, shownWidth, shownHeight);

  // Cursor shape: the terminal's own request where it has one, the Linux
  // console's escape on a VT. The console's cnorm resets the shape, so it
  // is sent again after the cursor was shown.
  bool show = wantVisible_ && wantRow_ < shownHeight && wantCol_ < shownWidth;
  if (show && curVisible_ != 1 && !caps_.Cnorm.empty()) {
    Put(out, caps_.Cnorm);
    if (onVirtualConsole_ && caps_.Ss == nullptr) curShape_ = -1;
  } else if (!show && curVisible_ != 0 && !caps_.Civis.empty()) {
    Put(out, caps_.Civis);
  }
  curVisible_ = show ? 1 : 0;
  if (wantShape_ >= 0 && wantShape_ != curShape_) {
    if (caps_.Ss != nullptr)
      PutParam(out, caps_.Ss, wantShape_ == 1 ? 5 : 2);  // blinking bar, steady block
    else if (onVirtualConsole_)
      out += linux_console::CursorShapeSequence(wantShape_ == 1);
    curShape_ = wantShape_;
  }
  if (show) MoveTo(out, wantRow_, wantCol_);
  dirty_ = false;
  unwrittenSinceMs_ = 0;
  Emit(out);
  lastActivityMs_ = NowMs();
}

void TerminalConsole::WriteLine(const std::string& text) {
  if (closed_ || !entered_) return;
  WritePending();
  set_curterm(terminal_);
  std::string out;
  MoveTo(out, wantRow_, wantCol_);
  SetPen(out, PenFor(0x07));
  int row = wantRow_;
  int col = wantCol_;
  bool scrolled = false;
  auto newLine = [&] {
    if (++row >= termHeight_) {
      row = termHeight_ - 1;
      scrolled = true;
    }
    col = 0;
  };
  for (char ch : text + "\n") {
    auto b = static_cast<unsigned char>(ch);
    if (b == '\n') {
      out += "\r\n";
      newLine();
    } else if (b == '\r') {
      out += '\r';
      col = 0;
    } else {
      if (col >= termWidth_) newLine();
      out += glyphs_[b];
      ++col;
    }
  }
  Emit(out);
  // The text is not in the cell model: cells under it keep their knowledge,
  // so it stays until they change; a scroll moved everything, though.
  if (scrolled) std::fill(front_.begin(), front_.end(), kUnknown);
  wantRow_ = curRow_ = std::min(row, Height() - 1);
  wantCol_ = curCol_ = 0;
}

std::string TerminalConsole::ReadLine() {
  if (closed_ || !entered_ || gone_) return {};
  WritePending();
  struct termios cooked = original_;
  cooked.c_lflag |= ICANON | ECHO | ECHOE | ECHOK;
  cooked.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  cooked.c_iflag |= ICRNL;
  cooked.c_oflag |= OPOST | ONLCR;
  cooked.c_cc[VMIN] = 1;
  tcsetattr(options_.InFd, TCSANOW, &cooked);
  Emit(caps_.Cnorm);  // the answer is typed at a visible cursor

  std::string line;
  bool ended = false;
  while (!ended) {
    if (EndRequested()) break;
    struct pollfd fds[2] = {{options_.InFd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int n = poll(fds, 2, -1);
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t r = read(options_.InFd, buf, sizeof buf);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r <= 0) {
        // End of input on a live line (Ctrl+D) ends the answer; a hang-up
        // ends the terminal.
        if (r < 0 || (fds[0].revents & POLLHUP)) gone_ = true;
        break;
      }
      line.append(buf, static_cast<size_t>(r));
      // Keys typed ahead in raw mode keep their CR.
      ended = line.find_first_of("\r\n") != std::string::npos;
    }
  }
  tcsetattr(options_.InFd, TCSANOW, &raw_);
  // The echo moved the cursor and may have scrolled the screen.
  curRow_ = curCol_ = curVisible_ = -1;
  penKnown_ = false;
  if (wantRow_ + 1 >= termHeight_) std::fill(front_.begin(), front_.end(), kUnknown);
  wantRow_ = std::min(wantRow_ + 1, Height() - 1);
  wantCol_ = 0;
  dirty_ = true;
  if (EndRequested()) throw ConsoleClosed(gSignals.EndSignal);

  if (size_t end = line.find_first_of("\r\n"); end != std::string::npos) line.resize(end);
  if (charset_ != Charset::Utf8) return line;
  // Typed UTF-8 becomes the text's KOI8-R; what KOI8-R lacks becomes "?".
  std::string koi;
  for (size_t i = 0; i < line.size();) {
    auto b = static_cast<unsigned char>(line[i]);
    int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t cp = len == 1 ? b : static_cast<char32_t>(b & (0x3F >> (len - 1)));
    bool valid = len == 1 ? b < 0x80 : i + static_cast<size_t>(len) <= line.size();
    for (int k = 1; valid && k < len; ++k) {
      auto c = static_cast<unsigned char>(line[i + static_cast<size_t>(k)]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    int k = valid ? Koi8FromUnicode(cp) : -1;
    koi += k >= 0 ? static_cast<char>(k) : '?';
    i += valid ? static_cast<size_t>(len) : 1;
  }
  return koi;
}

// ---------------------------------------------------------------------------
// Input

bool TerminalConsole::EndRequested() const {
  return options_.HandleSignals && gSignals.EndSignal != 0;
}

// Stop, continue and resize requests are carried out here, between key
// reads, where the output is in a consistent state.
void TerminalConsole::ServeSignals() {
  if (!options_.HandleSignals || closed_) return;
  if (gSignals.StopRequested) {
    gSignals.StopRequested = 0;
    bool wasEntered = entered_;
    if (wasEntered) LeaveTerminal();
    StopUntilContinued();
    gSignals.Continued = 0;
    if (wasEntered) {
      EnterTerminal();
      WritePending();
    }
  }
  if (gSignals.Continued) {
    // Stopped by someone else; the shell may have changed the modes.
    gSignals.Continued = 0;
    if (entered_) {
      EnterTerminal();
      WritePending();
    }
  }
  if (gSignals.Resized) {
    gSignals.Resized = 0;
    // Until the editor takes the new size (between commands) the picture is
    // clipped to the terminal and drawn anew; a terminal smaller than the
    // least the editor lays out keeps showing part of that.
    struct winsize ws {};
    if (ioctl(options_.OutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      termWidth_ = ws.ws_col;
      termHeight_ = ws.ws_row;
      AskForSize(termWidth_, termHeight_);
    }
    ForgetTerminalState();
  }
}

void TerminalConsole::SizeTaken() {
  committed_.assign(Cells(), Cells() + CellCount());
  front_.assign(static_cast<size_t>(CellCount()), kUnknown);
  pending_.clear();
  ForgetTerminalState();
}

void TerminalConsole::WaitForKeyOrSize() {
  for (;;) {
    if (closed_) return;
    ServeSignals();
    // An end or a lost terminal is for the read that follows to report.
    if (EndRequested() || gone_ || layer_->HasEvent() || SizeChanged()) return;
    AwaitInput();
  }
}

void TerminalConsole::AwaitInput() {
  // Keys typed ahead are taken before the screen is brought up to date.
  if (ReadInput(0) || EscWaitOver()) return;
  WritePending();
  int timeout = -1;
  if (layer_->Waiting()) timeout = static_cast<int>(std::max(0LL, escDeadline_ - NowMs()));
  ReadInput(timeout);
  EscWaitOver();
}

void TerminalConsole::Feed(const char* bytes, size_t n) {
  int shift = kNoConsoleShift;
  if (options_.Variant == Build::B && onVirtualConsole_) {
    int s = linux_console::ShiftState(options_.InFd);
    if (s >= 0) shift = s;
  }
  layer_->Feed(std::string_view(bytes, n), shift);
  if (layer_->Waiting()) escDeadline_ = NowMs() + KeyboardLayer::EscDelayMs();
}

// Waits at most timeoutMs (-1: for ever) for the terminal or a signal;
// true when bytes were read. Marks the terminal gone on end of file.
bool TerminalConsole::ReadInput(int timeoutMs) {
  if (gone_ || closed_) return false;
  struct pollfd fds[2] = {{options_.InFd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    gone_ = true;
    return false;
  }
  if (n == 0) return false;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & POLLNVAL) {
    gone_ = true;
    return false;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    ssize_t r = read(options_.InFd, buf, sizeof buf);
    if (r > 0) {
      Feed(buf, static_cast<size_t>(r));
      return true;
    }
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    gone_ = true;  // end of file or a read error: no key can come any more
  }
  return false;
}

bool TerminalConsole::EscWaitOver() {
  if (!layer_->Waiting() || NowMs() < escDeadline_) return false;
  layer_->Expire();
  return true;
}

bool TerminalConsole::KeyPressed() {
  if (closed_) return false;
  ServeSignals();
  // A pending end is reported as a key, so that the reader comes and gets it.
  if (EndRequested() || gone_) return true;
  if (layer_->HasEvent()) return true;
  ReadInput(0);
  EscWaitOver();
  if (layer_->HasEvent() || gone_ || EndRequested()) return true;
  WritePending();
  return false;
}

bool TerminalConsole::BurstPending() { return !closed_ && layer_->NextContinuesBurst(); }

uint32_t TerminalConsole::ReadRawKey() {
  for (;;) {
    if (closed_) throw ConsoleClosed(0);
    ServeSignals();
    if (EndRequested()) throw ConsoleClosed(gSignals.EndSignal);
    if (layer_->HasEvent()) {
      long long now = NowMs();
      if (dirty_ && unwrittenSinceMs_ == 0) {
        unwrittenSinceMs_ = now;
      } else if (dirty_ && now - unwrittenSinceMs_ >= options_.BurstWriteMs) {
        WritePending();
      }
      lastActivityMs_ = now;
      return layer_->Next().Event;
    }
    if (gone_) throw ConsoleClosed(0);
    AwaitInput();
  }
}

bool TerminalConsole::WaitForKey(int milliseconds) {
  long long deadline = NowMs() + std::max(0, milliseconds);
  for (;;) {
    if (closed_) throw ConsoleClosed(0);
    ServeSignals();
    if (EndRequested()) throw ConsoleClosed(gSignals.EndSignal);
    if (layer_->HasEvent()) {
      lastActivityMs_ = NowMs();
      return true;
    }
    if (gone_) throw ConsoleClosed(0);
    if (ReadInput(0) || EscWaitOver()) continue;
    WritePending();
    long long now = NowMs();
    if (now >= deadline) {
      lastActivityMs_ = now;
      return false;
    }
    long long wait = deadline - now;
    if (layer_->Waiting()) wait = std::min(wait, std::max(0LL, escDeadline_ - now));
    ReadInput(static_cast<int>(wait));
    EscWaitOver();
  }
}

}  // namespace vesk
