// Reading a terminal's terminfo entry (setupterm, tigetstr, tiparm, tputs) for the session.
// It must not know how pictures are encoded: the encoder gets only EncoderCaps' plain data.

#include "platform/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string_view>

// term.h defines its capabilities as macros with common names.
#undef columns
#undef lines

namespace vesk {

namespace {

std::string* gTputsTarget = nullptr;
int TputsAppend(int c) {
  gTputsTarget->push_back(static_cast<char>(c));
  return c;
}

// A string with its padding resolved, appended to out.
void AppendPadded(std::string& out, const char* value) {
  gTputsTarget = &out;
  tputs(value, 1, TputsAppend);
  gTputsTarget = nullptr;
}

// The terminfo names of the encoder's parameterised capabilities, in ParamCap's order.
constexpr std::array<const char*, kParamCapCount> kParamCapNames = {
    "cup",  "hpa", "vpa", "cuf", "cub",   "cud",   "cuu",  "csr",
    "indn", "rin", "rep", "ich", "setaf", "setab", "setf", "setb"};

}  // namespace

bool SpeaksXterm(const std::string& term) {
  auto starts = [&](std::string_view p) { return term.rfind(p, 0) == 0; };
  auto ends = [&](std::string_view p) {
    return term.size() >= p.size() && term.compare(term.size() - p.size(), p.size(), p) == 0;
  };
  return starts("xterm") || starts("kitty") || ends("-kitty") || starts("foot") ||
         starts("alacritty") || starts("wezterm") || starts("ghostty") || starts("contour");
}

TerminalDialect Terminfo::Dialect() const {
  auto starts = [&](std::string_view p) { return name_.rfind(p, 0) == 0; };
  TerminalDialect d;
  d.Xterm = Flag("XT") || SpeaksXterm(name_) || name_ == "st" || starts("st-") ||
            starts("stterm") || starts("rxvt") || starts("screen") || starts("tmux") ||
            starts("mlterm") || starts("konsole") || starts("putty") || starts("gnome") ||
            starts("vte") || starts("iterm") || starts("termite") || starts("terminology");
  d.MetaModes = d.Xterm && (Raw("rmm") != nullptr || starts("xterm") || starts("mlterm"));
  return d;
}

Terminfo::Terminfo(const std::string& name, int fd) : name_(name) {
  int err = 0;
  if (setupterm(name.c_str(), fd, &err) != OK) {
    // Over ssh a newer terminal's own entry is often missing; those that speak
    // the xterm dialect work with xterm's.
    std::string fallback;
    if (err == 0 && SpeaksXterm(name)) {
      for (const char* candidate : {"xterm-256color", "xterm"}) {
        if (setupterm(candidate, fd, &err) == OK) {
          fallback = candidate;
          break;
        }
      }
    }
    if (fallback.empty())
      throw std::runtime_error(err == 0 ? "vesktext: unknown terminal type \"" + name + "\""
                                        : "vesktext: no terminal description for \"" + name + "\"");
    std::fprintf(stderr, "vesktext: no terminal description for \"%s\"; using %s\n", name.c_str(),
                 fallback.c_str());
    name_ = fallback;
  }
  terminal_ = cur_term;
}

Terminfo::~Terminfo() {
  if (terminal_ != nullptr) del_curterm(terminal_);
}

void Terminfo::Select() const {
  if (cur_term != terminal_) set_curterm(terminal_);
}

const char* Terminfo::Raw(const char* capability) const {
  Select();
  const char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0')
    return nullptr;
  return value;
}

std::string Terminfo::String(const char* capability) const {
  std::string out;
  if (const char* value = Raw(capability)) AppendPadded(out, value);
  return out;
}

bool Terminfo::Flag(const char* capability) const {
  Select();
  return tigetflag(capability) > 0;
}

int Terminfo::Number(const char* capability) const {
  Select();
  return tigetnum(capability);
}

void Terminfo::Format(std::string& out, const char* capability, int a, int b) const {
  if (capability == nullptr) return;
  Select();
  const char* s = tiparm(capability, a, b);
  if (s != nullptr) AppendPadded(out, s);
}

TerminalCaps Terminfo::EncoderCaps(TerminalCharset charset) const {
  TerminalCaps c;
  c.Sgr0 = String("sgr0");
  c.Bold = String("bold");
  c.Blink = String("blink");
  c.Rev = String("rev");
  c.Clear = String("clear");
  c.El = String("el");
  c.Cr = String("cr");
  c.Cud1 = String("cud1");
  c.Cuu1 = String("cuu1");
  c.Cub1 = String("cub1");
  c.Ind = String("ind");
  c.Ri = String("ri");
  c.Ich1 = String("ich1");
  c.Smir = String("smir");
  c.Rmir = String("rmir");
  // Terminals whose description says line drawing fails under UTF-8 (U8),
  // or that need the set prepared first (enacs), get the characters themselves.
  if (Number("U8") <= 0 && String("enacs").empty()) {
    c.Smacs = String("smacs");
    c.Rmacs = String("rmacs");
    c.Acsc = String("acsc");
  }
  // Without sgr0 attributes could never be switched off again.
  if (c.Sgr0.empty()) {
    c.Bold.clear();
    c.Blink.clear();
    c.Rev.clear();
  }
  c.Colors = std::max(0, Number("colors"));
  c.Am = Flag("am");
  c.Xenl = Flag("xenl");
  c.Bce = Flag("bce");
  c.Charset = charset;
  std::array<const char*, kParamCapCount> raw{};
  for (size_t i = 0; i < kParamCapCount; ++i) {
    raw[i] = Raw(kParamCapNames[i]);
    c.Has[i] = raw[i] != nullptr;
  }
  c.Format = [this, raw](std::string& out, ParamCap which, int a, int b) {
    Format(out, raw[static_cast<size_t>(which)], a, b);
  };
  return c;
}

}  // namespace vesk
