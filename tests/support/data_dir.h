#pragma once
// Test helpers for the editor's data files, which are looked up first in the
// current directory.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vesk::test {

// Writes a data file as the user's own would be, whatever the umask: one that
// others may write is not read from the current directory.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::filesystem::permissions(path, std::filesystem::perms(0644));
}

// Runs the rest of a scope in a fresh directory.
class InTempDirectory {
 public:
  InTempDirectory() {
    char templ[] = "/tmp/vesk_cwd_XXXXXX";
    const char* made = mkdtemp(templ);
    if (made == nullptr) throw std::runtime_error("cannot make a test directory");
    dir_ = made;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~InTempDirectory() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InTempDirectory(const InTempDirectory&) = delete;
  InTempDirectory& operator=(const InTempDirectory&) = delete;
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  std::filesystem::path old_;
};

}  // namespace vesk::test
