// The terminal session on a pseudo-terminal: the bytes it writes go into libvterm, and what
// the emulator then shows must be the flushed cell buffer; its modes, input, suspend and
// resume. How pictures are encoded is tested on the encoder alone (screen_encoder_test.cpp).

#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/key_names.h"
#include "platform/linux_console.h"
#include "platform/terminal_terminfo.h"
#include "support/vterm_screen.h"
#include "unit/platform/picture_checks.h"

namespace vesk {
namespace {

using test::Colours;
using test::Glyph;
using test::Hex;
using test::RandomByte;
using test::ShowsCells;
using test::VtermScreen;

struct Pty {
  Pty(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&Master, &Slave, nullptr, nullptr, &ws) != 0) Master = Slave = -1;
  }
  ~Pty() {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  // What the program echoed or wrote to the terminal itself.
  std::string Drain() const {
    std::string out;
    char buf[512];
    struct pollfd p {
      Master, POLLIN, 0
    };
    while (poll(&p, 1, 50) > 0) {
      ssize_t n = read(Master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  int Master = -1;
  int Slave = -1;
};

// A console on a pseudo-terminal whose output goes into an emulator.
struct Rig {
  Rig(const std::string& term, int cols, int rows, const std::string& codeset = "UTF-8",
      Build build = Build::A, int longCommandMs = 1 << 30, int burstWriteMs = 1 << 30)
      : Tty(cols, rows), Vt(rows, cols) {
    TerminalOptions o;
    o.Variant = build;
    o.LongCommandMs = longCommandMs;
    o.BurstWriteMs = burstWriteMs;
    o.InFd = o.OutFd = Tty.Slave;
    o.Term = term;
    o.Codeset = codeset;
    o.HandleSignals = false;
    o.Writer = [this](std::string_view bytes) {
      Vt.Write(bytes);
      Bytes.append(bytes);
      ++Writes;
    };
    Con = std::make_unique<TerminalConsole>(o);
  }
  // Bytes of the next update alone.
  std::string Update() {
    size_t from = Bytes.size();
    Con->WritePending();
    return Bytes.substr(from);
  }
  Pty Tty;
  VtermScreen Vt;
  std::string Bytes;
  int Writes = 0;
  std::unique_ptr<TerminalConsole> Con;
};

struct TermCase {
  const char* Term;
  Colours Kind;
  bool CanHideCursor;
};

const TermCase kTerms[] = {
    {"xterm-256color", Colours::Sixteen, true},  // bce, am + xenl
    {"tmux-256color", Colours::Sixteen, true},   // no bce
    {"linux", Colours::Eight, true},             // bright as bold
    {"ansi", Colours::Eight, false},             // am without xenl: the last cell is special
    {"vt100", Colours::None, false},             // no colours at all
};

// Seeded random frames through the session, on the terminals' own descriptions: cursor
// moves, intermediate and forced flushes, and cells changed after the last flush (which must
// not show). After every update the emulator must show exactly the last flushed picture, and
// every update is one write.
void RunRandomFrames(const TermCase& tc, int cols, int rows, unsigned seed, int frames) {
  SCOPED_TRACE(std::string(tc.Term) + " " + std::to_string(cols) + "x" + std::to_string(rows));
  Rig rig(tc.Term, cols, rows);
  TerminalConsole& con = *rig.Con;
  int width = con.Width();
  int height = con.Height();
  std::mt19937 rng(seed);
  std::vector<Cell> flushed(static_cast<size_t>(con.CellCount()), kBlankCell);
  auto put = [&](int index, uint8_t b, uint8_t a) { con.Cells()[index] = MakeCell(a, b); };
  for (int frame = 0; frame < frames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    test::ChangePicture(
        rng, con.Cells(), width, height, [&](int col, int row) { con.PlaceCursor(col, row); },
        [&] { con.FlushScreen(false); });
    con.FlushScreen(rng() % 20 == 0);
    std::copy(con.Cells(), con.Cells() + con.CellCount(), flushed.begin());
    // Drawn after the flush: must not reach the terminal.
    if (rng() % 3 == 0)
      put(static_cast<int>(rng() % static_cast<unsigned>(con.CellCount())), 'Z', 0x4E);
    int writesBefore = rig.Writes;
    rig.Update();
    ASSERT_LE(rig.Writes - writesBefore, 1) << "one write per update";
    ASSERT_TRUE(ShowsCells(rig.Vt, flushed, width, height, tc.Kind));
  }
}

TEST(TerminalConsoleOutput, EmulatorShowsEveryFlushedFrame) {
  for (const TermCase& tc : kTerms) RunRandomFrames(tc, 40, 10, 20240601u, 300);
}

TEST(TerminalConsoleOutput, CursorFollowsPlaceCursor) {
  for (const TermCase& tc : kTerms) {
    SCOPED_TRACE(tc.Term);
    Rig rig(tc.Term, 40, 10);
    TerminalConsole& con = *rig.Con;
    std::mt19937 rng(3);
    for (int i = 0; i < 60; ++i) {
      int col = 1 + static_cast<int>(rng() % 40);
      int row = 1 + static_cast<int>(rng() % 10);
      con.Cells()[static_cast<size_t>(rng() % 400)] = MakeCell(0x1E, RandomByte(rng));
      con.FlushScreen(false);
      bool hide = rng() % 4 == 0;
      con.PlaceCursor(hide ? 41 : col, row);
      rig.Update();
      if (hide) {
        if (tc.CanHideCursor) {
          EXPECT_FALSE(rig.Vt.CursorVisible());
        }
        continue;
      }
      EXPECT_TRUE(rig.Vt.CursorVisible());
      EXPECT_EQ(rig.Vt.CursorRow(), row - 1);
      EXPECT_EQ(rig.Vt.CursorCol(), col - 1);
    }
  }
}

TEST(TerminalConsoleOutput, WritesOnlyWhatChanged) {
  Rig rig("xterm-256color", 80, 25);
  TerminalConsole& con = *rig.Con;
  con.FlushScreen(false);
  std::string full = rig.Update();
  EXPECT_FALSE(full.empty());

  con.FlushScreen(false);
  EXPECT_EQ(rig.Update(), "") << "an unchanged picture costs nothing";

  con.At(5, 10) = MakeCell(0x1E, 0xC1);  // one Cyrillic letter, yellow on blue
  con.FlushScreen(false);
  std::string one = rig.Update();
  EXPECT_NE(one.find(Glyph(0xC1)), std::string::npos);
  EXPECT_LT(one.size(), 40u) << "one cell must not repaint the screen";

  // Flushes without a wait cost nothing until the terminal is brought up to date.
  int writes = rig.Writes;
  for (int i = 1; i <= 50; ++i) {
    con.At(10, i) = MakeCell(0x07, 'a');
    con.FlushScreen(false);
  }
  EXPECT_EQ(rig.Writes, writes);
  rig.Update();
  EXPECT_EQ(rig.Writes, writes + 1);
  EXPECT_EQ(rig.Vt.RowText(9).substr(0, 50), std::string(50, 'a'));
}

TEST(TerminalConsoleOutput, ALongCommandShowsItsProgress) {
  // Here every command counts as long: each flush reaches the terminal at once.
  Rig rig("xterm-256color", 40, 10, "UTF-8", Build::A, 0);
  TerminalConsole& con = *rig.Con;
  for (int i = 1; i <= 3; ++i) {
    con.At(2, i) = MakeCell(0x07, 0x30 + i);
    con.FlushScreen(false);
    EXPECT_EQ(rig.Vt.CellAt(1, i - 1).Text, std::to_string(i)) << "without waiting for a key";
  }
}

TEST(TerminalConsoleOutput, CellsNeverSendControlBytes) {
  for (const char* codeset : {"UTF-8", "KOI8-R", "ANSI_X3.4-1968"}) {
    SCOPED_TRACE(codeset);
    Rig rig("xterm-256color", 40, 10, codeset);
    TerminalConsole& con = *rig.Con;
    rig.Update();
    for (int b = 0; b < 256; ++b) con.Cells()[b] = MakeCell(0x07, b);
    con.FlushScreen(false);
    std::string out = rig.Update();
    // Outside escape sequences no byte below 32 (nor 127) may appear, but
    // for the terminal's one-byte cursor moves (CR, line feed, backspace).
    for (size_t i = 0; i < out.size(); ++i) {
      auto c = static_cast<unsigned char>(out[i]);
      if (c == '\r' || c == '\n' || c == '\b') continue;
      if (c == 0x1b) {
        // skip CSI sequence: ESC [ params final
        ASSERT_LT(i + 1, out.size());
        if (out[i + 1] == '[') {
          i += 2;
          while (i < out.size() && (out[i] < 0x40 || out[i] > 0x7e)) ++i;
        } else {
          i += 2;  // ESC ( B and the like
        }
        continue;
      }
      ASSERT_TRUE(c >= 32 && c != 127) << "byte 0x" << Hex(c) << " at " << i;
    }
    if (std::string(codeset) == "KOI8-R") {
      // KOI8-R terminals get the text's bytes as they are.
      EXPECT_NE(out.find('\xC1'), std::string::npos);
      EXPECT_FALSE(con.Utf8());
    }
  }
}

// Bytes typed on the terminal, as the console hands them to the editor.
struct InputRig : Rig {
  explicit InputRig(Build build = Build::A) : Rig("xterm-256color", 40, 10, "UTF-8", build) {}
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(Tty.Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
};

TEST(TerminalConsoleInput, TerminalBytesBecomeRawKeyEvents) {
  setenv("VESKTEXT_ESCDELAY", "20", 1);
  InputRig rig;
  TerminalConsole& con = *rig.Con;
  EXPECT_FALSE(con.KeyPressed());
  EXPECT_FALSE(con.WaitForKey(30));

  rig.Type("a");
  EXPECT_TRUE(con.WaitForKey(2000));
  EXPECT_EQ(con.ReadRawKey(), CharacterEvent('a'));

  // A key of the terminal's description, and typed UTF-8 Cyrillic as KOI8-R.
  rig.Type("\x1bOP");
  EXPECT_EQ(con.ReadRawKey(), 0x0200FF01u);
  rig.Type("Ж");
  EXPECT_EQ(con.ReadRawKey(), CharacterEvent(0xF6));

  // Keys typed ahead are all there without waiting.
  rig.Type("xy");
  EXPECT_EQ(con.ReadRawKey(), CharacterEvent('x'));
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_EQ(con.ReadRawKey(), CharacterEvent('y'));

  // Esc alone arrives once the wait for a following key runs out.
  rig.Type("\x1b");
  EXPECT_EQ(con.ReadRawKey(), 0x0000011Bu);
  unsetenv("VESKTEXT_ESCDELAY");
}

TEST(TerminalConsoleInput, KeysTypedAheadAreServedBeforeTheTerminalIsWritten) {
  struct Case {
    const char* Name;
    int BurstWriteMs;
    bool WritesDuringBurst;
  };
  const Case cases[] = {{"drained first", 1 << 30, false}, {"written along the way", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig("xterm-256color", 40, 10, "UTF-8", Build::A, 1 << 30, c.BurstWriteMs);
    TerminalConsole& con = *rig.Con;
    rig.Update();
    const std::string typed = "abcdefgh";
    ASSERT_EQ(write(rig.Tty.Master, typed.data(), typed.size()),
              static_cast<ssize_t>(typed.size()));
    ASSERT_TRUE(con.WaitForKey(2000));
    int writes = rig.Writes;
    for (size_t i = 0; i < typed.size(); ++i) {
      EXPECT_EQ(con.ReadRawKey(), CharacterEvent(static_cast<uint8_t>(typed[i])));
      con.At(1, static_cast<int>(i) + 1) = MakeCell(0x07, typed[i]);
      con.FlushScreen(false);
    }
    EXPECT_EQ(rig.Writes > writes, c.WritesDuringBurst);
    // Once nothing waits, the last picture is shown.
    EXPECT_FALSE(con.KeyPressed());
    EXPECT_EQ(rig.Vt.RowText(0).substr(0, typed.size()), typed);
  }
}

TEST(TerminalConsoleInput, ControlKeysArriveAsKeysInBothBuilds) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(build == Build::A ? "build A" : "build B");
    InputRig rig(build);
    // Ctrl+C, Ctrl+Q, Ctrl+S, Ctrl+Z, Ctrl+\ and Enter (CR, not turned into LF).
    rig.Type("\x03\x11\x13\x1a\x1c\r");
    for (const char* name : {"Ctrl+C", "Ctrl+Q", "Ctrl+S", "Ctrl+Z", "Ctrl+\\", "Enter"}) {
      SCOPED_TRACE(name);
      std::vector<uint32_t> burst = RawBurstForName(build, name);
      ASSERT_FALSE(burst.empty());
      for (uint32_t event : burst) EXPECT_EQ(rig.Con->ReadRawKey(), event);
    }
  }
}

TEST(TerminalConsoleInput, AGoneTerminalEndsReadingForGood) {
  InputRig rig;
  rig.Type("qr");
  EXPECT_EQ(rig.Con->ReadRawKey(), CharacterEvent('q'));
  close(rig.Tty.Master);
  rig.Tty.Master = -1;
  // What was read before still counts; then the end, again and again.
  EXPECT_EQ(rig.Con->ReadRawKey(), CharacterEvent('r'));
  for (int i = 0; i < 3; ++i) {
    try {
      rig.Con->ReadRawKey();
      ADD_FAILURE() << "read a key from a closed terminal";
    } catch (const ConsoleClosed& e) {
      EXPECT_EQ(e.Signal, 0);
    }
  }
  EXPECT_TRUE(rig.Con->KeyPressed()) << "reported, so that the reader comes and ends";
  EXPECT_THROW(rig.Con->WaitForKey(10), ConsoleClosed);
}

TEST(TerminalConsoleInput, ReadLineTakesALineAndGivesRawModeBack) {
  InputRig rig;
  TerminalConsole& con = *rig.Con;
  rig.Type("12 Жук\r");
  EXPECT_EQ(con.ReadLine(), "12 \xF6\xD5\xCB");
  struct termios modes {};
  tcgetattr(rig.Tty.Slave, &modes);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
  rig.Type("z");
  EXPECT_EQ(con.ReadRawKey(), CharacterEvent('z'));
}

TEST(LinuxConsole, ShiftStateBitsAsTheKeyboardLayerWantsThem) {
  // The console's byte has one bit per key group: Shift, AltGr, Ctrl, Alt,
  // then left/right Shift and Ctrl, which some keymaps use instead.
  struct Case {
    unsigned char State;
    int Want;
  };
  const Case cases[] = {{0x00, 0}, {0x01, 1},  {0x02, 2},     {0x04, 4},    {0x08, 8},
                        {0x10, 1}, {0x20, 1},  {0x40, 4},     {0x80, 4},    {0x0C, 0x0C},
                        {0x09, 9}, {0xFF, 15}, {0x50, 1 | 4}, {0x28, 1 | 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.State));
    EXPECT_EQ(linux_console::FoldShiftState(c.State), c.Want);
  }
  Pty tty(80, 25);
  EXPECT_FALSE(linux_console::IsVirtualConsole(tty.Slave)) << "a pseudo-terminal is no VT";
  EXPECT_EQ(linux_console::ShiftState(tty.Slave), -1);
}

TEST(TerminalConsoleModes, RawModeAndExactRestore) {
  Pty tty(80, 25);
  struct termios before {};
  ASSERT_EQ(tcgetattr(tty.Slave, &before), 0);
  {
    TerminalOptions o;
    o.InFd = o.OutFd = tty.Slave;
    o.Term = "xterm-256color";
    o.HandleSignals = false;
    TerminalConsole con(o);
    struct termios raw {};
    ASSERT_EQ(tcgetattr(tty.Slave, &raw), 0);
    // Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+S, Ctrl+Q and Enter reach the editor as bytes.
    EXPECT_EQ(raw.c_lflag & (ISIG | ICANON | ECHO | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    con.Close();
    con.Close();  // twice is harmless
  }
  struct termios after {};
  ASSERT_EQ(tcgetattr(tty.Slave, &after), 0);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(0, std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc));

  // The terminal itself was left in its own screen with the cursor shown.
  VtermScreen vt(25, 80);
  vt.Write(tty.Drain());
  EXPECT_FALSE(vt.AltScreen());
  EXPECT_TRUE(vt.CursorVisible());
  EXPECT_FALSE(vt.CursorKeysApplication());
}

// Which terminals are asked for xterm's modes, by their real descriptions: the xterm
// dialect (bracketed paste without BE, the key reports) and, of those, the ones whose Alt
// may set the eighth bit (xterm's meta modes). Requests a terminal does not know are
// ignored by it; the Linux console and plain VT terminals get none.
TEST(TerminalConsoleModes, DialectsByTheirDescriptions) {
  struct Case {
    const char* Term;
    bool Xterm, MetaModes;
  };
  const Case cases[] = {
      {"xterm-256color", true, true},
      {"xterm", true, true},
      {"mlterm", true, true},
      {"alacritty", true, true},
      {"rxvt-unicode-256color", true, false},
      {"st-256color", true, false},
      {"screen", true, false},
      {"tmux-256color", true, false},
      {"konsole", true, false},
      {"linux", false, false},
      {"vt100", false, false},
      {"vt220", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term);
    const TerminalDialect d = Terminfo(c.Term, -1).Dialect();
    EXPECT_EQ(d.Xterm, c.Xterm);
    EXPECT_EQ(d.MetaModes, c.MetaModes);
  }
}

TEST(TerminalConsoleModes, RefusesWhatItCannotUse) {
  struct Case {
    const char* Name;
    int Cols, Rows;
    const char* Term;
    bool UsePipe;
    const char* Message;
  };
  const Case cases[] = {
      {"too narrow", 19, 25, "xterm-256color", false, "too small"},
      {"too low", 80, 3, "xterm-256color", false, "too small"},
      {"unknown terminal", 80, 25, "no-such-terminal-xyz", false, "no-such-terminal-xyz"},
      {"no cursor addressing", 80, 25, "dumb", false, "cannot place its cursor"},
      {"not a terminal", 80, 25, "xterm-256color", true, "not a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Pty tty(c.Cols, c.Rows);
    int fds[2] = {-1, -1};
    ASSERT_EQ(pipe(fds), 0);
    TerminalOptions o;
    o.InFd = c.UsePipe ? fds[0] : tty.Slave;
    o.OutFd = tty.Slave;
    o.Term = c.Term;
    o.HandleSignals = false;
    struct termios before {};
    tcgetattr(tty.Slave, &before);
    try {
      TerminalConsole con(o);
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    struct termios after {};
    tcgetattr(tty.Slave, &after);
    EXPECT_EQ(before.c_lflag, after.c_lflag) << "modes untouched";
    close(fds[0]);
    close(fds[1]);
  }
}

TEST(TerminalConsoleModes, WiderTerminalUsesTheFirst132Columns) {
  Rig rig("xterm-256color", 200, 30);
  EXPECT_EQ(rig.Con->Width(), 132);
  EXPECT_EQ(rig.Con->Height(), 30);
  for (int c = 1; c <= 132; ++c) rig.Con->At(30, c) = MakeCell(0x70, 0xC1);
  rig.Con->FlushScreen(false);
  rig.Update();
  EXPECT_EQ(rig.Vt.CellAt(29, 131).Text, Glyph(0xC1));
  EXPECT_EQ(rig.Vt.CellAt(29, 132).Text, " ");
}

TEST(TerminalConsoleModes, SuspendHandsBackTheTerminalAndResumeRepaints) {
  Rig rig("xterm-256color", 40, 10);
  TerminalConsole& con = *rig.Con;
  con.At(2, 3) = MakeCell(0x1E, 0x41);
  con.FlushScreen(false);
  con.PlaceCursor(5, 5);
  rig.Update();
  con.Suspend();
  EXPECT_FALSE(rig.Vt.AltScreen());
  EXPECT_TRUE(rig.Vt.CursorVisible());
  EXPECT_FALSE(rig.Vt.CursorKeysApplication());
  struct termios modes {};
  tcgetattr(rig.Tty.Slave, &modes);
  EXPECT_NE(modes.c_lflag & ICANON, 0u) << "the child gets the original modes";

  // A child drew on the alternate screen meanwhile.
  rig.Vt.Write("\x1b[?1049h\x1b[31mchild\x1b[?1049l");
  con.Resume();
  EXPECT_TRUE(rig.Vt.AltScreen());
  EXPECT_TRUE(ShowsCells(rig.Vt, std::vector<Cell>(con.Cells(), con.Cells() + con.CellCount()), 40,
                         10, Colours::Sixteen));
  EXPECT_EQ(rig.Vt.CursorRow(), 4);
}

// Mouse reports are asked for only of the xterm dialect, in the SGR form, and given back on
// every way out; none of the modes that take Shift+mouse from the terminal's own selection or
// send every move (1001, 1003) or the other report forms (1005, 1015) is ever asked for.
TEST(TerminalConsoleModes, MouseReportsOnlyWhereTheTerminalHasThemAndOffOnLeaving) {
  const std::string on = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
  const std::string off = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
  for (const char* term : {"linux", "vt100"}) {
    SCOPED_TRACE(term);
    Rig rig(term, 80, 25);
    EXPECT_FALSE(rig.Con->SetMouseReports(true));
    rig.Con->Close();
    EXPECT_EQ(rig.Bytes.find("\x1b[?100"), std::string::npos);
  }
  Rig rig("xterm-256color", 80, 25);
  TerminalConsole& con = *rig.Con;
  EXPECT_EQ(rig.Bytes.find(on), std::string::npos) << "not before it is wanted";
  ASSERT_TRUE(con.SetMouseReports(true));
  EXPECT_NE(rig.Bytes.find(on), std::string::npos);
  for (const char* never : {"1001", "1003", "1005", "1015"})
    EXPECT_EQ(rig.Bytes.find(never), std::string::npos) << never;
  // A child program gets the terminal without them and the editor takes them again.
  size_t from = rig.Bytes.size();
  con.Suspend();
  EXPECT_NE(rig.Bytes.find(off, from), std::string::npos);
  from = rig.Bytes.size();
  con.Resume();
  EXPECT_NE(rig.Bytes.find(on, from), std::string::npos);
  from = rig.Bytes.size();
  con.Close();
  EXPECT_NE(rig.Bytes.find(off, from), std::string::npos);
}

TEST(TerminalConsoleModes, CursorShapeShowsInsertAndOverwrite) {
  Rig rig("xterm-256color", 40, 10);
  rig.Con->SetCursorShape(false);
  rig.Update();
  int overwrite = rig.Vt.CursorShape();
  rig.Con->SetCursorShape(true);
  rig.Update();
  int insert = rig.Vt.CursorShape();
  EXPECT_NE(overwrite, insert);
  // Setting the same shape again sends nothing.
  rig.Con->SetCursorShape(true);
  EXPECT_EQ(rig.Update(), "");
}

TEST(TerminalConsoleText, WriteLineStaysUntilCellsChange) {
  Rig rig("xterm-256color", 40, 10);
  TerminalConsole& con = *rig.Con;
  con.PlaceCursor(1, 1);
  con.FlushScreen(false);
  rig.Update();
  con.WriteLine("first \xC1\xC2");  // KOI8-R text
  con.WriteLine("second");
  EXPECT_EQ(rig.Vt.RowText(0).rfind("first " + Glyph(0xC1) + Glyph(0xC2) + "  ", 0), 0u);
  EXPECT_EQ(rig.Vt.RowText(1).rfind("second  ", 0), 0u);
  // A flush of unchanged cells leaves the text; a forced one repaints.
  con.FlushScreen(false);
  rig.Update();
  EXPECT_EQ(rig.Vt.RowText(1).substr(0, 6), "second");
  con.FlushScreen(true);
  rig.Update();
  EXPECT_TRUE(ShowsCells(rig.Vt, std::vector<Cell>(con.Cells(), con.Cells() + con.CellCount()), 40,
                         10, Colours::Sixteen));
}

TEST(TerminalConsoleText, WriteLinesThatScrollLeaveACorrectScreenBehind) {
  Rig rig("tmux-256color", 30, 6);
  TerminalConsole& con = *rig.Con;
  for (int c = 1; c <= 30; ++c) con.At(3, c) = MakeCell(0x2F, 0x41);
  con.FlushScreen(false);
  con.PlaceCursor(1, 1);
  rig.Update();
  for (int i = 0; i < 9; ++i) con.WriteLine("line " + std::to_string(i));
  con.At(1, 1) = MakeCell(0x07, 0x58);
  con.FlushScreen(false);
  rig.Update();
  EXPECT_TRUE(ShowsCells(rig.Vt, std::vector<Cell>(con.Cells(), con.Cells() + con.CellCount()), 30,
                         6, Colours::Sixteen));
}

}  // namespace
}  // namespace vesk
