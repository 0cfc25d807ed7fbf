#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/options_file.h"
#include "app/startup.h"
#include "app/usage.h"
#include "core/editor.h"
#include "platform/child_process.h"
#include "platform/memory_limit.h"
#include "platform/terminal_console.h"

namespace vesk {

int RunProgram(int argc, char** argv, Build build) {
  // A file-size limit must be an ordinary write error, not the end of the editor.
  std::signal(SIGXFSZ, SIG_IGN);

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineCheck check = CheckCommandLine(args);
  switch (check.What) {
    case CommandLineCheck::Action::PrintUsage:
      std::fputs(UsageText(argc > 0 ? argv[0] : "vesktext").c_str(), stdout);
      return 0;
    case CommandLineCheck::Action::PrintVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLineCheck::Action::Refuse:
      std::fprintf(stderr, "%s\n", check.Message.c_str());
      return 2;
    case CommandLineCheck::Action::Edit:
      break;
  }
  std::unique_ptr<TerminalConsole> console;
  try {
    console = TerminalConsole::Open(build);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }

  auto ed = std::make_unique<Editor>(*console, build);
  // The text may take what the machine has.
  ed->Memory.SetLimit(MachineMemoryLimit());
  ed->Startup.ProgramPath = argc > 0 ? argv[0] : "vesktext";
  ed->Startup.LocaleUtf8 = console->Utf8();
  OptionsFile config = ReadOptionsFile(OptionsFilePath());
  ed->Startup.ConfigOptions = std::move(config.Options);
  ed->Startup.ConfigProblems = std::move(config.Problems);
  ed->Platform.RunProgram = [con = console.get()](const std::vector<std::string>& a) {
    return RunChildProgram(*con, a);
  };
  int code = 2;
  try {
    code = RunEditor(*ed, args);
  } catch (const ConsoleClosed& closed) {
    console->Close();
    if (closed.Signal != 0) TerminalConsole::EndAsSignal(closed.Signal);
    // The terminal is gone: changes were kept beside the file, the file itself
    // was not written.
    return ed->Text.Modified ? 3 : 0;
  } catch (const std::exception& e) {
    // Changes were kept in a .save copy on the way out.
    console->Close();
    std::fprintf(stderr, "vesktext: %s\n", e.what());
    return 2;
  }
  console->Close();
  // Tools that start an editor take any code but 0 as a failure and throw
  // the text away; the file is saved or unchanged here.
  if (ed->Startup.ForOtherPrograms && (code == 1 || code == 3)) code = 0;
  return code;
}

}  // namespace vesk
