// Hang-up and termination while the editor is busy: the first only asks the
// editor to end at its next key read; a second one before that ends the
// process, unless the editor is already keeping the text.

#include "platform/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk {
namespace {

// A child with the handlers installed that never reads a key: it spins, as
// an editor stuck in a command would. served: it has already taken the end
// signal and is keeping the text. Returns how it ended (waitpid's status).
int BusyChildGets(int signals, bool served, int sig) {
  int wake[2], done[2];
  if (pipe(wake) != 0) return -1;
  if (pipe(done) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(wake[0]);
    close(done[1]);
    gSignals.WakeFd = wake[1];
    gSignals.EndSignal = 0;
    gSignals.EndServed = served ? 1 : 0;
    InstallHandlers();
    // Tells the parent the handlers are in place.
    char c = 0;
    if (write(wake[1], &c, 1) != 1) _exit(10);
    // Spins until the parent has sent everything (its end of `done` closes).
    for (unsigned spin = 1;; ++spin) {
      if (spin % 65536 != 0) continue;
      struct pollfd p {
        done[0], POLLIN, 0
      };
      if (poll(&p, 1, 0) == 1) _exit(gSignals.EndSignal == sig ? 0 : 11);
    }
  }
  close(wake[1]);
  close(done[0]);
  auto awaitWake = [&] {
    struct pollfd p {
      wake[0], POLLIN, 0
    };
    char c;
    return poll(&p, 1, 10000) == 1 && read(wake[0], &c, 1) == 1;
  };
  int status = -1;
  if (awaitWake()) {
    for (int i = 0; i < signals; ++i) {
      kill(pid, sig);
      // Each signal taken (and the console woken) before the next is sent.
      if (!awaitWake()) break;
    }
  }
  close(done[1]);
  waitpid(pid, &status, 0);
  close(wake[0]);
  return status;
}

TEST(EndSignals, ASecondOneWhileTheFirstWaitsEndsTheProcess) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    // One signal: the process goes on until the editor serves it.
    int status = BusyChildGets(1, false, sig);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the signal waits for the editor";

    // Two: the second ends the process by the signal's default action.
    status = BusyChildGets(2, false, sig);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);

    // Two while the text is being kept: the keeping is not cut short.
    status = BusyChildGets(2, true, sig);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace vesk
