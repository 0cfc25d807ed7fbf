/*
 * Runs a whole editor on its own thread over a MemoryConsole whose OnIdle hook calls TakeHanded
 * whenever the editor wants input. The test thread queues Handed items under mu_ and waits on cv_
 * until the editor is idle with nothing left, or has finished. The editor thread marks itself
 * idle, waits, and pushes the items into the console. The destructor sets closing_, so a waiting
 * editor throws ScriptExhausted, which Run swallows so the thread can be joined. Other exceptions
 * are stored and turned into test failures by Check after each handover.
 */
#include "support/session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "base/charset.h"
#include "base/key_names.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/fresh_editor.h"

namespace vesk::test {

void Session::TakeHanded() {
  std::unique_lock<std::mutex> lock(mu_);
  // Idle is announced before waiting, so a HandAndWait that is waiting for idle with an empty
  // queue can return.
  idle_ = true;
  cv_.notify_all();
  cv_.wait(lock, [&] { return closing_ || !handed_.empty(); });
  // If only closing_ woke the thread, the throw unwinds out of RunEditor, and Run catches it.
  if (handed_.empty()) throw ScriptExhausted();
  idle_ = false;
  for (const Handed& h : handed_) {
    // Items are pushed in the order they were handed, so TypeAhead's presses all arrive queued at
    // once.
    if (h.Width > 0)
      con_.PushResize(h.Width, h.Height);
    else
      con_.PushKey(h.Burst);
  }
  handed_.clear();
}

void Session::HandAndWait(std::vector<Handed> items) {
  std::unique_lock<std::mutex> lock(mu_);
  // Once the editor thread is done, nothing would take the items, so the call returns at once.
  if (finished_) return;
  for (Handed& h : items) handed_.push_back(std::move(h));
  idle_ = false;
  cv_.notify_all();
  cv_.wait(lock, [&] { return finished_ || (idle_ && handed_.empty()); });
}

void Session::WaitIdle() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [&] { return finished_ || (idle_ && handed_.empty()); });
}

std::vector<uint32_t> KeyPress(Build build, std::string_view name) {
  std::vector<uint32_t> burst = RawBurstForName(build, name);
  EXPECT_FALSE(burst.empty()) << "unknown key name: " << name;
  return burst;
}

Session::Session(SessionOptions options)
    : options_(std::move(options)), con_(options_.Width, options_.Height) {
  char templ[] = "/tmp/vesktest_XXXXXX";
  const char* made = mkdtemp(templ);
  if (made == nullptr) throw std::runtime_error("cannot make a test directory");
  dir_ = made;

  std::vector<std::string> args;
  if (options_.Isolated) {
    // A trailing "/" is kept after the directory in both options.
    args.push_back("-X" + dir_ + "/");
    args.push_back("-I" + dir_ + "/");
  }
  for (const auto& o : options_.Options) args.push_back(o);
  if (!options_.NoFile) {
    // If Text holds no value, no file is written, but its path is still passed as the argument.
    if (options_.Text) {
      std::ofstream out(FilePath(), std::ios::binary);
      out << *options_.Text;
    }
    args.push_back(FilePath());
  } else {
    // Without a file there are no options: keep the shared files in the
    // session's directory through TMPDIR instead.
    args.clear();
    // The old TMPDIR is remembered so the destructor can restore it, or unset it if there was
    // none.
    if (const char* old = getenv("TMPDIR")) oldTmpDir_ = old;
    tmpDirSet_ = true;
    setenv("TMPDIR", dir_.c_str(), 1);
  }

  con_.RecordRows = true;
  // The hook must be set before the thread starts, since the editor's first wait for a key goes
  // through it.
  con_.OnIdle = [this] { TakeHanded(); };
  ed_ = std::make_unique<Editor>(con_, options_.Variant);
  ed_->Memory.SetLimit(options_.MemoryLimit);
  // Every program the editor tries to run reports -1.
  ed_->Platform.RunProgram = [](const std::vector<std::string>&) { return -1; };
  ed_->Startup.ConfigOptions = options_.ConfigOptions;
  ed_->Startup.ConfigProblems = options_.ConfigProblems;
  thread_ = std::thread([this, args] { Run(args); });
  // The constructor returns only when start-up first asks for a key or ends, so its screen can be
  // inspected.
  WaitIdle();
  Check();
}

Session::~Session() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    closing_ = true;
    cv_.notify_all();
  }
  // The thread is joined before TMPDIR is restored and the directory removed, because the editor
  // may still use both.
  if (thread_.joinable()) thread_.join();
  if (tmpDirSet_) {
    if (oldTmpDir_)
      setenv("TMPDIR", oldTmpDir_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void Session::Run(std::vector<std::string> args) {
  try {
    exitCode_ = RunEditor(*ed_, args);
    // This is set only on a normal return. After ScriptExhausted, Ended() stays false.
    ended_ = true;
  } catch (const ScriptExhausted&) {
  } catch (...) {
    error_ = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(mu_);
  // Set on every path, so no waiter is left blocked.
  finished_ = true;
  cv_.notify_all();
}

void Session::Check() {
  if (error_) {
    try {
      std::rethrow_exception(error_);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the editor failed: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "the editor failed with an unknown exception";
    }
    // Cleared so the same failure is reported only once.
    error_ = nullptr;
  }
}

void Session::Keys(std::string_view names) {
  std::istringstream in{std::string(names)};
  std::string name;
  while (in >> name) {
    HandAndWait({{KeyPress(ed_->Variant, name)}});
    Check();
  }
}

void Session::Type(std::string_view text) {
  for (char c : text) {
    HandAndWait({{{CharacterEvent(static_cast<uint8_t>(c))}}});
    Check();
  }
}

void Session::Resize(int width, int height) {
  // An empty burst with a width above 0 marks a resize.
  HandAndWait({{{}, width, height}});
  Check();
}

void Session::Press(const std::vector<uint32_t>& burst) {
  HandAndWait({{burst}});
  Check();
}

bool Session::PressWithin(const std::vector<uint32_t>& burst, std::chrono::milliseconds limit) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    if (!finished_) {
      handed_.push_back({burst});
      idle_ = false;
      cv_.notify_all();
      // On timeout the item stays queued and Check is skipped.
      if (!cv_.wait_for(lock, limit, [&] { return finished_ || (idle_ && handed_.empty()); }))
        return false;
    }
  }
  Check();
  return true;
}

void Session::TypeAhead(std::string_view names) {
  std::istringstream in{std::string(names)};
  std::string name;
  std::vector<Handed> presses;
  while (in >> name) presses.push_back({KeyPress(ed_->Variant, name)});
  HandAndWait(std::move(presses));
  Check();
}

std::vector<std::string> Session::Lines() { return TextLines(*ed_); }

std::string Session::RowBytes(int row) {
  std::string s;
  // The raw character byte of each cell. RowText instead maps each one through CellGlyph to UTF-8.
  for (int c = 1; c <= con_.Width(); ++c) s += static_cast<char>(CellChar(con_.At(row, c)));
  return s;
}

std::string Session::RowText(int row) {
  std::string s;
  for (int c = 1; c <= con_.Width(); ++c) AppendUtf8(s, CellGlyph(CellChar(con_.At(row, c))));
  return s;
}

uint8_t Session::Attr(int row, int column) { return CellAttr(con_.At(row, column)); }

std::string Session::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vesk::test
