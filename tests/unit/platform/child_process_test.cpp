#include "platform/child_process.h"

#include <gtest/gtest.h>

#include "platform/memory_console.h"

namespace vesk {
namespace {

// Counts how the terminal was handed over.
class HandOverConsole : public MemoryConsole {
 public:
  void Suspend() override { ++suspended; }
  void Resume() override {
    if (suspended > resumed) ++resumed;
  }
  int suspended = 0;
  int resumed = 0;
};

TEST(ChildProcess, TheTerminalIsHandedOverAndTakenBack) {
  struct Case {
    std::vector<std::string> Args;
    int Result;
  };
  const Case cases[] = {
      {{"true"}, 0},
      {{"sh", "-c", "exit 5"}, 5},
      {{"/no/such/program"}, -1},
      {{"sh", "-c", "kill -TERM $$"}, 128 + 15},
      // An argument with shell characters reaches the program as it is.
      {{"test", "a;b", "=", "a;b"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    HandOverConsole con;
    EXPECT_EQ(RunChildProgram(con, c.Args), c.Result);
    EXPECT_EQ(con.suspended, 1);
    EXPECT_EQ(con.resumed, 1);
  }
}

TEST(ChildProcess, NothingToStart) {
  HandOverConsole con;
  EXPECT_EQ(RunChildProgram(con, {}), -1);
  EXPECT_EQ(con.suspended, 0);
}

}  // namespace
}  // namespace vesk
