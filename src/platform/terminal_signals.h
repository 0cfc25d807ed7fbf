#pragma once
// Signal handling of the terminal console. A signal handler can reach nothing
// but the one record below, so it is the console's only global state; it
// belongs to the console that installed the handlers.
//
// Fatal signals hand the terminal back (async-signal-safe: write and
// tcsetattr only) and end the process by their default action; hang-up and
// termination, stop, continue and resize only set a flag and wake the
// console's blocking read through its wake pipe. A second hang-up or
// termination that arrives while the first still waits to be served (the
// editor is busy and reads no keys) is taken as fatal: whoever sent it
// wants the process gone.

#include <termios.h>

#include <csignal>
#include <string>

namespace vesk {

struct SignalState {
  volatile sig_atomic_t Armed = 0;    // a console owns the handlers
  volatile sig_atomic_t Entered = 0;  // the terminal is in the editor's modes
  int OutFd = -1;
  int InFd = -1;
  struct termios Original {};
  // The bytes that hand the terminal back, built outside the handlers; two
  // copies so that one can be rebuilt while the other stays valid.
  char Restore[2][512] = {};
  volatile sig_atomic_t RestoreLength[2] = {0, 0};
  volatile sig_atomic_t RestoreIndex = 0;
  int WakeFd = -1;
  volatile sig_atomic_t EndSignal = 0;  // SIGHUP or SIGTERM arrived
  // The editor took the end signal and is keeping the text: further end
  // signals wait for it.
  volatile sig_atomic_t EndServed = 0;
  volatile sig_atomic_t StopRequested = 0;
  volatile sig_atomic_t Continued = 0;
  volatile sig_atomic_t Resized = 0;
};

extern SignalState gSignals;

void InstallHandlers();
void RemoveHandlers();
// Hands the terminal back with the published bytes and the original modes
// (async-signal-safe; does nothing when the terminal is not in our modes).
void RestoreFromHandler();
// Stops the process as a stop request asks, and handles stop requests again
// once it continues.
void StopUntilContinued();
// The bytes that hand the terminal back, for the fatal-signal handler.
void PublishRestoreBytes(const std::string& bytes);

}  // namespace vesk
