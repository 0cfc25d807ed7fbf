#pragma once
// One run of a real program on a pseudo-terminal, watched through a terminal
// emulator. The test starts the program with a chosen terminal type, size and
// locale in a directory of its own, sends the bytes a terminal would send
// (key sequences from the terminal type's own terminfo entry), waits for
// what should appear, and checks how the program left the terminal.

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vterm_screen.h"

namespace vesk::test {

struct ProgramOptions {
  std::string Program = VESK_PROGRAM_A;
  // Arguments before the file; the file, if any, is last. Options that keep
  // the shared files inside the session's directory are added first.
  std::vector<std::string> Options = {"-W"};
  std::string File;  // a name inside the session's directory; empty: none
  bool Isolated = true;
  int Cols = 80;
  int Rows = 25;
  std::string Term = "xterm-256color";
  std::string Locale = "C.UTF-8";
  std::vector<std::pair<std::string, std::string>> Env = {};  // more variables
  // Run as a job of a small shell in the terminal's session, so that a stop
  // signal stops the program (a session leader's own group would ignore it).
  bool AsJob = false;
  // A limit on the size of files the program writes (0: none), as a full
  // disk would stop a save.
  long FileSizeLimit = 0;
};

class PtySession {
 public:
  // Makes the directory; the program starts with Start (so that files can be
  // put in place first).
  explicit PtySession(ProgramOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void WriteFile(const std::string& name, std::string_view content) const;
  std::string ReadFile(const std::string& name) const;

  void Start();
  pid_t Pid() const { return pid_; }  // the program itself
  bool Stopped() const;
  // The terminal window changes its size (the program gets SIGWINCH).
  void Resize(int cols, int rows);

  // The terminal goes away (its window is closed).
  void HangUp();

  // Bytes as typed on the terminal.
  void Send(std::string_view bytes);
  // The bytes of a key capability of the terminal type ("kf10", "kcuu1", "kUP5").
  std::string Key(const std::string& capability) const;
  void SendKey(const std::string& capability) { Send(Key(capability)); }

  // How long a wait lasts before it counts as failed. Only a failing test
  // waits that long, so it is generous: a loaded machine and a sanitized
  // program are slow, and a program shows "New file." for three seconds.
  static constexpr int kWaitMs = 10000;

  // Reads the program's output until cond holds, the program has ended and
  // said everything, or the time is up.
  bool WaitFor(const std::function<bool()>& cond, int timeoutMs = kWaitMs);
  bool WaitForText(std::string_view text, int timeoutMs = kWaitMs);
  // Screen row (1-based, as the editor counts) contains text.
  bool WaitForRow(int row, std::string_view text, int timeoutMs = kWaitMs);
  // Waits for the program to end; false on time-out.
  bool WaitForExit(int timeoutMs = kWaitMs);
  // Where nothing visible is expected: waits until the program has read
  // every byte sent, has taken every signal sent to it, and sleeps waiting
  // for the next key with no deadline (so also past its wait for a key that
  // could follow Esc).
  bool WaitForIdle(int timeoutMs = kWaitMs);
  // Waits until the program has read every byte sent and sleeps waiting for
  // a key with a deadline: an Esc was its last key, and a key sent now comes
  // soon after it (within the Esc wait).
  bool WaitForEscWait(int timeoutMs = kWaitMs);

  bool Running();
  int ExitCode() const { return exitCode_; }      // -1 unless it exited
  int ExitSignal() const { return exitSignal_; }  // 0 unless a signal ended it

  VtermScreen& Screen() { return screen_; }
  std::string Row(int row) const { return screen_.RowText(row - 1); }  // 1-based
  VtCell Cell(int row, int col) const { return screen_.CellAt(row - 1, col - 1); }
  // The screen as text, for failure messages.
  std::string Dump() const;
  // Every byte the program wrote to the terminal so far.
  const std::string& Output() const { return output_; }

  // The terminal's modes as they were before the program started, and now.
  const struct termios& ModesBefore() const { return before_; }
  struct termios ModesNow() const;
  // Empty when the terminal is as it was found: modes, main screen, cursor
  // shown, cursor keys and keypad in normal mode, no mouse reports; else what differs.
  std::string TerminalLeftAsFound();

 private:
  void Pump(int timeoutMs);
  void Reap(bool block);
  // The program has read what was sent and waits in poll for the terminal,
  // with a deadline (timed) or without.
  bool WaitingForKey(bool timed);

  ProgramOptions options_;
  std::string dir_;
  int master_ = -1;
  int slave_ = -1;  // kept open to read the modes after the program ended
  pid_t pid_ = -1;
  pid_t waited_ = -1;  // the process whose end is the program's end (the job's shell)
  bool reaped_ = false;
  int exitCode_ = -1;
  int exitSignal_ = 0;
  struct termios before_ {};
  VtermScreen screen_;
  std::string output_;
};

}  // namespace vesk::test
