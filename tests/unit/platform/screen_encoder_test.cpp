// The screen encoder alone, without a terminal: pictures go in, the bytes it makes go into
// libvterm, and the emulator must show the picture. Capabilities are written out here
// (xterm's, and variants of it) or read from the machine's terminfo entries.

#include "platform/screen_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/scroll_detect.h"
#include "platform/terminal_terminfo.h"
#include "support/vterm_screen.h"
#include "unit/platform/picture_checks.h"

namespace vesk {
namespace {

using test::Colours;
using test::Glyph;
using test::ShowsCells;
using test::VtermScreen;

// The parameterised capabilities as xterm's description spells them (ECMA-48).
void FormatLikeXterm(std::string& out, ParamCap which, int a, int b) {
  auto n = [](int v) { return std::to_string(v); };
  auto colour = [&](const char* base, const char* bright, const char* extended, int c) {
    out += "\x1b[" + (c < 8 ? base + n(c) : c < 16 ? bright + n(c - 8) : extended + n(c)) + "m";
  };
  static const int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  switch (which) {
    case ParamCap::Rep:  // the character, then how many more
      out += static_cast<char>(a);
      out += "\x1b[" + n(b - 1) + "b";
      return;
    case ParamCap::Setaf:
      return colour("3", "9", "38;5;", a);
    case ParamCap::Setab:
      return colour("4", "10", "48;5;", a);
    case ParamCap::Setf:  // PC colour order, for the variant that has only these
      return colour("3", "9", "38;5;", kAnsiOfPc[a & 7] + (a & 8));
    case ParamCap::Setb:
      return colour("4", "10", "48;5;", kAnsiOfPc[a & 7] + (a & 8));
    default:
      break;
  }
  // The others: CSI, their values (rows and columns 1-based), a final byte.
  struct Form {
    ParamCap Which;
    char Final;
    int Values;
    bool Position;
  };
  static const Form kForms[] = {{ParamCap::Cup, 'H', 2, true},   {ParamCap::Hpa, 'G', 1, true},
                                {ParamCap::Vpa, 'd', 1, true},   {ParamCap::Csr, 'r', 2, true},
                                {ParamCap::Cuf, 'C', 1, false},  {ParamCap::Cub, 'D', 1, false},
                                {ParamCap::Cud, 'B', 1, false},  {ParamCap::Cuu, 'A', 1, false},
                                {ParamCap::Indn, 'S', 1, false}, {ParamCap::Rin, 'T', 1, false},
                                {ParamCap::Ich, '@', 1, false}};
  for (const Form& f : kForms) {
    if (f.Which != which) continue;
    const int base = f.Position ? 1 : 0;
    out += "\x1b[" + n(a + base) + (f.Values == 2 ? ";" + n(b + base) : "") + f.Final;
  }
}

void Give(TerminalCaps& c, std::initializer_list<ParamCap> caps, bool has = true) {
  for (ParamCap p : caps) c.Has[static_cast<size_t>(p)] = has;
}

// xterm-256color, written out.
TerminalCaps XtermCaps() {
  TerminalCaps c;
  c.Sgr0 = "\x1b(B\x1b[m";
  c.Bold = "\x1b[1m";
  c.Blink = "\x1b[5m";
  c.Rev = "\x1b[7m";
  c.Clear = "\x1b[H\x1b[2J";
  c.El = "\x1b[K";
  c.Cr = "\r";
  c.Cud1 = "\n";
  c.Cuu1 = "\x1b[A";
  c.Cub1 = "\b";
  c.Ind = "\n";
  c.Ri = "\x1bM";
  c.Smir = "\x1b[4h";
  c.Rmir = "\x1b[4l";
  c.Smacs = "\x1b(0";
  c.Rmacs = "\x1b(B";
  c.Acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.Colors = 256;
  c.Am = c.Xenl = c.Bce = true;
  Give(c, {ParamCap::Cup, ParamCap::Hpa, ParamCap::Vpa, ParamCap::Cuf, ParamCap::Cub, ParamCap::Cud,
           ParamCap::Cuu, ParamCap::Csr, ParamCap::Indn, ParamCap::Rin, ParamCap::Rep,
           ParamCap::Ich, ParamCap::Setaf, ParamCap::Setab});
  c.Format = FormatLikeXterm;
  return c;
}

// Variants of it that take the encoder's other ways.
struct Variant {
  const char* Name;
  Colours Kind;
  std::function<void(TerminalCaps&)> Change;
};

const Variant kVariants[] = {
    {"xterm", Colours::Sixteen, [](TerminalCaps&) {}},
    {"no bce, no repeat, no line drawing", Colours::Sixteen,
     [](TerminalCaps& c) {
       c.Bce = false;
       Give(c, {ParamCap::Rep}, false);
       c.Smacs = c.Rmacs = c.Acsc = "";
     }},
    {"eight colours: bright is bold", Colours::Eight, [](TerminalCaps& c) { c.Colors = 8; }},
    {"am without xenl (the last cell is inserted), no ri", Colours::Sixteen,
     [](TerminalCaps& c) {
       c.Xenl = false;
       c.Ri = "";
     }},
    {"am without xenl, insert mode alone", Colours::Sixteen,
     [](TerminalCaps& c) {
       c.Xenl = false;
       Give(c, {ParamCap::Ich, ParamCap::Rin}, false);
     }},
    {"no colours", Colours::None,
     [](TerminalCaps& c) {
       c.Colors = 0;
       Give(c, {ParamCap::Setaf, ParamCap::Setab}, false);
     }},
    {"colours in PC order", Colours::Sixteen,
     [](TerminalCaps& c) {
       c.Colors = 16;
       Give(c, {ParamCap::Setaf, ParamCap::Setab}, false);
       Give(c, {ParamCap::Setf, ParamCap::Setb});
     }},
    {"cursor addressing alone", Colours::Sixteen,
     [](TerminalCaps& c) {
       c.Clear = c.El = c.Cr = c.Cud1 = c.Cuu1 = c.Cub1 = c.Ind = c.Ri = "";
       c.Smir = c.Rmir = c.Smacs = c.Rmacs = c.Acsc = "";
       Give(c,
            {ParamCap::Hpa, ParamCap::Vpa, ParamCap::Cuf, ParamCap::Cub, ParamCap::Cud,
             ParamCap::Cuu, ParamCap::Csr, ParamCap::Indn, ParamCap::Rin, ParamCap::Rep,
             ParamCap::Ich},
            false);
     }},
};

TerminalCaps CapsOf(const Variant& v) {
  TerminalCaps c = XtermCaps();
  v.Change(c);
  return c;
}

// An encoder and the emulator it writes to: a terminal of cols x rows showing pictures of
// width x height cells. The emulator reads UTF-8 (its 8-bit mode can hang on C1 bytes).
struct Screen {
  Screen(TerminalCaps caps, int cols, int rows, int width = 0, int height = 0)
      : Enc(std::move(caps)), Vt(rows, cols) {
    Enc.SetTerminalSize(cols, rows);
    Resize(width > 0 ? width : cols, height > 0 ? height : rows);
  }
  // A picture of another size, the terminal's contents forgotten; what fits is kept.
  void Resize(int width, int height) {
    std::vector<Cell> picture(static_cast<size_t>(width * height), kBlankCell);
    for (int r = 0; r < std::min(height, Height); ++r)
      std::copy_n(Picture.begin() + r * Width, std::min(width, Width), picture.begin() + r * width);
    Picture = std::move(picture);
    Width = width;
    Height = height;
    Enc.SetPictureSize(width, height);
  }
  std::string Draw(bool repaint = false) {
    std::string out;
    Enc.Draw(out, Picture.data(), repaint);
    Vt.Write(out);
    return out;
  }
  std::string MoveCursor(int row, int col) {
    std::string out;
    Enc.MoveCursor(out, row, col);
    Vt.Write(out);
    return out;
  }
  Cell& At(int row, int col) { return Picture[static_cast<size_t>(row * Width + col)]; }
  // The emulator shows the part of the picture the terminal has room for.
  testing::AssertionResult Shows(Colours kind) const {
    return ShowsCells(Vt, Picture.data(), Width, std::min(Width, Vt.Cols()),
                      std::min(Height, Vt.Rows()), kind);
  }

