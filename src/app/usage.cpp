/*
 * Builds the help and version texts and takes the command line apart before the editor starts.
 * SplitCommandLine sorts the arguments into options and file names and notes the first option
 * whose letter IsEditorOption does not know. CheckCommandLine runs on the raw arguments: --help or
 * --version cuts everything short, and otherwise an unknown option becomes a refusal whose message
 * tells how to open a file of that name.
 */
#include "app/usage.h"

#include <cstring>

#ifndef VESK_VERSION
// Used when the build supplies no version; the literal is pasted into VersionText's string at
// compile time.
#define VESK_VERSION "0"
#endif

namespace vesk {

std::string UsageText(const std::string& program) {
  // program appears only in the first line; the rest is fixed text.
  return "Usage: " + program +
         " [options] [file ...]   (-- before a file named -...)\n"
         "A text editor for Russian and English texts and program sources, in any script.\n"
         "Several files are edited one after another: leaving one opens the next.\n"
         "Options (letters in either case):\n"
         "  -+       do not mark the cursor column     -J     scroll sideways just enough\n"
         "  -Cdigit  colour of comments (default 3)    -K     load the keystroke buffer\n"
         "  -Tdigit  tab width (default 8)             -Mn    save after every n keys\n"
         "  -P       no code-page question             -W     no credits screen\n"
         "  -Idir/   prefix of the per-file settings   -Xdir/ prefix of clipboard, history\n"
         "  -U       new and all-ASCII files in UTF-8 (-U0 KOI8-R; default as the locale)\n"
         "  -E       for other programs ($EDITOR, git): exit 0 whenever the file is saved\n"
         "           or left unchanged; no per-file settings are read or written\n"
         "  -F       familiar mode (-F0 off): Enter splits, Tab types a TAB, Ctrl+S save,\n"
         "           Ctrl+Q quit, Ctrl+F find, Ctrl+G again, Ctrl+A mark all, Ctrl+\\\n"
         "           completes, Ctrl+P a character by code; Esc never quits\n"
         "  -R       the mouse where the terminal has one (-R0 off; -F turns it on)\n"
         "  --help, --version   print this text or the version\n"
         "Options are read first from ~/.config/vesktext/options (XDG_CONFIG_HOME),\n"
         "one or more to a line, # a comment; the command line comes after and wins.\n"
         "Keys: F2 save, Esc quit (asks when changes are unsaved), F10 or Ctrl+O menu,\n"
         "      F1 help; Enter moves to the next line, F3 or Alt+S make new lines.\n"
         "Exit codes: 0 no unsaved changes, 1 changes saved at exit, 2 start-up failure\n"
         "            or a bad option, 3 changes discarded at exit.\n";
}

std::string VersionText() { return "vesktext " VESK_VERSION "\n"; }

bool IsEditorOption(std::string_view word) {
  // A lone "-" or any word that does not start with "-" is no option.
  if (word.size() < 2 || word[0] != '-') return false;
  char letter = word[1];
  // Only ASCII a..z is folded, so "-t4" is tested as 'T'.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  // When letter is '\0', strchr finds the set's terminating NUL, and the second test rules that
  // match out.
  return std::strchr("+CEFIJKMPRTUWX", letter) != nullptr && letter != '\0';
}

CommandLine SplitCommandLine(const std::vector<std::string>& args) {
  CommandLine r;
  // Once "--" has been seen, every later argument is a file, even another "--".
  bool names = false;
  for (const std::string& a : args) {
    // An empty argument counts as a file name.
    if (names || a.empty() || a[0] != '-') {
      r.Files.push_back(a);
    } else if (a == "--") {
      names = true;
    } else {
      // An unknown option still goes into Options, but only the first is kept in Unknown, so "-Z
      // -Q" reports "-Z".
      if (r.Unknown.empty() && !IsEditorOption(a)) r.Unknown = a;
      r.Options.push_back(a);
    }
  }
  return r;
}

CommandLineCheck CheckCommandLine(const std::vector<std::string>& args) {
  CommandLineCheck r;
  for (const std::string& a : args) {
    if (a == "--") break;  // what follows is a name, whatever it looks like
    // Whichever of --help and --version comes first wins, and both win over unknown options: "-Z
    // --version" prints the version.
    if (a == "--help") {
      r.What = CommandLineCheck::Action::PrintUsage;
      return r;
    }
    if (a == "--version") {
      r.What = CommandLineCheck::Action::PrintVersion;
      return r;
    }
  }
  const CommandLine split = SplitCommandLine(args);
  if (!split.Unknown.empty()) {
    r.What = CommandLineCheck::Action::Refuse;
    r.Message = "vesktext: unknown option " + split.Unknown +
                " (see --help; a file of that name: -- " + split.Unknown + ")";
  }
  return r;
}

}  // namespace vesk
