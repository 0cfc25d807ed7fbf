#include "platform/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace vesk {

SignalState gSignals;

namespace {

constexpr int kHandledSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,   SIGILL, SIGHUP,
                                   SIGTERM, SIGTSTP, SIGCONT, SIGWINCH, SIGINT, SIGQUIT};
struct sigaction gSavedActions[sizeof(kHandledSignals) / sizeof(int)];

void WriteFromHandler(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
}

void RestoreTerminal() {
  if (!gSignals.Armed || !gSignals.Entered) return;
  int index = gSignals.RestoreIndex;
  WriteFromHandler(gSignals.OutFd, gSignals.Restore[index],
                   static_cast<size_t>(gSignals.RestoreLength[index]));
  tcsetattr(gSignals.InFd, TCSANOW, &gSignals.Original);
  gSignals.Entered = 0;
}

void Wake() {
  int saved = errno;
  if (gSignals.WakeFd >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t w = write(gSignals.WakeFd, &c, 1);
  }
  errno = saved;
}

void OnFatalSignal(int sig) {
  int saved = errno;
  RestoreTerminal();
  errno = saved;
  // The handler was reset on entry; the signal is blocked until we return,
  // and then it ends the process by its default action.
  raise(sig);
}

void OnEndSignal(int sig) {
  if (gSignals.EndSignal != 0 && gSignals.EndServed == 0) {
    // Asked again before the first was served: the editor is stuck in a
    // command, so end as the signal's default action does.
    RestoreTerminal();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    return;
  }
  gSignals.EndSignal = sig;
  Wake();
}
void OnStop(int) {
  gSignals.StopRequested = 1;
  Wake();
}
void OnContinue(int) {
  gSignals.Continued = 1;
  Wake();
}
void OnResize(int) {
  gSignals.Resized = 1;
  Wake();
}

void SetHandler(int sig, void (*handler)(int), int flags, struct sigaction* saved) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, saved);
}

}  // namespace

void RestoreFromHandler() { RestoreTerminal(); }

void StopUntilContinued() {
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  SetHandler(SIGTSTP, OnStop, SA_RESTART, nullptr);
}

void InstallHandlers() {
  for (size_t i = 0; i < std::size(kHandledSignals); ++i) {
    int sig = kHandledSignals[i];
    struct sigaction* saved = &gSavedActions[i];
    // Restarting keeps file reads and writes of the editor free of EINTR.
    switch (sig) {
      case SIGHUP:
      case SIGTERM:
        SetHandler(sig, OnEndSignal, SA_RESTART, saved);
        break;
      case SIGTSTP:
        SetHandler(sig, OnStop, SA_RESTART, saved);
        // Started without job control: stop requests stay ignored.
        if (saved->sa_handler == SIG_IGN) SetHandler(sig, SIG_IGN, 0, nullptr);
        break;
      case SIGCONT:
        SetHandler(sig, OnContinue, SA_RESTART, saved);
        break;
      case SIGWINCH:
        SetHandler(sig, OnResize, SA_RESTART, saved);
        break;
      case SIGINT:
      case SIGQUIT:
        // From outside only: the keys themselves arrive as bytes.
        SetHandler(sig, SIG_IGN, 0, saved);
        break;
      default:  // the fatal ones
        SetHandler(sig, OnFatalSignal, SA_RESETHAND | SA_RESTART, saved);
        break;
    }
  }
}

void RemoveHandlers() {
  for (size_t i = 0; i < std::size(kHandledSignals); ++i)
    sigaction(kHandledSignals[i], &gSavedActions[i], nullptr);
}

void PublishRestoreBytes(const std::string& bytes) {
  int next = 1 - gSignals.RestoreIndex;
  size_t n = std::min(bytes.size(), sizeof gSignals.Restore[0]);
  std::memcpy(gSignals.Restore[next], bytes.data(), n);
  gSignals.RestoreLength[next] = static_cast<sig_atomic_t>(n);
  gSignals.RestoreIndex = next;
}

}  // namespace vesk