  ScreenEncoder Enc;
  VtermScreen Vt;
  std::vector<Cell> Picture;
  int Width = 0;
  int Height = 0;
};

// Seeded random frames (see ChangePicture), drawn one after another, now and then a
// repaint, an intermediate picture, a terminal that someone else wrote to, or a picture of
// another size. After every frame the emulator must show the picture and the cursor where
// it was placed.
void RunRandomFrames(const TerminalCaps& caps, Colours kind, int cols, int rows, int width,
                     int height, unsigned seed, int frames) {
  SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows) + " terminal, " +
               std::to_string(width) + "x" + std::to_string(height) + " picture");
  Screen s(caps, cols, rows, width, height);
  std::mt19937 rng(seed);
  int cursorRow = -1;  // -1: hidden
  int cursorCol = 0;
  bool repaint = true;
  for (int frame = 0; frame < frames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    test::ChangePicture(
        rng, s.Picture.data(), s.Width, s.Height,
        [&](int col, int row) {
          cursorRow = row - 1;
          cursorCol = col - 1;
        },
        [&] { s.Draw(); });
    switch (rng() % 30) {
      case 0:  // an echo moved the cursor and left a pen
        s.Enc.ForgetCursor();
        s.Vt.Write("\x1b[1;5;7;31;46m\x1b[3;7H");
        break;
      case 1:  // another program drew on the terminal
        s.Enc.Forget();
        s.Vt.Write("\x1b[1;44m\x1b[2;3Hnot the picture\x1b[H");
        break;
      case 2: {  // the editor takes another size; the session repaints then
        const int w = std::clamp(cols - 12 + static_cast<int>(rng() % 24), 20, kMaxScreenWidth);
        const int h = std::max(4, rows - 3 + static_cast<int>(rng() % 6));
        s.Resize(w, h);
        s.Enc.Forget();
        repaint = true;
        cursorRow = -1;
        break;
      }
      default:
        break;
    }
    s.Draw(repaint || rng() % 20 == 0);
    repaint = false;
    if (cursorRow >= 0 && cursorRow < std::min(rows, s.Height) &&
        cursorCol < std::min(cols, s.Width)) {
      s.MoveCursor(cursorRow, cursorCol);
      ASSERT_EQ(s.Vt.CursorRow(), cursorRow);
      ASSERT_EQ(s.Vt.CursorCol(), cursorCol);
    }
    ASSERT_TRUE(s.Shows(kind));
  }
}

