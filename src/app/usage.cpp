#include "app/usage.h"

#ifndef VESK_VERSION
#define VESK_VERSION "0"
#endif

namespace vesk {

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [options] [file]   (-- before a file whose name begins with -)\n"
         "A text editor for Russian and English texts and program sources, kept in KOI8-R.\n"
         "Options (letters in either case):\n"
         "  -+       do not mark the cursor column      -J     scroll sideways by the cursor\n"
         "  -Cdigit  colour of comments (default 3)     -K     load the keystroke buffer\n"
         "  -Tdigit  tab width (default 8)              -Mn    save after every n keys\n"
         "  -P       no code-page question              -W     no credits screen\n"
         "  -Idir/   prefix of the per-file settings    -Xdir/ prefix of clipboard, history\n"
         "  -U       new and all-ASCII files in UTF-8 (-U0: in KOI8-R, the default)\n"
         "  -E       for other programs ($EDITOR, git): exit 0 whenever the file is saved\n"
         "           or left unchanged; no per-file settings are read or written\n"
         "  --help, --version   print this text or the version\n"
         "Keys: F2 save, Esc quit (asks first when there are unsaved changes), F10 or\n"
         "      Ctrl+O menu, F1 help; Enter moves to the next line, F3 or Alt+S make\n"
         "      new lines.\n"
         "Programs: vesktext (terminal emulators), vesktext-console (the Linux console).\n"
         "Exit codes: 0 no unsaved changes, 1 changes saved at exit, 2 start-up failure,\n"
         "            3 changes discarded at exit.\n";
}

std::string VersionText() { return "vesktext " VESK_VERSION "\n"; }

CommandLineCheck CheckCommandLine(const std::vector<std::string>& args) {
  CommandLineCheck r;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;  // what follows is a name, whatever it looks like
    if (a == "--help") {
      r.What = CommandLineCheck::Action::PrintUsage;
      return r;
    }
    if (a == "--version") {
      r.What = CommandLineCheck::Action::PrintVersion;
      return r;
    }
    if (a.rfind("--", 0) == 0) {
      r.What = CommandLineCheck::Action::Refuse;
      r.Message =
          "vesktext: unknown option " + a + " (see --help; a file of that name: -- " + a + ")";
      return r;
    }
  }
  return r;
}

}  // namespace vesk
