/*
 * Runs a program on the editor's terminal and waits for it. The console is suspended before the
 * fork and resumed afterwards, whether or not the child started. A failed exec exits with 127,
 * which is reported as -1.
 */
#include "platform/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

namespace vesk {

int RunChildProgram(Console& console, const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return -1;
  std::vector<char*> argv;
  // execvp takes non-const pointers; the strings of args outlive the call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  console.Suspend();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int result = -1;
  if (pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
      result = WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      result = 128 + WTERMSIG(status);
  }
  console.Resume();
  return result;
}

}  // namespace vesk
