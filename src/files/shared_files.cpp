#include "files/shared_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/file_io.h"

namespace vesk {

namespace {

// Only a regular file of our own is used: /tmp is everybody's, and a link, a
// FIFO or a file planted by someone else must neither be read nor written.
bool OwnRegularFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

std::string SharedFilesPrefix() {
  // TMPDIR is honoured like other programs do; only an absolute one counts.
  const char* tmp = std::getenv("TMPDIR");
  std::string parent = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  return PrivateDirectoryPrefix(parent);
}

std::string PrivateDirectoryPrefix(const std::string& parent) {
  std::string dir = parent + "/vesktext-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) return {};
  return dir + "/";
}

std::optional<std::string> ReadSharedFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  UniqueFd fd;
  if (OpenForReading(path, fd, /*noFollow=*/true) != 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !OwnRegularFile(st)) return std::nullopt;
  std::string content;
  content.reserve(static_cast<size_t>(st.st_size));
  char buf[16 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n > 0) {
      content.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      return content;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

bool WriteSharedFile(const std::string& path, const std::string& content) {
  if (path.empty()) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (!OwnRegularFile(st)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  std::string temp;
  UniqueFd fd;
  if (CreateTempBeside(path, 0600, temp, fd) != 0) return false;
  bool ok = WriteAll(fd.Get(), content.data(), content.size()) == 0 && ::fsync(fd.Get()) == 0 &&
            fd.Close() == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    fd.Reset();
    ::unlink(temp.c_str());
  }
  return ok;
}

}  // namespace vesk