TEST(ScreenEncoderFrames, EmulatorShowsEveryFrameOnEveryVariant) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.Name);
    RunRandomFrames(CapsOf(v), v.Kind, 40, 10, 40, 10, 20240601u, 300);
  }
}

TEST(ScreenEncoderFrames, EmulatorShowsFramesOnOtherSizes) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.Name);
    RunRandomFrames(CapsOf(v), v.Kind, 80, 25, 80, 25, 7u, 80);
    // Wider than the editor's rows: drawn in the first 132 columns.
    RunRandomFrames(CapsOf(v), v.Kind, 150, 12, 132, 12, 9u, 60);
    // Smaller than the least the editor lays out: its top left part.
    RunRandomFrames(CapsOf(v), v.Kind, 15, 3, 20, 4, 11u, 100);
  }
}

// The machine's own descriptions of the terminals the session is tested on.
TEST(ScreenEncoderFrames, EmulatorShowsEveryFrameOnTerminfoDescriptions) {
  struct Case {
    const char* Term;
    Colours Kind;
  };
  const Case cases[] = {{"xterm-256color", Colours::Sixteen},
                        {"tmux-256color", Colours::Sixteen},
                        {"linux", Colours::Eight},
                        {"ansi", Colours::Eight},
                        {"vt100", Colours::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term);
    Terminfo entry(c.Term, -1);
    const TerminalCaps caps = entry.EncoderCaps(TerminalCharset::Utf8);
    RunRandomFrames(caps, c.Kind, 40, 10, 40, 10, 5u, 200);
    RunRandomFrames(caps, c.Kind, 80, 25, 80, 25, 8u, 60);
  }
}

// The description written out above is xterm's: the same strings, flags and formatting.
TEST(ScreenEncoderCaps, TheWrittenOutDescriptionIsXterms) {
  Terminfo entry("xterm-256color", -1);
  const TerminalCaps want = entry.EncoderCaps(TerminalCharset::Utf8);
  const TerminalCaps got = XtermCaps();
  for (auto field :
       {&TerminalCaps::Sgr0, &TerminalCaps::Bold, &TerminalCaps::Blink, &TerminalCaps::Rev,
        &TerminalCaps::Clear, &TerminalCaps::El, &TerminalCaps::Cr, &TerminalCaps::Cud1,
        &TerminalCaps::Cuu1, &TerminalCaps::Cub1, &TerminalCaps::Ind, &TerminalCaps::Ri,
        &TerminalCaps::Ich1, &TerminalCaps::Smir, &TerminalCaps::Rmir, &TerminalCaps::Smacs,
        &TerminalCaps::Rmacs, &TerminalCaps::Acsc})
    EXPECT_EQ(got.*field, want.*field);
  EXPECT_EQ(got.Colors, want.Colors);
  EXPECT_EQ(got.Am, want.Am);
  EXPECT_EQ(got.Xenl, want.Xenl);
  EXPECT_EQ(got.Bce, want.Bce);
  for (size_t i = 0; i < kParamCapCount; ++i) {
    const auto which = static_cast<ParamCap>(i);
    SCOPED_TRACE("capability " + std::to_string(i));
    ASSERT_EQ(got.Can(which), want.Can(which));
    if (!got.Can(which)) continue;
    for (int a : {1, 5, 7, 8, 15, 16, 100}) {
      for (int b : {0, 1, 39}) {
        if (which == ParamCap::Rep && b == 0) continue;
        const int value = which == ParamCap::Rep ? 'x' + a % 3 : a;
        std::string mine, theirs;
        got.Format(mine, which, value, b);
        want.Format(theirs, which, value, b);
        EXPECT_EQ(mine, theirs) << a << ", " << b;
      }
    }
  }
}

