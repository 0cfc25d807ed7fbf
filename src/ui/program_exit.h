#pragma once
// The end of a run: the way out unwinds to the start-up code with the exit code.

namespace vesk {

struct Editor;

// Thrown by FinalExit and caught where the run began.
struct ProgramExit {
  int Code;
};

// Clears the screen and ends the run with ExitCode.
[[noreturn]] void FinalExit(Editor& ed);

}  // namespace vesk
