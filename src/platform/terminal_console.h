#pragma once
// The console on a real terminal, through terminfo. Output is a diff of the
// cell buffer against what the terminal already shows, written in one piece
// just before the editor waits for a key; input is the keyboard layer fed
// with the bytes the terminal sends. The terminal is handed back as it was
// found on every way out: Close, Suspend, fatal signals, SIGTSTP.
//
// Only this file and the keyboard layer talk to the tty.

#include <termios.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/variant.h"
#include "platform/keyboard_layer.h"
#include "platform/console.h"

struct term;  // ncurses' TERMINAL

namespace vesk {

// Whether a terminal of this name speaks the xterm dialect, so that xterm's
// description serves when its own is missing.
bool SpeaksXterm(const std::string& term);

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
  bool TakePaste(std::string& text) override { return layer_->TakePaste(text); }
  void Suspend() override;
  void Resume() override;
  void WriteLine(const std::string& text) override;
  std::string ReadLine() override;
  void WaitForKeyOrSize() override;

  // Brings the terminal up to date with the last flushed picture and the
  // cursor; done by itself whenever the editor is about to wait for a key.
  void WritePending();

  bool Utf8() const { return charset_ == Charset::Utf8; }

 private:
  enum class Charset { Utf8, Koi8, Ascii };

  // How an attribute looks on this terminal.
  struct Pen {
    int Fg = -1;  // terminal colour number; -1 the terminal's default
    int Bg = -1;
    bool Bold = false;
    bool Blink = false;
    bool Reverse = false;
    bool operator==(const Pen&) const = default;
  };

  struct Caps {
    std::string PasteOn, PasteOff;
    std::string Smcup, Rmcup, Smkx, Rmkx, Civis, Cnorm, Sgr0, Bold, Blink, Rev, Clear, Ich1, Smir,
        Rmir, Se;
    // The line-drawing set: on, off, and its map (pairs of a VT100 character
    // and the terminal's), where it works alongside UTF-8.
    std::string Smacs, Rmacs, Acsc;
    std::string Cr, Cud1, Cuu1, Cub1, El, Ind, Ri;
    const char* Cup = nullptr;
    const char* Cuf = nullptr;
    const char* Cub = nullptr;
    const char* Cud = nullptr;
    const char* Cuu = nullptr;
    const char* Hpa = nullptr;
    const char* Vpa = nullptr;
    const char* Csr = nullptr;
    const char* Indn = nullptr;
    const char* Rin = nullptr;
    const char* Rep = nullptr;  // a character and how many times in all
    const char* Ich = nullptr;
    const char* Ss = nullptr;
    const char* Setaf = nullptr;  // ANSI colour order
    const char* Setab = nullptr;
    const char* Setf = nullptr;  // PC colour order
    const char* Setb = nullptr;
    int Colors = 0;
    bool Am = false;
    bool Xenl = false;
    bool Bce = false;
  };

  void ReadCapabilities();
  void AddTerminfoKeys();
  void ChooseCharset(const std::string& codeset);
  void MapLineDrawing();
  // Writes the glyph of cell index, switching the line-drawing set on for a
  // run of its characters and off for any other.
  void PutGlyph(std::string& out, int index);
  void LineDrawingOff(std::string& out);
  void QueryTerminalSize(int& width, int& height) const;
  Pen PenFor(uint8_t attribute) const;