// A description whose line drawing fails under UTF-8 (tmux's says so, U8) gets none.
TEST(ScreenEncoderCaps, LineDrawingOnlyWhereTheDescriptionAllowsIt) {
  EXPECT_FALSE(Terminfo("xterm-256color", -1).EncoderCaps(TerminalCharset::Utf8).Smacs.empty());
  EXPECT_TRUE(Terminfo("tmux-256color", -1).EncoderCaps(TerminalCharset::Utf8).Smacs.empty());
}

TEST(ScreenEncoderGlyphs, NeverAControlByteInAnyCharacterSet) {
  for (TerminalCharset charset :
       {TerminalCharset::Utf8, TerminalCharset::Koi8, TerminalCharset::Ascii}) {
    SCOPED_TRACE(static_cast<int>(charset));
    TerminalCaps caps = XtermCaps();
    caps.Charset = charset;
    ScreenEncoder enc(caps);
    for (int b = 0; b < 256; ++b) {
      const std::string& g = enc.Glyph(static_cast<uint8_t>(b));
      ASSERT_FALSE(g.empty()) << b;
      for (char ch : g) {
        const auto c = static_cast<unsigned char>(ch);
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "cell byte " << b;
      }
      if (charset == TerminalCharset::Utf8) {
        EXPECT_EQ(g, Glyph(static_cast<uint8_t>(b)));
      } else {
        EXPECT_EQ(g.size(), 1u);
      }
      // A KOI8-R terminal gets the text's letters as they are.
      if (charset == TerminalCharset::Koi8 && b >= 0xC0) {
        EXPECT_EQ(g, std::string(1, static_cast<char>(b)));
      }
      if (charset == TerminalCharset::Ascii) {
        EXPECT_LT(static_cast<unsigned char>(g[0]), 0x7F);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Targeted cases

// Characters KOI8-R lacks go out as UTF-8; a wide one is written once for
// its two columns, and whatever changes in either column rewrites it whole.
// Hidden characters show their placeholders; a KOI8-R terminal gets "?".
TEST(ScreenEncoderOutput, WideAndOtherCharactersOfAUtf8Terminal) {
  Screen s(XtermCaps(), 20, 3);
  s.Draw(true);
  auto put = [&](int col, std::u32string_view text) {
    LineString cells;
    AppendCellsOfText(text, cells);
    for (int i = 1; i <= cells.Length(); ++i) s.At(1, col + i - 1) = MakeCell(0x07, cells[i]);
  };
  put(2, U"a日本é\u200Bz");
  s.Draw();
  EXPECT_EQ(s.Vt.CellAt(1, 3).Text, "日");
  EXPECT_EQ(s.Vt.CellAt(1, 3).Width, 2);
  EXPECT_EQ(s.Vt.CellAt(1, 5).Text, "本");
  EXPECT_EQ(s.Vt.CellAt(1, 7).Text, "é");
  EXPECT_EQ(s.Vt.CellAt(1, 8).Text, "·") << "the zero-width space's placeholder";
  EXPECT_EQ(s.Vt.CellAt(1, 9).Text, "z");
  // Only the second column changes: the character is written again, whole.
  s.At(1, 4) = MakeCell(0x07, 'x');
  s.At(1, 3) = MakeCell(0x07, 'y');
  s.Draw();
  EXPECT_EQ(s.Vt.CellAt(1, 3).Text + s.Vt.CellAt(1, 4).Text + s.Vt.CellAt(1, 5).Text, "yx本");
  put(3, U"日");
  s.Draw();
  EXPECT_EQ(s.Vt.CellAt(1, 3).Text, "日");
  EXPECT_EQ(s.Vt.CellAt(1, 5).Text, "本");
  EXPECT_EQ(s.Draw(), "") << "nothing more to write";

  TerminalCaps koi8 = XtermCaps();
  koi8.Charset = TerminalCharset::Koi8;
  ScreenEncoder enc(koi8);
  enc.SetPictureSize(4, 1);
  enc.SetTerminalSize(4, 1);
  LineString cells;
  AppendCellsOfText(U"日€я", cells);
  std::vector<Cell> picture;
  for (int i = 1; i <= cells.Length(); ++i) picture.push_back(MakeCell(0x07, cells[i]));
  std::string out;
  enc.Draw(out, picture.data(), true);
  EXPECT_NE(out.find("???\xD1"), std::string::npos) << out;
}

TEST(ScreenEncoderOutput, AnUnchangedPictureCostsNothing) {
  Screen s(XtermCaps(), 40, 10);
  EXPECT_FALSE(s.Draw(true).empty());
  EXPECT_EQ(s.Draw(), "");
  // A blank in another pen of the same background looks the same.
  s.At(3, 3) = MakeCell(0x0F, 0x20);
  EXPECT_EQ(s.Draw(), "");
}

// The emulator erases in the current background as if every terminal did (bce): that a
// terminal without it gets its blanks written is seen in the bytes.
TEST(ScreenEncoderOutput, ErasingMakesBlanksOnlyWhereTheTerminalErasesInTheirColour) {
  // With bce the clear leaves the editor's blanks, and a blank row end is erased.
  Screen bce(XtermCaps(), 20, 2);
  EXPECT_EQ(bce.Draw(true), "\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J");
  for (int c = 10; c < 20; ++c) bce.At(1, c) = MakeCell(0x07, 0x41);
  bce.Draw();
  for (int c = 10; c < 20; ++c) bce.At(1, c) = kBlankCell;
  EXPECT_EQ(bce.Draw(), "\x1b[2;11H\x1b[K");
  // Without, the clear is made in the default colours and the blanks are written.
  TerminalCaps caps = XtermCaps();
  caps.Bce = false;
  Screen plain(caps, 20, 2);
  EXPECT_EQ(plain.Draw(true),
            "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[37m\x1b[40m \x1b[19b\x1b[2;1H \x1b[19b");
  for (int c = 10; c < 20; ++c) plain.At(1, c) = MakeCell(0x07, 0x41);
  plain.Draw();
  for (int c = 10; c < 20; ++c) plain.At(1, c) = kBlankCell;
  EXPECT_EQ(plain.Draw(), "\x1b[2;11H \x1b[9b");
}

TEST(ScreenEncoderOutput, ThePenCarriesOverFromFrameToFrame) {
  Screen s(XtermCaps(), 40, 10);
  s.Draw(true);
  // Two rows down and over three blanks (in the blank's pen, which the cleared screen has),
  // then the colours.
  s.At(2, 3) = MakeCell(0x1E, 0x41);  // yellow on blue
  EXPECT_EQ(s.Draw(), "\n\n   \x1b[93m\x1b[44mA");
  // Right where the cursor stands, in the same pen: the character alone.
  s.At(2, 4) = MakeCell(0x1E, 0x42);
  EXPECT_EQ(s.Draw(), "B");
  // Elsewhere: a move, and still no change of pen.
  s.At(5, 0) = MakeCell(0x1E, 0x43);
  EXPECT_EQ(s.Draw(), "\n\n\n\rC");
  // Once something else wrote to the terminal, the pen is set from nothing.
  s.Enc.ForgetCursor();
  s.Vt.Write("\x1b[1;31m");
  s.At(6, 0) = MakeCell(0x1E, 0x44);
  EXPECT_EQ(s.Draw(), "\x1b[7;1H\x1b(B\x1b[m\x1b[93m\x1b[44mD");
  EXPECT_TRUE(s.Shows(Colours::Sixteen));
}

TEST(ScreenEncoderOutput, AttributesGoOffAllTogether) {
  TerminalCaps caps = XtermCaps();
  caps.Colors = 8;  // bright shown as bold
  Screen s(caps, 40, 10);
  s.Draw(true);
  s.At(0, 0) = MakeCell(0x0F, 0x41);  // bright white: bold
  EXPECT_EQ(s.Draw(), "\x1b[1mA");
  EXPECT_TRUE(s.Vt.CellAt(0, 0).Bold);
  // Plain white: bold goes off with everything else, and the colours come back.
  s.At(0, 1) = MakeCell(0x07, 0x42);
  EXPECT_EQ(s.Draw(), "\x1b(B\x1b[m\x1b[37m\x1b[40mB");
  EXPECT_FALSE(s.Vt.CellAt(0, 1).Bold);
  EXPECT_TRUE(s.Shows(Colours::Eight));
}

TEST(ScreenEncoderOutput, TheBottomRightCell) {
  struct Case {
    const char* Name;
    std::function<void(TerminalCaps&)> Change;
    const char* Insert;  // what puts the cell in place; null: written directly
    bool Shown;
  };
  const Case cases[] = {
      {"delayed wrap: written", [](TerminalCaps&) {}, nullptr, true},
      {"no delayed wrap: inserted", [](TerminalCaps& c) { c.Xenl = false; }, "\x1b[1@", true},
      {"no delayed wrap, insert mode alone",
       [](TerminalCaps& c) {
         c.Xenl = false;
         Give(c, {ParamCap::Ich}, false);
       },
       "\x1b[4h", true},
      {"no delayed wrap, no way to insert: left as it is",
       [](TerminalCaps& c) {
         c.Xenl = false;
         c.Smir = c.Rmir = "";
         Give(c, {ParamCap::Ich}, false);
       },
       nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TerminalCaps caps = XtermCaps();
    c.Change(caps);
    Screen s(caps, 40, 10);
    s.Draw(true);
    s.At(9, 38) = MakeCell(0x07, 0x41);
    s.At(9, 39) = MakeCell(0x1E, 0xC1);
    const std::string out = s.Draw();
    EXPECT_EQ(s.Vt.CellAt(9, 38).Text, "A");
    if (c.Insert != nullptr) {
      EXPECT_NE(out.find(c.Insert), std::string::npos) << "inserted, not written";
      EXPECT_EQ(out.find("\x1b[10;40H"), std::string::npos) << "the last cell is never addressed";
    }
    EXPECT_EQ(s.Vt.CellAt(9, 39).Text, c.Shown ? Glyph(0xC1) : " ");
    if (c.Shown) {
      EXPECT_TRUE(s.Shows(Colours::Sixteen));
    }
    EXPECT_EQ(s.Vt.CellAt(0, 0).Text, " ") << "nothing scrolled";
  }
  // Where the cursor is after the last column is not known: the next write jumps.
  Screen s(XtermCaps(), 40, 10);
  s.Draw(true);
  s.At(9, 39) = MakeCell(0x07, 0x41);
  EXPECT_EQ(s.Draw(), "\x1b[10;40HA");
  s.At(9, 0) = MakeCell(0x07, 0x42);
  EXPECT_EQ(s.Draw(), "\x1b[10;1HB");
}

TEST(ScreenEncoderOutput, RepeatsStopAtTheRightMargin) {
  Screen s(XtermCaps(), 40, 10);
  s.Draw(true);
  // A run to the last column: one character and a count; after it, a jump.
  for (int col = 20; col < 40; ++col) s.At(3, col) = MakeCell(0x07, 0x78);
  s.At(4, 0) = MakeCell(0x07, 0x79);
  EXPECT_EQ(s.Draw(), "\x1b[4;21Hx\x1b[19b\x1b[5;1Hy");
  // A run that stops next to the last column leaves the cursor unknown too.
  for (int col = 20; col < 39; ++col) s.At(5, col) = MakeCell(0x07, 0x7A);
  s.At(5, 39) = MakeCell(0x07, 0x41);
  EXPECT_EQ(s.Draw(), "\n\x1b[21Gz\x1b[18b\x1b[6;40HA");
  // Short runs go out as they are.
  for (int col = 0; col < 5; ++col) s.At(6, col) = MakeCell(0x07, 0x71);
  EXPECT_EQ(s.Draw(), "\x1b[7;1Hqqqqq");
  EXPECT_TRUE(s.Shows(Colours::Sixteen));

  // Where writing the bottom-right cell scrolls, a run on the last row stops before it.
  TerminalCaps caps = XtermCaps();
  caps.Xenl = false;
  Screen last(caps, 40, 10);
  last.Draw(true);
  for (int col = 0; col < 40; ++col) last.At(9, col) = MakeCell(0x07, 0x78);
  const std::string out = last.Draw();
  EXPECT_NE(out.find("x\x1b[38b"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[1@"), std::string::npos) << out;
  EXPECT_TRUE(last.Shows(Colours::Sixteen));
}

// A screen of text lines as the text window shows them.
void FillLines(Screen& s, int firstRow, int lastRow, int seed) {
  for (int r = firstRow; r <= lastRow; ++r) {
    std::string text = "line " + std::to_string(seed + r) + " of the text that fills most of a row";
    text.resize(70, '.');
    for (int c = 0; c < s.Width; ++c)
      s.At(r, c) = MakeCell(0x07, (c < 70 ? text[static_cast<size_t>(c)] : ' '));
  }
}

TEST(ScrollDetect, FindsTheBandThatMoved) {
  const int width = 40;
  const int height = 10;
  auto lines = [&](int seed) {
    std::vector<Cell> cells(static_cast<size_t>(width * height), kBlankCell);
    for (int r = 0; r < height; ++r) {
      const std::string text = "row " + std::to_string(seed + r) + " with some text on it";
      for (size_t c = 0; c < text.size(); ++c)
        cells[static_cast<size_t>(r * width) + c] = MakeCell(0x07, text[c]);
    }
    return cells;
  };
  auto shownAs = [](const std::vector<Cell>& cells) {
    return std::vector<Cell>(cells.begin(), cells.end());
  };
  auto copyRow = [&](std::vector<Cell>& to, int toRow, const std::vector<Cell>& from, int row) {
    for (int c = 0; c < width; ++c)
      to[static_cast<size_t>(toRow * width + c)] = from[static_cast<size_t>(row * width + c)];
  };
  const std::vector<Cell> before = lines(0);
  auto find = [&](const std::vector<Cell>& want, const std::vector<Cell>& shown) {
    return FindScroll(want.data(), shown.data(), width, width, height);
  };
  // Everything one row up, a new last row: the whole screen scrolls by one.
  ScrollMove up = find(lines(1), shownAs(before));
  EXPECT_EQ(up.Lines, 1);
  EXPECT_EQ(up.Top, 0);
  EXPECT_EQ(up.Bottom, 9);
  // Rows 2..5 shown two rows lower, two new rows above them: rows 2..7 scroll down by two.
  std::vector<Cell> band = before;
  const std::vector<Cell> fresh = lines(50);
  for (int r = 2; r <= 5; ++r) copyRow(band, r + 2, before, r);
  for (int r = 2; r <= 3; ++r) copyRow(band, r, fresh, r);
  ScrollMove down = find(band, shownAs(before));
  EXPECT_EQ(down.Lines, -2);
  EXPECT_EQ(down.Top, 2);
  EXPECT_EQ(down.Bottom, 7);
  // Nothing moved, or nothing known of what the terminal shows: no scroll.
  EXPECT_EQ(find(before, shownAs(before)).Lines, 0);
  EXPECT_EQ(find(lines(1), std::vector<Cell>(before.size(), kUnknownCell)).Lines, 0);
  // One changed row is drawn, never scrolled.
  std::vector<Cell> one = before;
  copyRow(one, 3, before, 4);
  EXPECT_EQ(find(one, shownAs(before)).Lines, 0);
}

TEST(ScreenEncoderOutput, AScrollMovesWhatTheEncoderKnowsWithTheLines) {
  Screen s(XtermCaps(), 20, 6);
  // Rows that differ from each other in every column.
  auto text = [](int seed) {
    std::string t;
    for (int c = 0; c < 20; ++c) t += static_cast<char>('a' + (seed * 7 + c) % 26);
    return t;
  };
  auto fill = [&](int row, int seed) {
    for (int c = 0; c < 20; ++c) s.At(row, c) = MakeCell(0x07, text(seed)[c]);
  };
  for (int r = 0; r < 6; ++r) fill(r, r);
  s.Draw(true);
  // Up by one: the region is the whole screen, a line feed at its foot, the new row drawn;
  // nothing else is rewritten.
  for (int r = 0; r < 6; ++r) fill(r, r + 1);
  EXPECT_EQ(s.Draw(), "\x1b[1;6r\x1b[6;1H\n\x1b[1;6r\x1b[6;1H" + text(6));
  EXPECT_TRUE(s.Shows(Colours::Sixteen));
  // Rows 1..3 down by one, row 1 new: a reverse line feed at the top of rows 1..4.
  for (int r = 4; r >= 2; --r) fill(r, r);
  fill(1, 20);
  EXPECT_EQ(s.Draw(), "\x1b[2;5r\x1b[2;1H\x1bM\x1b[1;6r\x1b[2;1H" + text(20));
  EXPECT_TRUE(s.Shows(Colours::Sixteen));
  EXPECT_EQ(s.Draw(), "");
}

TEST(ScreenEncoderOutput, MovedLinesScrollAndBlankEndsAreErased) {
  Screen s(XtermCaps(), 80, 25);
  FillLines(s, 2, 24, 0);
  s.Draw(true);
  // The window moves down by one line: the terminal scrolls, one line is drawn.
  FillLines(s, 2, 24, 1);
  std::string scroll = s.Draw();
  EXPECT_NE(scroll.find("\x1b[3;25r"), std::string::npos) << "a scroll region";
  EXPECT_LT(scroll.size(), 120u);
  ASSERT_TRUE(s.Shows(Colours::Sixteen));
  // And up by two: reverse scrolling.
  FillLines(s, 2, 24, -1);
  std::string back = s.Draw();
  EXPECT_NE(back.find("\x1b[2T"), std::string::npos) << back;
  EXPECT_LT(back.size(), 200u);
  ASSERT_TRUE(s.Shows(Colours::Sixteen));
  // By one: a reverse line feed.
  FillLines(s, 2, 24, -2);
  EXPECT_NE(s.Draw().find("\x1b[3;1H\x1bM"), std::string::npos);
  ASSERT_TRUE(s.Shows(Colours::Sixteen));

  // A row that becomes blank is erased, not overwritten with blanks.
  for (int c = 0; c < 80; ++c) s.At(9, c) = kBlankCell;
  std::string erase = s.Draw();
  EXPECT_NE(erase.find("\x1b[K"), std::string::npos);
  EXPECT_LT(erase.size(), 20u);
  ASSERT_TRUE(s.Shows(Colours::Sixteen));

  // A terminal that cannot scroll a region draws what changed in the lines.
  TerminalCaps caps = XtermCaps();
  Give(caps, {ParamCap::Csr}, false);
  Screen plain(caps, 80, 25);
  FillLines(plain, 2, 24, 0);
  plain.Draw(true);
  FillLines(plain, 2, 24, 1);
  EXPECT_EQ(plain.Draw().find("\x1b[3;25r"), std::string::npos);
  ASSERT_TRUE(plain.Shows(Colours::Sixteen));
}

TEST(ScreenEncoderOutput, ANewPageCostsLittleMoreThanItsText) {
  Screen s(XtermCaps(), 80, 25);
  FillLines(s, 2, 24, 0);
  s.Draw(true);
  // Every line different, with the first column in another colour as the
  // cursor column is marked: one colour change each way, short moves.
  FillLines(s, 2, 24, 1000);
  for (int r = 2; r <= 24; ++r) s.At(r, 0) = MakeCell(0x17, (CellChar(s.At(r, 0))));
  std::string page = s.Draw();
  size_t text = 0;
  for (int r = 2; r <= 24; ++r)
    for (int c = 0; c < 70; ++c) text += s.At(r, c) != kBlankCell;
  EXPECT_LT(page.size(), text + 23 * 6) << page.size() << " bytes for " << text << " cells";
  ASSERT_TRUE(s.Shows(Colours::Sixteen));
}

TEST(ScreenEncoderOutput, ShadeAndFrameRunsUseTheLineDrawingSetWhereItWorks) {
  // Row 1: a shade run; row 2: a frame piece, two single shades, and a shade
  // run in another colour; both must show exactly.
  struct Case {
    const char* Term;
    bool LineDrawing;  // tmux's description says it fails under UTF-8
  };
  for (const Case& c : {Case{"xterm-256color", true}, Case{"tmux-256color", false}}) {
    SCOPED_TRACE(c.Term);
    Terminfo entry(c.Term, -1);
    Screen s(entry.EncoderCaps(TerminalCharset::Utf8), 40, 10);
    s.Draw(true);
    for (int col = 0; col < 40; ++col) s.At(1, col) = MakeCell(0x07, 0x91);  // shade
    s.At(2, 0) = MakeCell(0x07, 0x81);                                       // vertical frame piece
    s.At(2, 2) = MakeCell(0x07, 0x91);
    s.At(2, 4) = MakeCell(0x07, 0x91);
    for (int col = 9; col <= 18; ++col) s.At(2, col) = MakeCell(0x1E, 0x91);
    std::string out = s.Draw();
    // xterm's description can repeat a character: the run is one shade and
    // a count.
    const bool set = out.find("\x1b(0a\x1b[39b") != std::string::npos;
    EXPECT_EQ(set, c.LineDrawing);
    EXPECT_EQ(out.find("a\x1b[9b") != std::string::npos, c.LineDrawing);
    // The set is left before anything else is written, and at the end.
    if (set) {
      EXPECT_EQ(out.rfind("\x1b(0"), out.rfind("\x1b(0a\x1b[9b"));
      EXPECT_GT(out.rfind("\x1b(B"), out.rfind("\x1b(0"));
    }
    EXPECT_LT(out.size(), c.LineDrawing ? 120u : 220u) << out.size();
    ASSERT_TRUE(s.Shows(Colours::Sixteen));
    // Text written after the frame must not come out as line drawing.
    std::string line;
    s.Enc.WriteLine(line, "aq", 0, 0);
    s.Vt.Write(line);
    EXPECT_NE(s.Vt.RowText(0).find("aq"), std::string::npos) << s.Vt.Dump();
  }
  // Single pieces, and terminals in another character set, get the characters themselves.
  TerminalCaps koi = XtermCaps();
  koi.Charset = TerminalCharset::Koi8;
  Screen s(koi, 40, 10);
  s.Draw(true);
  for (int col = 0; col < 40; ++col) s.At(1, col) = MakeCell(0x07, 0x91);
  EXPECT_EQ(s.Draw().find("\x1b(0"), std::string::npos);
}

TEST(ScreenEncoderOutput, WrittenLinesScrollAndTheNextPictureIsWhole) {
  Screen s(XtermCaps(), 30, 6);
  for (int c = 0; c < 30; ++c) s.At(2, c) = MakeCell(0x2F, 0x41);
  s.Draw(true);
  int row = 0;
  for (int i = 0; i < 9; ++i) {
    std::string out;
    row = s.Enc.WriteLine(out, "line " + std::to_string(i), row, 0);
    s.Vt.Write(out);
  }
  EXPECT_EQ(row, 5);
  EXPECT_EQ(s.Vt.RowText(4).substr(0, 6), "line 8");
  // The terminal scrolled under the lines: the next picture is drawn whole.
  s.At(0, 0) = MakeCell(0x07, 0x58);
  s.Draw();
  EXPECT_TRUE(s.Shows(Colours::Sixteen));
}

}  // namespace
}  // namespace vesk
