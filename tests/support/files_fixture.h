#pragma once
// Files tests: a temporary directory that removes itself, and an editor with
// the start values of start-up.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/fresh_editor.h"

namespace vesk::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vesktest_files_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline size_t SplitCount(std::string_view bytes) {
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

inline struct stat StatOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("no such file: " + path);
  return st;
}

// Runs body with writes limited to `limit` bytes a file, as a full disk would
// stop them; false when the limit could not be set.
template <typename Body>
bool WithFileSizeLimit(rlim_t limit, Body body) {
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved;
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
  struct rlimit small = saved;
  small.rlim_cur = limit;
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
  body();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  return true;
}

// Keys as ReadKey hands them over.
constexpr uint32_t kEscKey = 0x0000011B;
constexpr uint32_t kEnterKey = 0x00001C0D;
constexpr uint32_t kBackSpaceKey = 0x00000E08;
constexpr uint32_t kDigit1 = 0x00000231;
constexpr uint32_t kDigit2 = 0x00000332;
constexpr uint32_t kDigit3 = 0x00000433;

// An editor with the start values of start-up and an empty text.
struct FilesEditor : FreshEditor {
  FilesEditor() : FreshEditor(Build::A, Start::StartValues) {}

  using FreshEditor::SetText;
  // Replaces the text with these lines, allocated as loading does, unmodified.
  void SetText(const std::vector<std::string>& lines) { SetText(lines, Ed.Text.MinLineAllocation); }
};

}  // namespace vesk::test