  // Output building blocks; all append to out.
  void Put(std::string& out, const std::string& capability) const;
  void PutParam(std::string& out, const char* capability, int a, int b = 0) const;
  void SetPen(std::string& out, const Pen& pen);
  void MoveTo(std::string& out, int row, int col);
  // A one-parameter capability with its value, formatted once and kept;
  // empty when the terminal lacks it.
  const std::string& Param1(int which, const char* capability, int n);
  const std::string& Jump(int row, int col);
  // The bytes that rewrite what the terminal shows in columns [from, to) of
  // a row with the current pen; SIZE_MAX when that cannot be done or would
  // take limit bytes or more.
  size_t RewriteLength(int row, int from, int to, size_t limit) const;
  void RewriteOver(std::string& out, int row, int from, int to) const;
  void PutCellAt(std::string& out, int index);
  // After the cell at index went out as one byte: the cells after it on its
  // row that are the same and still to be written go out as a repeat of it
  // where the terminal can repeat and that is shorter. How many did.
  int RepeatCell(std::string& out, int index, int rowEnd);
  // A blank shows only its background: written in any pen that has the same
  // one, it looks the same.
  bool Blank(Cell cell) const { return blank_[cell & 0xFF]; }
  static bool SameBlank(const Pen& a, const Pen& b) {
    return a.Reverse || b.Reverse ? a == b : a.Bg == b.Bg;
  }
  bool LooksAlike(Cell a, Cell b) const {
    return a == b || (Blank(a) && Blank(b) && SameBlank(pens_[a >> 8], pens_[b >> 8]));
  }
  // The cell looks the same written in pen.
  bool WritesAs(Cell cell, const Pen& pen) const {
    return pens_[cell >> 8] == pen || (Blank(cell) && SameBlank(pens_[cell >> 8], pen));
  }
  // Moves runs of lines that the new picture shows a few rows up or down with
  // the terminal's own scrolling, so that the cell diff need not redraw them.
  void ScrollMovedLines(std::string& out, int shownWidth, int shownHeight);
  // Every cell that differs from what the terminal shows, one pen at a time;
  // blank row ends by erasing where the terminal erases in the current pen.
  void WriteChangedCells(std::string& out, int shownWidth, int shownHeight);
  bool ErasesAsBlank(const Pen& pen) const;
  void PutBottomRight(std::string& out, int index);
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
  bool ReadInput(int timeoutMs);
  void Feed(const char* bytes, size_t n);
  bool EscWaitOver();
  // Reads what is typed ahead, else brings the terminal up to date and waits
  // for input, a signal or the end of the Esc wait.
  void AwaitInput();

  TerminalOptions options_;
  term* terminal_ = nullptr;
  Caps caps_;
  Charset charset_ = Charset::Utf8;
  std::array<std::string, 256> glyphs_;
  // A cell byte's character in the terminal's line-drawing set (0: none). A
  // run of shade or frame cells then costs a byte a cell, not three.
  std::array<char, 256> acs_{};
  std::array<bool, 256> blank_{};  // the cell byte shows as a blank
  bool acsOn_ = false;
  std::unique_ptr<KeyboardLayer> layer_;
  bool onVirtualConsole_ = false;
  struct termios original_ {};
  struct termios raw_ {};
  bool entered_ = false;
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

  // Last flushed picture, and what the terminal shows (kUnknown where it is not known).
  std::vector<Cell> committed_;
  std::vector<uint32_t> front_;
  bool dirty_ = true;
  bool force_ = true;

  // Cursor and pen as wanted and as the terminal has them (-1: unknown).
  int wantRow_ = 0;
  int wantCol_ = 0;
  bool wantVisible_ = true;
  int curRow_ = -1;
  int curCol_ = -1;
  int curVisible_ = -1;
  bool penKnown_ = false;
  Pen pen_;
  std::array<Pen, 256> pens_{};                     // PenFor of every attribute
  std::array<std::vector<std::string>, 6> params_;  // Param1's formatted values
  std::vector<int> tails_;  // per row of a frame: the column its blank end begins at
  std::vector<std::vector<std::string>> jumps_;  // cup per row and column, formatted on first use
  std::vector<uint8_t> pending_;                 // WriteChangedCells: cells still to write
  std::vector<int> rowLeft_;                     // and how many of them on each row
  int wantShape_ = -1;                           // 1 insert, 0 overwrite, -1 never set
  int curShape_ = -1;
  bool shapeUsed_ = false;
};

}  // namespace vesk
