#pragma once
// A terminal's terminfo entry, for the terminal session, and what the encoder needs of it as
// plain data. With terminal_console.cpp the only code that speaks to ncurses' terminfo.

#include <string>

#include "platform/screen_encoder.h"

struct term;  // ncurses' TERMINAL

namespace vesk {

// Whether a terminal of this name speaks the xterm dialect, so that xterm's
// description serves when its own is missing.
bool SpeaksXterm(const std::string& term);

// What a terminal understands beyond its entry's capabilities, judged by its name and the
// entry's xterm-extensions flag (XT). Requests a terminal does not know are ignored by it.
struct TerminalDialect {
  // xterm's private modes and key reports: bracketed paste without the entry's BE,
  // modifyOtherKeys, kitty's keyboard protocol. Not the Linux console, nor vt100 and kin.
  bool Xterm = false;
  // xterm's meta key modes (1034, 1036), where Alt may set the eighth bit.
  bool MetaModes = false;
};

class Terminfo {
 public:
  // Loads the entry of the terminal called name; fd is the terminal (-1: none). A terminal
  // that speaks xterm's dialect and has no entry gets xterm's, with a note on stderr.
  // Throws std::runtime_error with a message for the user when there is none.
  Terminfo(const std::string& name, int fd);
  ~Terminfo();
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  // The name of the entry in use (xterm's where it stands in).
  const std::string& Name() const { return name_; }

  // A capability without parameters, its padding resolved; empty when the terminal has none.
  std::string String(const char* capability) const;
  // A capability as the entry spells it (with parameters to fill in); null when missing.
  const char* Raw(const char* capability) const;
  bool Flag(const char* capability) const;
  TerminalDialect Dialect() const;
  int Number(const char* capability) const;
  // Appends capability (as Raw gives it) with its parameters filled in; nothing for null.
  void Format(std::string& out, const char* capability, int a, int b = 0) const;

  // What the encoder needs of this terminal for a terminal in the given character set. Its
  // Format goes through this entry, which must outlive every encoder given it.
  TerminalCaps EncoderCaps(TerminalCharset charset) const;

 private:
  // Makes this entry the one ncurses reads (more than one may be loaded in tests).
  void Select() const;

  term* terminal_ = nullptr;
  std::string name_;
};

}  // namespace vesk
