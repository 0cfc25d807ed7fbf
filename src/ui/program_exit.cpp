/*
 * Ends the run by clearing the screen and throwing the exit code.
 */
#include "ui/program_exit.h"

#include "core/editor.h"
#include "ui/cells.h"

namespace vesk {

void FinalExit(Editor& ed) {
  ClearScreen(ed);
  FlushScreen(ed, false);
  throw ProgramExit{ed.Startup.ExitCode};
}

}  // namespace vesk
