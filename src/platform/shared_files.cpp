/*
 * Reads and replaces small per-user files inside a private directory, refusing anything that is
 * not a regular file owned by the effective user. SharedFilesPrefix picks the parent from TMPDIR,
 * and PrivateDirectoryPrefix creates and checks the directory. Readers go through OpenSharedFile,
 * which opens without following links and checks the open descriptor. WriteSharedFile writes a
 * temporary file beside the target, then renames it over the target.
 */
#include "platform/shared_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/file_io.h"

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
  // With trailing slashes trimmed, a TMPDIR of "/var/tmp//" gives "/var/tmp/vesktext-<uid>/";
  // trimming stops at "/" itself.
  return PrivateDirectoryPrefix(parent);
}

std::string PrivateDirectoryPrefix(const std::string& parent) {
  std::string dir = parent + "/vesktext-" + std::to_string(::getuid());
  // An existing directory is accepted here and checked next.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st;
  // lstat, so a link standing in for the directory fails S_ISDIR.
  if (::lstat(dir.c_str(), &st) != 0) return {};
  // Any group or other permission bit makes the directory unusable.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) return {};
  return dir + "/";
}

bool OpenSharedFile(const std::string& path, int& fd) {
  if (path.empty()) return false;
  UniqueFd f;
  if (OpenForReading(path, f, /*noFollow=*/true) != 0) return false;
  struct stat st;
  // Checked on the open descriptor, so the file checked is the file read.
  if (::fstat(f.Get(), &st) != 0 || !OwnRegularFile(st)) return false;
  fd = f.Release();
  return true;
}

std::optional<std::string> ReadSharedFile(const std::string& path, uint64_t maxBytes) {
  int raw = -1;
  if (!OpenSharedFile(path, raw)) return std::nullopt;
  UniqueFd fd(raw);
  std::string content;
  char buf[16 * 1024];
  while (content.size() < maxBytes) {
    // Never asks for more than maxBytes in all.
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, maxBytes - content.size()));
    ssize_t n = ::read(fd.Get(), buf, want);
    if (n > 0) {
      content.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
  return content;
}

std::optional<std::vector<std::string>> ReadSharedLines(const std::string& path, size_t maxLines,
                                                        size_t maxLength, uint64_t maxBytes) {
  int raw = -1;
  if (!OpenSharedFile(path, raw)) return std::nullopt;
  UniqueFd fd(raw);
  LineReader reader(fd.Get(), 16 * 1024, maxBytes);
  std::vector<std::string> lines;
  LineString line;
  while (lines.size() < maxLines && reader.Next(line)) {
    std::string v = line.Str();
    lines.emplace_back(v.substr(0, std::min(v.size(), maxLength)));
  }
  // A read error discards the lines gathered so far.
  if (reader.Error()) return std::nullopt;
  return lines;
}

bool WriteSharedFile(const std::string& path, const std::string& content) {
  if (path.empty()) return false;
  struct stat st;
  // A missing target is fine; a link or foreign file at the path is refused.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!OwnRegularFile(st)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  std::string temp;
  UniqueFd fd;
  if (CreateTempBeside(path, 0600, temp, fd) != 0) return false;
  // Write, fsync, close, rename: a reader sees the old file or the whole new one.
  bool ok = WriteAll(fd.Get(), content.data(), content.size()) == 0 && ::fsync(fd.Get()) == 0 &&
            fd.Close() == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    fd.Reset();
    ::unlink(temp.c_str());
  }
  return ok;
}

}  // namespace vesk
