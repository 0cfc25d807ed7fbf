#pragma once
// A whole editor running headless for a test: start-up with a text, options
// and screen size, keys pressed one at a time by name, and the lines, cursor
// and screen read back between key presses.
//
// The editor runs on its own thread and blocks when it wants a key that has
// not been pressed yet; the test reads the state only while it is blocked.

#include <condition_variable>
#include <cstdint>
#include <deque>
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
#include "platform/console.h"

namespace vesk::test {

// A console whose keys come from the test thread.
class ScriptedConsole : public Console {
 public:
  ScriptedConsole(int width, int height) { SetSize(width, height); }

  void FlushScreen(bool force) override;
  void PlaceCursor(int column, int row) override;
  bool KeyPressed() override;
  bool BurstPending() override;
  uint32_t ReadRawKey() override;
  bool WaitForKey(int milliseconds) override;
  void WaitForKeyOrSize() override;
  void SetCursorShape(bool insert) override { insertShape_ = insert; }

  // Test thread: queue key presses (each a burst) and wait until the editor
  // has used them all and wants another key, or has ended.
  void PressAndWait(const std::vector<std::vector<uint32_t>>& presses);
  // Test thread: the terminal changes size; waits as PressAndWait does.
  void ResizeAndWait(int width, int height);
  void WaitIdle();
  void Close();
  void MarkFinished();

  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  bool InsertShape() const { return insertShape_; }
  int Flushes() const { return flushes_; }
  long long WaitedMs() const { return waitedMs_; }
  // True when some flushed picture of the message row held text (timed
  // messages are gone again by the time the test looks).
  bool Showed(std::string_view text) const;

 private:
  struct Queued {
    uint32_t Event;
    bool ContinuesBurst;
    int Width = 0;  // a size change when above 0
    int Height = 0;
  };
  // With the lock held: size changes at the front of the queue.
  void TakeQueuedSizes();
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Queued> queue_;
  bool idle_ = false;
  bool closing_ = false;
  bool finished_ = false;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool insertShape_ = true;
  int flushes_ = 0;
  long long waitedMs_ = 0;
  std::vector<std::string> messageRows_;
};

struct SessionOptions {
  Build Variant = Build::A;
  int Width = 80;
  int Height = 25;
  // The file's content; without it the file does not exist before start-up.
  std::optional<std::string> Text = std::string();
  std::string FileName = "text.txt";  // inside the session's own directory
  std::vector<std::string> Options = {"-W"};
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
  // Queues several key presses at once, as a fast typist or a paste would.
  void TypeAhead(std::string_view names);
  // The terminal changes size while the editor waits for a key.
  void Resize(int width, int height);

  Editor& Ed() { return *ed_; }
  ScriptedConsole& Con() { return con_; }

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
  void Run(std::vector<std::string> args);
  void Check();

  SessionOptions options_;
  std::string dir_;
  ScriptedConsole con_;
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
