/*
 * Runs a real program on a pseudo-terminal and follows it through /proc so that tests can wait for
 * it. Start forks a child that takes the pty's other side as its controlling terminal; as a job, a
 * small shell puts the program in a foreground group of its own. Pump reads the master side into
 * the output log and the emulated screen, and sends back the screen's answers to queries. Every
 * WaitFor variant polls a condition between pumps until the program ends or the deadline passes.
 * Idle checks read the program's state and current system call from /proc.
 */
#include "pty_session.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace vesk::test {

namespace {

long long NowMs() {
  using namespace std::chrono;
  // A steady clock, so that deadlines are not moved by changes to the wall clock.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value after "name:" in a /proc file of "name: value" lines; -1 if absent.
long long ProcField(const std::string& text, const std::string& name, int base) {
  // A field mid-file follows a newline; the first field has none, so the start of the text is
  // tried next. Example: "SigPnd:\t0000000000000000\n" parsed with base 16 gives 0.
  size_t at = text.find("\n" + name + ":");
  if (at == std::string::npos) at = text.rfind(name + ":", 0) == 0 ? 0 : std::string::npos;
  if (at == std::string::npos) return -1;
  at = text.find(':', at) + 1;
  return static_cast<long long>(std::strtoull(text.c_str() + at, nullptr, base));
}

// A signal sent to the process and not yet taken.
bool SignalPending(pid_t pid) {
  std::string status = ProcFile(pid, "status");
  // SigPnd holds signals aimed at the thread and ShdPnd those aimed at the whole process; either
  // one still waiting counts.
  return ProcField(status, "SigPnd", 16) > 0 || ProcField(status, "ShdPnd", 16) > 0;
}

// The process sleeps (state S) in poll or ppoll: 1 without a deadline,
// 2 with one, 0 otherwise ("running", another call, or stopped).
int PollWait(pid_t pid) {
  std::string stat = ProcFile(pid, "stat");
  // The state follows the last ')' because the command name inside the parentheses may itself hold
  // ')'. In "123 (ed) S 1 ...", paren + 2 is the 'S'.
  size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') return 0;
  // "number arg1 arg2 ... sp pc", the arguments in hex.
  std::istringstream call(ProcFile(pid, "syscall"));
  long number = -1;
  std::string args[3];
  if (!(call >> number >> args[0] >> args[1] >> args[2])) return 0;
  unsigned long long third = std::strtoull(args[2].c_str(), nullptr, 16);
  // poll's third argument is an int time-out and only its low 32 bits count; a negative value
  // means no deadline. For example, -1 shows as 0xffffffff, whose low 32 bits give -1, so the
  // result is 1.
  if (number == SYS_poll) return static_cast<int>(static_cast<uint32_t>(third)) < 0 ? 1 : 2;
  if (number == SYS_ppoll) return third == 0 ? 1 : 2;  // the time-out's address
  return 0;
}

std::string MakeTempDir() {
  // mkdtemp replaces the six X's in place, so the pattern string becomes the created directory's
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vesktest_e2e_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

PtySession::PtySession(ProgramOptions options)
    : options_(std::move(options)), dir_(MakeTempDir()), screen_(options_.Rows, options_.Cols) {}

PtySession::~PtySession() {
  // Both the program and the job's shell are killed, since with AsJob they are two processes. The
  // blocking reap then keeps the child from being left a zombie.
  if (waited_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    kill(waited_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing inside the destructor.
  std::filesystem::remove_all(dir_, ec);
}

void PtySession::WriteFile(const std::string& name, std::string_view content) const {
  std::ofstream out(Path(name), std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string PtySession::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void PtySession::Start() {
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(options_.Cols);
  ws.ws_row = static_cast<unsigned short>(options_.Rows);
  // The window size is set at creation, so the program sees the chosen size from its first query.
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error("openpty failed");
  // Keeps the master side out of any process that is exec'd.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Taken before the program runs; TerminalLeftAsFound compares the end state with this.
  tcgetattr(slave_, &before_);

  std::vector<std::string> args = {options_.Program};
  if (options_.Isolated) {
    args.push_back("-X" + dir_ + "/");
    args.push_back("-I" + dir_ + "/");
  }
  for (const std::string& o : options_.Options) args.push_back(o);
  if (!options_.File.empty()) args.push_back(options_.File);

  std::vector<std::string> env = {"TERM=" + options_.Term, "LANG=" + options_.Locale,
                                  "LC_ALL=" + options_.Locale, "HOME=" + dir_,
                                  "PATH=/usr/bin:/bin"};
  // Without -X and -I the shared files live under TMPDIR: keep them in the
  // session's directory unless the test shares them on purpose, so that what
  // one run leaves in /tmp (a cursor column, a history) cannot steer another.
  bool tmpDirGiven = false;
  for (const auto& [name, value] : options_.Env) {
    env.push_back(name + "=" + value);
    tmpDirGiven = tmpDirGiven || name == "TMPDIR";
  }
  if (!options_.Isolated && !tmpDirGiven) env.push_back("TMPDIR=" + dir_);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int report[2];
  // O_CLOEXEC closes the write end at exec. If the child dies before it writes, the parent's read
  // gets end-of-file rather than blocking.
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  waited_ = fork();
  if (waited_ < 0) throw std::runtime_error("fork failed");
  if (waited_ == 0) {
    close(master_);
    close(report[0]);
    // A fresh session with the pty as its controlling terminal and std fds.
    int slave = dup(slave_);
    close(slave_);
    // login_tty starts a new session, makes the pty its controlling terminal, and puts it on fds
    // 0, 1 and 2.
    if (login_tty(slave) != 0) _exit(126);
    // Signals the test runner may have ignored or blocked are default again.
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGTTOU})
      signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // Ignored signals and the blocked mask outlive execve, so they are cleared here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    if (options_.FileSizeLimit > 0) {
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options_.FileSizeLimit);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    pid_t self = getpid();
    if (!options_.AsJob) {
      [[maybe_unused]] ssize_t w = write(report[1], &self, sizeof self);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    // The shell: the program runs in a process group of its own in the
    // foreground; the shell waits for it to end and ends the same way.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    int go[2];
    if (pipe(go) != 0) _exit(126);
    pid_t job = fork();
    if (job == 0) {
      close(go[1]);
      char c;
      // The job waits for one byte on go. By then setpgid and tcsetpgrp have run, so the program
      // starts as the foreground group.
      if (read(go[0], &c, 1) != 1) _exit(126);
      signal(SIGTTOU, SIG_DFL);
      signal(SIGTSTP, SIG_DFL);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(0, job);
    // Reports the job's pid, so that pid_ names the program while waited_ names the shell.
    [[maybe_unused]] ssize_t w = write(report[1], &job, sizeof job);
    [[maybe_unused]] ssize_t g = write(go[1], "g", 1);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
      // Re-raises the job's terminating signal with its default action, so the shell ends by the
      // same signal and Reap sees the program's end.
      signal(WTERMSIG(status), SIG_DFL);
      kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  }
  // Closing this side of the pipe lets the read below see end-of-file once the child's copy is
  // gone.
  close(report[1]);
  // Without a report, pid_ falls back to the forked child itself.
  if (read(report[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = waited_;
  close(report[0]);
}

bool PtySession::Stopped() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t paren = text.rfind(')');
  // State 'T' in /proc stat means the process is stopped by a signal.
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'T';
}

void PtySession::Resize(int cols, int rows) {
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  // The emulated screen is resized before the ioctl, which makes the kernel send SIGWINCH to the
  // foreground group. Any redraw is then drawn on a screen of the new size.
  screen_.Resize(rows, cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtySession::HangUp() {
  if (master_ >= 0) close(master_);
  // Setting master_ to -1 turns later Send and Pump calls into no-ops and keeps the destructor
  // from closing it twice.
  master_ = -1;
}

void PtySession::Send(std::string_view bytes) {
  if (master_ < 0) return;
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Any error or zero-byte write gives up on the rest of the bytes without a report.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string PtySession::Key(const std::string& capability) const {
  // setupterm replaces the global cur_term, so the current one is saved and put back afterwards.
  TERMINAL* saved = cur_term;
  int err = 0;
  std::string bytes;
  if (setupterm(options_.Term.c_str(), slave_, &err) == OK) {
    const char* s = tigetstr(capability.c_str());
    // tigetstr returns null for a capability the entry lacks and (char*)-1 for a name that is not
    // a string capability.
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) bytes = s;
    del_curterm(cur_term);
  }
  set_curterm(saved);
  if (bytes.empty())
    throw std::runtime_error(options_.Term + " has no key capability " + capability);
  return bytes;
}

void PtySession::Pump(int timeoutMs) {
  if (master_ < 0) return;
  struct pollfd p {
    master_, POLLIN, 0
  };
  // Waits up to timeoutMs for the first bytes only. After those, the loop reads only what is
  // already there.
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<size_t>(n));
    screen_.Write(std::string_view(buf, static_cast<size_t>(n)));
    // Answers to device queries go back, as a real terminal's would.
    std::string answers = screen_.TakeAnswers();
    if (!answers.empty()) Send(answers);
    p.revents = 0;
    // A zero-time poll ends the loop as soon as no more output is ready.
    if (poll(&p, 1, 0) <= 0) break;
  }
}

void PtySession::Reap(bool block) {
  if (waited_ <= 0 || reaped_) return;
  int status = 0;
  pid_t r = waitpid(waited_, &status, block ? 0 : WNOHANG);
  // With WNOHANG a still-running child returns 0, and an error returns -1; both leave the session
  // unreaped.
  if (r != waited_) return;
  reaped_ = true;
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  // exitCode_ stays -1 when a signal ended the process.
  if (WIFSIGNALED(status)) exitSignal_ = WTERMSIG(status);
}

bool PtySession::Running() {
  Reap(false);
  return waited_ > 0 && !reaped_;
}

bool PtySession::WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    Pump(0);
    // The condition is always checked at least once, even with a zero time-out.
    if (cond()) return true;
    if (!Running()) {
      Pump(50);  // what it wrote last
      return cond();
    }
    if (NowMs() >= deadline) return false;
    // The 20 ms pump also serves as the pause between checks.
    Pump(20);
  }
}

bool PtySession::WaitForText(std::string_view text, int timeoutMs) {
  return WaitFor([&] { return screen_.Contains(text); }, timeoutMs);
}

bool PtySession::WaitForRow(int row, std::string_view text, int timeoutMs) {
  return WaitFor([&] { return Row(row).find(text) != std::string::npos; }, timeoutMs);
}

bool PtySession::WaitForExit(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (Running()) {
    if (NowMs() >= deadline) return false;
    Pump(20);
  }
  // Picks up the output written just before the end.
  Pump(50);
  return true;
}

bool PtySession::WaitingForKey(bool timed) {
  if (!Running()) return false;
  // Bytes written to the terminal reach the program's input queue a moment
  // later, through the kernel's buffers; a poll of the terminal's own side
  // first moves them there, so "nothing to read" means the program has read
  // every byte sent.
  struct pollfd p {
    slave_, POLLIN, 0
  };
  // Any byte still waiting on the slave side means the program has not read all of its input yet.
  if (poll(&p, 1, 0) != 0) return false;
  // The checks run in this order: input drained, no signal waiting, then the kind of poll. With
  // timed true, only a poll with a deadline counts.
  return !SignalPending(pid_) && PollWait(pid_) == (timed ? 2 : 1);
}

bool PtySession::WaitForIdle(int timeoutMs) {
  return WaitFor([&] { return WaitingForKey(false); }, timeoutMs);
}

bool PtySession::WaitForEscWait(int timeoutMs) {
  return WaitFor([&] { return WaitingForKey(true); }, timeoutMs);
}

std::string PtySession::Dump() const {
  std::ostringstream s;
  // The emulator counts rows and columns from 0; the dump shows them from 1.
  s << "screen (cursor " << (screen_.CursorVisible() ? "shown" : "hidden") << " at row "
    << screen_.CursorRow() + 1 << ", column " << screen_.CursorCol() + 1 << "):\n"
    << screen_.Dump();
  return s.str();
}

struct termios PtySession::ModesNow() const {
  struct termios now {};
  tcgetattr(slave_, &now);
  return now;
}

std::string PtySession::TerminalLeftAsFound() {
  // Takes in the last bytes the program wrote, such as escape sequences that restore the modes,
  // before any comparison.
  Pump(50);
  std::string diff;
  struct termios now = ModesNow();
  if (now.c_iflag != before_.c_iflag) diff += "input modes differ; ";
  if (now.c_oflag != before_.c_oflag) diff += "output modes differ; ";
  if (now.c_cflag != before_.c_cflag) diff += "control modes differ; ";
  if (now.c_lflag != before_.c_lflag) diff += "local modes differ; ";
  // The control characters are an array, so they are compared byte by byte.
  if (std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) != 0)
    diff += "control characters differ; ";
  if (screen_.AltScreen()) diff += "still on the alternate screen; ";
  if (!screen_.CursorVisible()) diff += "cursor hidden; ";
  if (screen_.CursorKeysApplication()) diff += "cursor keys left in application mode; ";
  if (screen_.KeypadApplication()) diff += "keypad left in application mode; ";
  if (screen_.MouseReporting() != 0) diff += "mouse reports left on; ";
  return diff;
}

}  // namespace vesk::test
