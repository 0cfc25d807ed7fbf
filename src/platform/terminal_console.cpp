// The terminal session: terminfo, raw mode, the alternate screen, signals, input, size, and
// writing to the terminal. It must not encode cells itself: every byte of a picture, the
// cursor's moves and plain lines come from its ScreenEncoder (screen_encoder.cpp).

#include "platform/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "base/charset.h"
#include "base/utf8.h"
#include "platform/linux_console.h"
#include "platform/terminal_signals.h"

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

constexpr int kMinWidth = kMinScreenWidth;
constexpr int kMinHeight = kMinScreenHeight;
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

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
  terminfo_ = std::make_unique<Terminfo>(termName, options_.OutFd);
  try {
    ReadModes();
    const Terminfo& info = *terminfo_;
    if (info.Raw("cup") == nullptr || info.Flag("hc") || info.Flag("os"))
      throw std::runtime_error("vesktext: the terminal \"" + info.Name() +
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
    charset_ = IsUtf8(codeset)   ? TerminalCharset::Utf8
               : IsKoi8(codeset) ? TerminalCharset::Koi8
                                 : TerminalCharset::Ascii;
    encoder_ = std::make_unique<ScreenEncoder>(info.EncoderCaps(charset_));
    encoder_->SetTerminalSize(termWidth_, termHeight_);
    encoder_->SetPictureSize(Width(), Height());
    layer_ = std::make_unique<KeyboardLayer>(options_.Variant, Utf8());
    AddTerminfoKeys();
    layer_->ExpectPastes(!modes_.PasteOn.empty());
    layer_->ExpectKeyReports(!modes_.KeysOn.empty());
    onVirtualConsole_ = linux_console::IsVirtualConsole(options_.InFd);

    if (tcgetattr(options_.InFd, &original_) != 0)
      throw std::runtime_error("vesktext: cannot read the terminal's modes");
    // Where BackSpace sends DEL (by the description, and the line discipline agrees), the
    // BS byte comes from Ctrl+BackSpace.
    const char* kbs = info.Raw("kbs");
    layer_->TakeBsAsCtrlBackSpace(kbs != nullptr && std::string_view(kbs) == "\x7f" &&
                                  original_.c_cc[VERASE] != 0x08);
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
      gSignals.EndServed = 0;
      gSignals.StopRequested = 0;
      gSignals.Continued = 0;
      gSignals.Resized = 0;
      PublishRestoreBytes(RestoreBytes());
      gSignals.Armed = 1;
      InstallHandlers();
    }
    committed_.assign(static_cast<size_t>(CellCount()), kBlankCell);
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
  // The encoder is not used once closed: its capabilities went with the entry.
  terminfo_.reset();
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

void TerminalConsole::ReadModes() {
  const Terminfo& info = *terminfo_;
  Modes& m = modes_;
  m.Smcup = info.String("smcup");
  m.Rmcup = info.String("rmcup");
  m.Smkx = info.String("smkx");
  m.Rmkx = info.String("rmkx");
  const TerminalDialect dialect = info.Dialect();
  // Bracketed paste, where the description names it or the terminal speaks xterm's dialect
  // (several entries of such terminals lack it).
  m.PasteOn = info.String("BE");
  m.PasteOff = info.String("BD");
  if (m.PasteOn.empty() && dialect.Xterm) m.PasteOn = "\x1b[?2004h";
  if (!m.PasteOn.empty() && m.PasteOff.empty() && m.PasteOn.back() == 'h')
    m.PasteOff = m.PasteOn.substr(0, m.PasteOn.size() - 1) + "l";
  if (dialect.MetaModes) {
    // The terminal's own settings are saved first and restored at the end: Alt sends Esc
    // and the key (1036), never the key with its eighth bit (1034 off).
    m.MetaOn = "\x1b[?1034;1036s\x1b[?1036h\x1b[?1034l";
    m.MetaOff = "\x1b[?1034;1036r";
  }
  if (dialect.Xterm) {
    // modifyOtherKeys at level 1: Enter and Tab with modifiers come as sequences, every
    // other key as before (level 2 would also change the Ctrl+letters and Ctrl+I, Ctrl+M). kitty's
    // protocol (pushed on the alternate screen's own stack): disambiguate (1) and the shifted keys
    // (4). At the end both go before sgr0, which undoes what a terminal that misreads them took for
    // attributes.
    m.KeysOn = "\x1b[>4;1m\x1b[>5u";
    m.KeysOff = "\x1b[<u\x1b[>4m";
    // Mouse reports of presses and releases (1000) and of moves while a button is held
    // (1002), in the SGR form (1006) that has no limit of 223 columns and cannot be taken
    // for typed bytes. Each mode alone: not every terminal reads a list. Shift with the mouse
    // stays the terminal's own selection.
    m.MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    m.MouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
  }
  m.Clear = info.String("clear");
  m.Cup = info.Raw("cup");
  m.Civis = info.String("civis");
  m.Cnorm = info.String("cnorm");
  m.Sgr0 = info.String("sgr0");
  m.Se = info.String("Se");
  m.Ss = info.Raw("Ss");
}

void TerminalConsole::AddTerminfoKeys() {
  auto add = [&](const std::string& name) {
    if (const char* bytes = terminfo_->Raw(name.c_str())) layer_->AddTerminfoKey(name, bytes);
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

void TerminalConsole::QueryTerminalSize(int& width, int& height) const {
  struct winsize ws {};
  if ((ioctl(options_.OutFd, TIOCGWINSZ, &ws) == 0 || ioctl(options_.InFd, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    width = ws.ws_col;
    height = ws.ws_row;
    return;
  }
  width = terminfo_->Number("cols");
  height = terminfo_->Number("lines");
  if (width <= 0) width = 80;
  if (height <= 0) height = 24;
}

// ---------------------------------------------------------------------------
// Modes

std::string TerminalConsole::RestoreBytes(bool cursorNormal) const {
  std::string out =
      (mouseOn_ ? modes_.MouseOff : std::string()) + modes_.KeysOff + modes_.MetaOff + modes_.Sgr0;
  if (shapeUsed_) {
    if (modes_.Ss != nullptr)
      out += modes_.Se;
    else if (onVirtualConsole_)
      out += "\x1b[?0c";  // the console's default cursor
  }
  if (!cursorNormal) out += modes_.Cnorm;
  out += modes_.PasteOff;
  out += modes_.Rmkx;
  // Where there is no alternate screen (none in the description, or one the terminal
  // ignores, as GNU screen does by default) what follows, the shell's prompt, starts on
  // the last row of a clear screen, not in the middle of the editor's last picture. On an
  // alternate screen this clears only that one.
  if (!modes_.Clear.empty()) {
    out += modes_.Clear;
    terminfo_->Format(out, modes_.Cup, std::max(termHeight_, 1) - 1, 0);
  }
  out += modes_.Rmcup;
  return out;
}

void TerminalConsole::ForgetTerminalState() {
  encoder_->Forget();
  force_ = true;
  dirty_ = true;
  curVisible_ = -1;
  curShape_ = -1;
}

void TerminalConsole::EnterTerminal() {
  tcsetattr(options_.InFd, TCSANOW, &raw_);
  Emit(modes_.Smcup + modes_.Smkx + modes_.PasteOn + modes_.MetaOn + modes_.KeysOn +
       (mouseOn_ ? modes_.MouseOn : std::string()));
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

bool TerminalConsole::SetMouseReports(bool on) {
  if (closed_ || modes_.MouseOn.empty()) return false;
  if (on == mouseOn_) return on;
  // Off before the flag goes, on after it is set: a signal between finds bytes that undo
  // at least what was sent.
  if (entered_ && !on) Emit(modes_.MouseOff);
  mouseOn_ = on;
  layer_->ExpectMouse(on);
  if (options_.HandleSignals) PublishRestoreBytes(RestoreBytes());
  if (entered_ && on) Emit(modes_.MouseOn);
  return on;
}

bool TerminalConsole::DeliverMouse(bool on) {
  const bool was = deliverMouse_;
  deliverMouse_ = on;
  if (layer_) layer_->DeliverMouse(on);
  return was;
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
  if (!shapeUsed_ && (modes_.Ss != nullptr || onVirtualConsole_)) {
    shapeUsed_ = true;
    if (options_.HandleSignals) PublishRestoreBytes(RestoreBytes());
  }
}

void TerminalConsole::WritePending() {
  if (closed_ || !entered_ || !dirty_) return;
  std::string out;
  const int shownWidth = std::min(Width(), termWidth_);
  const int shownHeight = std::min(Height(), termHeight_);
  encoder_->Draw(out, committed_.data(), force_);
  force_ = false;

  // Cursor shape: the terminal's own request where it has one, the Linux
  // console's escape on a VT. The console's cnorm resets the shape, so it
  // is sent again after the cursor was shown.
  bool show = wantVisible_ && wantRow_ < shownHeight && wantCol_ < shownWidth;
  if (show && curVisible_ != 1 && !modes_.Cnorm.empty()) {
    out += modes_.Cnorm;
    if (onVirtualConsole_ && modes_.Ss == nullptr) curShape_ = -1;
  } else if (!show && curVisible_ != 0 && !modes_.Civis.empty()) {
    out += modes_.Civis;
  }
  curVisible_ = show ? 1 : 0;
  if (wantShape_ >= 0 && wantShape_ != curShape_) {
    if (modes_.Ss != nullptr)
      terminfo_->Format(out, modes_.Ss, wantShape_ == 1 ? 5 : 2);  // blinking bar, steady block
    else if (onVirtualConsole_)
      out += linux_console::CursorShapeSequence(wantShape_ == 1);
    curShape_ = wantShape_;
  }
  if (show) encoder_->MoveCursor(out, wantRow_, wantCol_);
  dirty_ = false;
  unwrittenSinceMs_ = 0;
  Emit(out);
  lastActivityMs_ = NowMs();
}

void TerminalConsole::WriteLine(const std::string& text) {
  if (closed_ || !entered_) return;
  WritePending();
  std::string out;
  wantRow_ = encoder_->WriteLine(out, text, wantRow_, wantCol_);
  wantCol_ = 0;
  Emit(out);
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
  Emit(modes_.Cnorm);  // the answer is typed at a visible cursor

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
  encoder_->ForgetCursor();
  curVisible_ = -1;
  if (wantRow_ + 1 >= termHeight_) encoder_->ForgetCells();
  wantRow_ = std::min(wantRow_ + 1, Height() - 1);
  wantCol_ = 0;
  dirty_ = true;
  if (EndRequested()) ServeEnd();

  if (size_t end = line.find_first_of("\r\n"); end != std::string::npos) line.resize(end);
  if (!Utf8()) return line;
  // Typed UTF-8 becomes the text's KOI8-R; what KOI8-R lacks becomes "?".
  std::string koi;
  for (size_t i = 0; i < line.size();) {
    const Utf8Char c = DecodeUtf8(std::string_view(line).substr(i));
    const bool whole = c.What == Utf8Char::Kind::Ok;
    const int k = whole ? Koi8FromUnicode(c.Cp) : -1;
    koi += k >= 0 ? static_cast<char>(k) : '?';
    i += whole ? c.Length : 1;
  }
  return koi;
}

// ---------------------------------------------------------------------------
// Input

bool TerminalConsole::EndRequested() const {
  return options_.HandleSignals && gSignals.EndSignal != 0;
}

void TerminalConsole::ServeEnd() {
  gSignals.EndServed = 1;
  throw ConsoleClosed(gSignals.EndSignal);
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
      encoder_->SetTerminalSize(termWidth_, termHeight_);
      AskForSize(termWidth_, termHeight_);
      PublishRestoreBytes(RestoreBytes());  // the last row moved
    }
    ForgetTerminalState();
  }
}

void TerminalConsole::SizeTaken() {
  committed_.assign(Cells(), Cells() + CellCount());
  encoder_->SetPictureSize(Width(), Height());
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
    if (EndRequested()) ServeEnd();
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
    if (EndRequested()) ServeEnd();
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
