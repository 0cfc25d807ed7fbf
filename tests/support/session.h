#pragma once
// A whole editor running headless for a test: start-up with a text, options
// and screen size, keys pressed one at a time by name, and the lines, cursor
// and screen read back between key presses.
//
// The editor runs on its own thread and blocks when it wants a key that has
// not been pressed yet; the test reads the state only while it is blocked.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/memory_budget.h"
#include "base/variant.h"
#include "core/editor.h"
#include "platform/memory_console.h"

namespace vesk::test {

struct SessionOptions {
  Build Variant = Build::A;
  int Width = 80;
  int Height = 25;
  // The file's content; without it the file does not exist before start-up.
  std::optional<std::string> Text = std::string();
  std::string FileName = "text.txt";  // inside the session's own directory
  std::vector<std::string> Options = {"-W"};
  // Options and faults of the configuration file, as the program hands them over.
  std::vector<std::string> ConfigOptions = {};
  std::vector<std::string> ConfigProblems = {};
  bool NoFile = false;   // start without a file argument
  bool Isolated = true;  // shared files (-X, -I) in the session's directory
  size_t MemoryLimit = MemoryBudget::kDefaultLimit;
};

class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Presses keys by their names (key_names.h: "Down", "Ctrl+K", "Alt+BackSpace",
  // "F2"), separated by blanks, one key press at a time.
  void Keys(std::string_view names);
  // Types literal KOI8-R characters, one key press each.
  void Type(std::string_view text);
  // Presses one key given as raw events.
  void Press(const std::vector<uint32_t>& burst);
  // Press with a time bound: false when the editor has not come back for its
  // next key within limit (it hangs in a command). The session is then beyond
  // use: its editor cannot be stopped, and the caller must end the program.
  bool PressWithin(const std::vector<uint32_t>& burst, std::chrono::milliseconds limit);
  // Queues several key presses at once, as a fast typist or a paste would.
  void TypeAhead(std::string_view names);
  // The terminal changes size while the editor waits for a key.
  void Resize(int width, int height);

  Editor& Ed() { return *ed_; }
  // Its rows 1 and 2 are recorded (Showed, ShowedOnTop).
  MemoryConsole& Con() { return con_; }

  // The text's lines without trailing blanks.
  std::vector<std::string> Lines();
  int Line() { return ed_->Cursor.CurrentLine; }
  int Column() { return ed_->Cursor.CursorColumn; }
  // Characters of a screen row as bytes, and as the UTF-8 the terminal shows.
  std::string RowBytes(int row);
  std::string RowText(int row);
  uint8_t Attr(int row, int column);

  bool Ended() const { return ended_; }
  int ExitCode() const { return exitCode_; }
  const std::string& Dir() const { return dir_; }
  std::string FilePath() const { return dir_ + "/" + options_.FileName; }
  std::string ReadFile(const std::string& path) const;

 private:
  // What the test thread hands to the editor's: a key press, or a new size
  // of the terminal when Width is above 0.
  struct Handed {
    std::vector<uint32_t> Burst;
    int Width = 0;
    int Height = 0;
  };

  void Run(std::vector<std::string> args);
  void Check();
  // Editor thread, when it wants a key and has none: waits for the test
  // thread to hand some over, and queues them.
  void TakeHanded();
  // Test thread: hands these over and waits until the editor has used them
  // all and wants another key, or has ended.
  void HandAndWait(std::vector<Handed> items);
  void WaitIdle();

  SessionOptions options_;
  std::string dir_;
  MemoryConsole con_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Handed> handed_;
  bool idle_ = false;      // the editor waits in TakeHanded
  bool closing_ = false;   // the session ends: a wait for keys ends the editor
  bool finished_ = false;  // the editor's thread is done
  std::unique_ptr<Editor> ed_;
  std::thread thread_;
  bool ended_ = false;
  int exitCode_ = -1;
  std::exception_ptr error_;
  bool tmpDirSet_ = false;
  std::optional<std::string> oldTmpDir_;
};

// The raw events of a key name in a build (fails the test for an unknown name).
std::vector<uint32_t> KeyPress(Build build, std::string_view name);

}  // namespace vesk::test
