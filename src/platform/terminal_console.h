#pragma once
// The terminal session: the console on a real terminal, through terminfo. It owns the
// terminal's modes, signals, input and size, and writes what its ScreenEncoder makes of the
// last flushed picture in one piece just before the editor waits for a key; input is the
// keyboard layer fed with the bytes the terminal sends. The terminal is handed back as it was
// found on every way out: Close, Suspend, fatal signals, SIGTSTP.
//
// Only the session (terminal_*) and the keyboard layer talk to the tty.

#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/variant.h"
#include "platform/console.h"
#include "platform/keyboard_layer.h"
#include "platform/screen_encoder.h"
#include "platform/terminal_terminfo.h"

namespace vesk {

struct TerminalOptions {
  Build Variant = Build::A;
  int InFd = 0;
  int OutFd = 1;
  std::string Term;  // terminfo name; empty: $TERM
  // Character set of the terminal; empty: the locale's (LC_CTYPE).
  std::string Codeset;
  // Off for tests that open consoles on pseudo-terminals of their own.
  bool HandleSignals = true;
  // Tests: where the bytes go instead of OutFd, one call per update.
  std::function<void(std::string_view)> Writer;
  // A command that has run this long without asking for a key gets its
  // flushed pictures shown as it goes (progress of a long save or replace).
  int LongCommandMs = 200;
  // While keys keep arriving the terminal is written only once they are
  // drained, but at least this often during a long burst (a held key).
  int BurstWriteMs = 100;
};

class TerminalConsole : public Console {
 public:
  // The console on standard input and output. Throws std::runtime_error with
  // a message for the user when there is no usable terminal.
  static std::unique_ptr<TerminalConsole> Open(Build build);
  explicit TerminalConsole(const TerminalOptions& options);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Hands the terminal back in its original modes and releases terminfo.
  // Safe to call more than once.
  void Close();

  // Ends the process by the default action of sig (after SIGHUP or SIGTERM
  // reached the editor as ConsoleClosed), restoring the terminal first if a
  // console is still open.
  [[noreturn]] static void EndAsSignal(int sig);

  void FlushScreen(bool force) override;
  void PlaceCursor(int column, int row) override;
  bool KeyPressed() override;
  bool BurstPending() override;
  uint32_t ReadRawKey() override;
  bool WaitForKey(int milliseconds) override;
  void SetCursorShape(bool insert) override;
  bool TakePaste(LineString& text) override { return layer_->TakePaste(text); }
  bool SetMouseReports(bool on) override;
  bool DeliverMouse(bool on) override;
  void Suspend() override;
  void Resume() override;
  void WriteLine(const std::string& text) override;
  std::string ReadLine() override;
  void WaitForKeyOrSize() override;

  // Brings the terminal up to date with the last flushed picture and the
  // cursor; done by itself whenever the editor is about to wait for a key.
  void WritePending();

  bool Utf8() const { return charset_ == TerminalCharset::Utf8; }

 private:
  // The session's own capabilities: its modes on and off, and the cursor's shape.
  struct Modes {
    std::string Smcup, Rmcup, Smkx, Rmkx, PasteOn, PasteOff, Civis, Cnorm, Sgr0, Se;
    const char* Ss = nullptr;
    // Alt as Esc and the key, not the key with its eighth bit set (xterm's meta modes).
    std::string MetaOn, MetaOff;
    // Reports of the keys that plain bytes cannot tell apart (modifyOtherKeys, kitty's
    // keyboard protocol).
    std::string KeysOn, KeysOff;
    // Mouse reports: presses, releases and moves with a button held, in the SGR form.
    std::string MouseOn, MouseOff;
    // Without an alternate screen the editor's picture is cleared at the end.
    std::string Clear;
    const char* Cup = nullptr;
  };

  void ReadModes();
  void AddTerminfoKeys();
  void QueryTerminalSize(int& width, int& height) const;
  void Emit(const std::string& bytes);

  // Raw mode, alternate screen and keypad mode on and off.
  void EnterTerminal();
  void LeaveTerminal();
  // cursorNormal: the cursor is shown as cnorm leaves it; no need to say so.
  std::string RestoreBytes(bool cursorNormal = false) const;
  void ForgetTerminalState();

  // Input.
  void ServeSignals();
  // A new size of the cell buffer: nothing of the terminal is known any more.
  void SizeTaken() override;
  bool EndRequested() const;
  // Ends the editor's run for the end signal that arrived (the text is kept
  // on the way out).
  [[noreturn]] void ServeEnd();
  bool ReadInput(int timeoutMs);
  void Feed(const char* bytes, size_t n);
  bool EscWaitOver();
  // Reads what is typed ahead, else brings the terminal up to date and waits
  // for input, a signal or the end of the Esc wait.
  void AwaitInput();

  TerminalOptions options_;
  std::unique_ptr<Terminfo> terminfo_;
  Modes modes_;
  TerminalCharset charset_ = TerminalCharset::Utf8;
  // The output: what the terminal shows, its cursor and pen, and the bytes to change them.
  std::unique_ptr<ScreenEncoder> encoder_;
  std::unique_ptr<KeyboardLayer> layer_;
  bool onVirtualConsole_ = false;
  struct termios original_ {};
  struct termios raw_ {};
  bool entered_ = false;
  bool mouseOn_ = false;       // mouse reports were asked for (MouseOn is sent on entering)
  bool deliverMouse_ = false;  // the reader has a use for mouse events
  bool closed_ = false;
  bool gone_ = false;        // the terminal answered a read with end of file or an error
  bool outputDead_ = false;  // writing failed for good; stop trying
  int wakeRead_ = -1;        // self-pipe the signal handlers write to
  int wakeWrite_ = -1;
  long long escDeadline_ = 0;       // steady-clock ms when a held Esc is given up
  long long lastActivityMs_ = 0;    // a key handed out or the terminal brought up to date
  long long unwrittenSinceMs_ = 0;  // a key was handed out over a picture not yet written

  // Real terminal size, which may differ from the editor's after a resize.
  int termWidth_ = 0;
  int termHeight_ = 0;

  // Last flushed picture; whether the terminal is to be brought to it, and repainted.
  std::vector<Cell> committed_;
  bool dirty_ = true;
  bool force_ = true;

  // Cursor as wanted, and whether the terminal shows it (-1: unknown).
  int wantRow_ = 0;
  int wantCol_ = 0;
  bool wantVisible_ = true;
  int curVisible_ = -1;
  int wantShape_ = -1;  // 1 insert, 0 overwrite, -1 never set
  int curShape_ = -1;
  bool shapeUsed_ = false;
};

}  // namespace vesk
