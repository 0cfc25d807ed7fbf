#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vesk {

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
  if (this != &o) {
    Reset();
    fd_ = o.Release();
  }
  return *this;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  int rc = ::close(fd_);
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR.
  return rc == 0 || errno == EINTR ? 0 : errno;
}

LineReader::LineReader(int fd, size_t chunk, uint64_t limit, size_t maxLine)
    : fd_(fd),
      buf_(new char[chunk ? chunk : 1]),
      chunk_(chunk ? chunk : 1),
      left_(limit),
      maxLine_(maxLine) {}

bool LineReader::Fill() {
  if (eof_ || error_) return false;
  if (left_ == 0) {
    eof_ = true;
    return false;
  }
  for (;;) {
    ssize_t n = ::read(fd_, buf_.get(), static_cast<size_t>(std::min<uint64_t>(chunk_, left_)));
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<size_t>(n);
      left_ -= static_cast<uint64_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    error_ = errno;
    return false;
  }
}

bool LineReader::Next(LineString& line) {
  std::string bytes;
  const bool got = Next(bytes);
  line.Assign(bytes);
  return got;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  end_kind_ = 0;
  cut_ = false;
  bool started = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return started && error_ == 0;
    started = true;
    const char* p = buf_.get() + pos_;
    const char* e = buf_.get() + end_;
    // The line ends at the first LF or CR; the library's scans are much
    // faster than a byte loop over a large file.
    const char* q = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p)));
    if (q == nullptr) q = e;
    if (const void* cr = std::memchr(p, '\r', static_cast<size_t>(q - p)))
      q = static_cast<const char*>(cr);
    auto n = static_cast<size_t>(q - p);
    const size_t room = maxLine_ - std::min(maxLine_, line.size());
    if (n > room) {
      cut_ = true;
      n = room;
    }
    if (n) line.append(p, n);
    if (q < e) {
      pos_ = static_cast<size_t>(q - buf_.get()) + 1;
      end_kind_ = 1;
      if (*q == '\r') {
        // A CR LF is one line end; the LF may be in the next piece of the file.
        end_kind_ = 3;
        if (pos_ < end_ || Fill()) {
          if (buf_[pos_] == '\n') {
            ++pos_;
            end_kind_ = 2;
          }
        }
      }
      return true;
    }
    pos_ = end_;
  }
}

std::vector<std::string> SplitLines(std::string_view content, size_t maxLength) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < content.size()) {
    size_t j = i;
    while (j < content.size() && content[j] != '\n' && content[j] != '\r') ++j;
    lines.emplace_back(content.substr(i, std::min(j - i, maxLength)));
    if (j < content.size() && content[j] == '\r' && j + 1 < content.size() &&
        content[j + 1] == '\n')
      ++j;
    i = j + 1;
  }
  return lines;
}

int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

FileWriter::FileWriter(int fd, size_t capacity) : fd_(fd), capacity_(capacity) {
  buf_.reserve(capacity_);
}

bool FileWriter::Write(std::string_view bytes) {
  if (error_) return false;
  written_ += bytes.size();
  if (fd_ < 0) return true;
  if (buf_.size() + bytes.size() > capacity_ && !Flush()) return false;
  if (bytes.size() >= capacity_) {
    error_ = WriteAll(fd_, bytes.data(), bytes.size());
    return error_ == 0;
  }
  buf_.append(bytes);
  return true;
}

bool FileWriter::Flush() {
  if (error_) return false;
  if (fd_ < 0) return true;
  if (!buf_.empty()) error_ = WriteAll(fd_, buf_.data(), buf_.size());
  buf_.clear();
  return error_ == 0;
}

int OpenForReading(const std::string& path, UniqueFd& fd, bool noFollow) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0);
  int f = ::open(path.c_str(), flags);
  if (f < 0) return errno;
  fd = UniqueFd(f);
  return 0;
}

int CreateExclusive(const std::string& path, mode_t mode, UniqueFd& fd) {
  int f =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  if (f < 0) return errno;
  fd = UniqueFd(f);
  return 0;
}

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int CreateTempBeside(const std::string& target, mode_t mode, std::string& tempPath, UniqueFd& fd) {
  static unsigned counter = 0;
  std::string dir = DirName(target);
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    tempPath =
        dir + "/.vesktext-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    err = CreateExclusive(tempPath, mode, fd);
  }
  return err;
}

bool PathFits(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return false;
  size_t from = 0;
  while (from <= path.size()) {
    size_t slash = path.find('/', from);
    size_t end = slash == std::string::npos ? path.size() : slash;
    if (end - from > NAME_MAX) return false;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return true;
}

bool ProcessGone(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

namespace {

// The decimal number at the start of s, its length in len; -1 when there is none.
long LeadingNumber(std::string_view s, size_t& len) {
  len = 0;
  long v = 0;
  while (len < s.size() && len < 10 && s[len] >= '0' && s[len] <= '9')
    v = v * 10 + (s[len++] - '0');
  return len ? v : -1;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Names in a directory (nothing when it cannot be read).
std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  return names;
}

bool OwnRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// "<prefix><pid><suffix-after-pid>" with a process that is gone.
bool LeftByDeadProcess(std::string_view name, std::string_view prefix,
                       const std::function<bool(std::string_view)>& restOk) {
  if (!StartsWith(name, prefix)) return false;
  size_t len = 0;
  long pid = LeadingNumber(name.substr(prefix.size()), len);
  return pid > 0 && restOk(name.substr(prefix.size() + len)) && ProcessGone(pid);
}

}  // namespace

void RemoveDeadTemporaries(const std::string& dir) {
  for (const std::string& name : DirectoryNames(dir)) {
    bool stale = LeftByDeadProcess(name, ".vesktext-", [](std::string_view rest) {
      size_t len = 0;
      return rest.size() > 1 && rest[0] == '-' && LeadingNumber(rest.substr(1), len) >= 0 &&
             rest.substr(1 + len) == ".tmp";
    });
    std::string path = dir + "/" + name;
    if (stale && OwnRegularFile(path)) ::unlink(path.c_str());
  }
}

namespace {

// The old copy of an in-place save: "<base>.vesktext-<pid>.old".
std::string OldCopyName(const std::string& base) {
  return base + ".vesktext-" + std::to_string(::getpid()) + ".old";
}

// The base that stands for a file in the private directory when its own name
// is too long to take the copy's ending: "vesktext-" and a hash of its full
// path, so that the next load of the same file finds the copy again.
std::string PrivateCopyBase(const std::string& path) {
  char resolved[PATH_MAX];
  const std::string full = ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : full) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string("vesktext-") + hex;
}

// Puts a finished file under its final name, never over another file.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a second name, then the first one goes;
  // one without hard links either gets a plain rename once the name is free.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

mode_t OwnDataFileMode() {
  // The umask is read where the kernel shows it; setting it to read it back
  // would race with other threads creating files.
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask & ~static_cast<mode_t>(022);
}

bool UntrustedLink(const std::string& path) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  struct stat dir;
  if (::stat(DirName(path).c_str(), &dir) != 0) return true;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid;
}

std::vector<std::string> FindLeftCopies(const std::string& path, const std::string& privateDir) {
  std::vector<std::string> found;
  std::string base = BaseName(path);
  std::string prefix = base + ".vesktext-";
  std::vector<std::pair<std::string, std::string>> places = {{DirName(path), prefix}};
  if (!privateDir.empty()) {
    places.push_back({privateDir, prefix});
    places.push_back({privateDir, PrivateCopyBase(path) + ".vesktext-"});
  }
  for (auto [dir, start] : places) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    for (const std::string& name : DirectoryNames(dir)) {
      // A copy has its name only once it was written whole and synced.
      if (LeftByDeadProcess(name, start, [](std::string_view rest) { return rest == ".old"; }))
        found.push_back(dir + "/" + name);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

namespace {

void SyncDirectory(const std::string& dir) {
  int f = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f < 0) return;
  ::fsync(f);  // best effort: the rename is done either way
  ::close(f);
}

int RunBody(int fd, const std::function<bool(FileWriter&)>& body) {
  FileWriter w(fd);
  bool ok = body(w) && w.Flush();
  if (ok) return 0;
  return w.Error() ? w.Error() : ECANCELED;
}

int SyncFile(int fd) {
  // A file system that cannot sync (some devices) still has the data written.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return 0;
}

// A file that is not regular (a FIFO, a device) has no old content to keep.
int WriteToSpecialFile(const std::string& path, const std::function<bool(FileWriter&)>& body) {
  // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging the editor.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
  if (!fd.Valid()) return errno;
  int fl = ::fcntl(fd.Get(), F_GETFL);
  if (fl >= 0) ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK);
  if (int err = RunBody(fd.Get(), body)) return err;
  if (int err = SyncFile(fd.Get())) return err;
  return fd.Close();
}

// Copies size bytes from offset 0 of one descriptor to offset 0 of another.
int CopyContent(int from, int to, uint64_t size) {
  std::unique_ptr<char[]> buf(new char[64 * 1024]);
  uint64_t done = 0;
  while (done < size) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, 64 * 1024));
    ssize_t n = ::pread(from, buf.get(), want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the file shrank under us
    size_t got = static_cast<size_t>(n);
    for (size_t w = 0; w < got;) {
      ssize_t m = ::pwrite(to, buf.get() + w, got - w, static_cast<off_t>(done + w));
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) return m < 0 ? errno : EIO;
      w += static_cast<size_t>(m);
    }
    done += got;
  }
  return 0;
}

// Makes sure size bytes will fit before anything is written: the file-size
// limit, then the disk (reserved without changing the file's size or content).
int ReserveSize(int fd, uint64_t oldSize, uint64_t newSize) {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY &&
      newSize > lim.rlim_cur)
    return EFBIG;
  if (newSize == 0) return 0;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0) return 0;
  int err = errno;
  if (err != EOPNOTSUPP && err != ENOSYS) return err;
  // No reservation on this file system: at least ask whether the space is there.
  struct statvfs vs;
  if (newSize > oldSize && ::fstatvfs(fd, &vs) == 0 &&
      static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize < newSize - oldSize)
    return ENOSPC;
  return 0;
}

// Keeps the first size bytes of fd in a new file: beside path, else in the
// private directory. The copy is written under a temporary name and gets its
// own name only once it is synced, so a copy that a kill cut short is never
// taken for the old text; it is synced before the file is touched.
int KeepOldCopy(const std::string& path, int fd, uint64_t size, const std::string& privateDir,
                std::string& copyPath) {
  // What a killed save was writing when it died is of no use to anybody.
  RemoveDeadTemporaries(DirName(path));
  std::vector<std::string> places = {DirName(path) + "/" + OldCopyName(BaseName(path))};
  if (!privateDir.empty()) {
    std::string dir = privateDir;
    if (dir.back() != '/') dir += '/';
    RemoveDeadTemporaries(DirName(dir + "x"));
    places.push_back(dir + OldCopyName(BaseName(path)));
    // When the file's own name is too long to take the ending.
    places.push_back(dir + OldCopyName(PrivateCopyBase(path)));
  }
  int err = ENOENT;
  for (const std::string& place : places) {
    if (!PathFits(place)) {
      err = ENAMETOOLONG;
      continue;
    }
    UniqueFd copy;
    std::string temp;
    err = CreateTempBeside(place, 0600, temp, copy);
    if (err != 0) continue;
    err = CopyContent(fd, copy.Get(), size);
    if (err == 0) err = SyncFile(copy.Get());
    if (err == 0) err = copy.Close();
    if (err == 0) err = RenameNoReplace(temp, place);
    if (err == 0) {
      SyncDirectory(DirName(place));
      copyPath = place;
      return 0;
    }
    copy.Reset();
    ::unlink(temp.c_str());
  }
  return err;
}

// Gives back the room reserved past the end of the file (a truncation to
// its present size frees the blocks beyond it); its content stays.
void ReleaseReserved(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0) static_cast<void>(::ftruncate(fd, st.st_size));
}

// Rewrites a regular file in place without ever leaving it cut short: see ReplaceFile.
int RewriteInPlace(const std::string& path, const std::function<bool(FileWriter&)>& body,
                   ReplaceOptions* options) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) return errno;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) {
    fd.Reset();
    return WriteToSpecialFile(path, body);
  }
  if (options != nullptr && options->BeforeRewrite && !options->BeforeRewrite()) return ENOMEM;
  uint64_t oldSize = static_cast<uint64_t>(st.st_size);
  FileWriter counter(-1);
  if (!body(counter)) return ECANCELED;
  uint64_t newSize = counter.Written();
  // A reservation that failed half-way may hold blocks as well.
  if (int err = ReserveSize(fd.Get(), oldSize, newSize)) {
    ReleaseReserved(fd.Get());
    return err;
  }

  std::string copyPath;
  if (int err =
          KeepOldCopy(path, fd.Get(), oldSize, options ? options->PrivateDir : "", copyPath)) {
    ReleaseReserved(fd.Get());
    return err;
  }
  auto dropCopy = [&] { ::unlink(copyPath.c_str()); };

  int err = ::lseek(fd.Get(), 0, SEEK_SET) == 0 ? RunBody(fd.Get(), body) : errno;
  if (err == 0 && ::ftruncate(fd.Get(), static_cast<off_t>(newSize)) != 0) err = errno;
  if (err == 0) err = SyncFile(fd.Get());
  if (err == 0) {
    dropCopy();
    return fd.Close();
  }

  // Put the old content back; the copy stays when even that fails.
  UniqueFd copy;
  bool restored = OpenForReading(copyPath, copy, /*noFollow=*/true) == 0 &&
                  CopyContent(copy.Get(), fd.Get(), oldSize) == 0 &&
                  ::ftruncate(fd.Get(), static_cast<off_t>(oldSize)) == 0 &&
                  SyncFile(fd.Get()) == 0;
  if (restored) {
    dropCopy();
  } else if (options != nullptr) {
    options->KeptCopy = copyPath;
  }
  ReleaseReserved(fd.Get());
  return err;
}

// Gives the new file the extended attributes of the old one; false when one
// of them cannot be kept (the caller then rewrites the old file instead).
bool CopyAttributes(const std::string& from, int to) {
  ssize_t n = ::listxattr(from.c_str(), nullptr, 0);
  if (n <= 0) return n == 0 || errno == ENOTSUP;
  std::vector<char> names(static_cast<size_t>(n));
  n = ::listxattr(from.c_str(), names.data(), names.size());
  if (n < 0) return false;
  std::vector<char> value;
  for (size_t i = 0; i < static_cast<size_t>(n);) {
    const char* name = names.data() + i;
    i += std::strlen(name) + 1;
    ssize_t len = ::getxattr(from.c_str(), name, nullptr, 0);
    if (len < 0) return false;
    value.resize(static_cast<size_t>(len));
    len = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (len < 0) return false;
    value.resize(static_cast<size_t>(len));
    // One the new file already has alike (a security label given by the
    // directory) needs no permission to set again.
    std::vector<char> has(value.size() + 1);
    if (::fgetxattr(to, name, has.data(), has.size()) == len &&
        std::equal(value.begin(), value.end(), has.begin()))
      continue;
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

bool RenameRefused(int err) {
  return err == EBUSY || err == EXDEV || err == EPERM || err == EACCES;
}

}  // namespace

int ReplaceFile(const std::string& path, const std::function<bool(FileWriter&)>& body,
                ReplaceOptions* options) {
  std::string target = path;
  struct stat st;
  if (UntrustedLink(path)) return kUntrustedLink;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      // A dangling link: writing through it creates its target.
      if (errno == ENOENT) return WriteToSpecialFile(path, body);
      return errno;
    }
    target = resolved;
  }

  bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists) {
    // Renaming would succeed on a read-only file; the user's protection must hold.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return WriteToSpecialFile(target, body);
    if (st.st_nlink > 1) return RewriteInPlace(target, body, options);
  }
  RemoveDeadTemporaries(DirName(target));

  std::string temp;
  UniqueFd fd;
  if (int err = CreateTempBeside(target, exists ? 0600 : 0666, temp, fd)) {
    if (exists && (err == EACCES || err == EPERM || err == EROFS))
      return RewriteInPlace(target, body, options);
    return err;
  }
  auto discard = [&](int err) {
    fd.Reset();
    ::unlink(temp.c_str());
    return err;
  };
  if (exists) {
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd.Get(), st.st_uid, st.st_gid) != 0) {
      discard(0);
      return RewriteInPlace(target, body, options);
    }
    if (::fchmod(fd.Get(), st.st_mode & 07777) != 0) return discard(errno);
    if (!CopyAttributes(target, fd.Get())) {
      discard(0);
      return RewriteInPlace(target, body, options);
    }
  } else if (options != nullptr && options->CreateMode >= 0) {
    if (::fchmod(fd.Get(), static_cast<mode_t>(options->CreateMode) & 07777) != 0)
      return discard(errno);
  }
  if (int err = RunBody(fd.Get(), body)) return discard(err);
  if (::fsync(fd.Get()) != 0) return discard(errno);
  if (int err = fd.Close()) return discard(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = discard(errno);
    // A bind-mounted file cannot be renamed over, but it can be rewritten.
    if (exists && RenameRefused(err)) return RewriteInPlace(target, body, options);
    return err;
  }
  SyncDirectory(DirName(target));
  return 0;
}

int AppendToFile(const std::string& path, const std::function<bool(FileWriter&)>& body) {
  if (UntrustedLink(path)) return kUntrustedLink;
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
  if (!fd.Valid()) return errno;
  int fl = ::fcntl(fd.Get(), F_GETFL);
  if (fl >= 0) ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK);
  struct stat st;
  bool regular = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
  int err = RunBody(fd.Get(), body);
  if (err == 0) err = SyncFile(fd.Get());
  if (err != 0) {
    if (regular) ::ftruncate(fd.Get(), st.st_size);
    return err;
  }
  return fd.Close();
}

namespace {

// The mappings the guard covers; the handler reads them, so they are plain
// words in a fixed table. A slot is free when its size is 0.
struct GuardedMapping {
  std::atomic<uintptr_t> At{0};
  std::atomic<size_t> Size{0};
};
constexpr size_t kGuardedMappings = 16;
GuardedMapping gGuarded[kGuardedMappings];
std::atomic<int> gLostBytes{0};
struct sigaction gPreviousBusAction {};
bool gGuardInstalled = false;

// MADV_POPULATE_READ (Linux 5.14); the C library's headers may predate it.
constexpr int kPopulateRead = 22;

size_t PageSize() {
  static const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

void OnBusError(int sig, siginfo_t* info, void* /*context*/) {
  const auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
  // Only a fault has an address (a signal sent by kill has none).
  for (GuardedMapping& g : gGuarded) {
    if (info->si_code <= 0) break;
    const uintptr_t at = g.At.load();
    const size_t size = g.Size.load();
    if (size == 0 || addr < at || addr >= at + size) continue;
    // The file was cut short under the mapping: from this page to the end
    // the mapping reads as zeros from now on (pages are whole, so the
    // mapping's end is rounded up to one).
    const uintptr_t page = addr & ~(static_cast<uintptr_t>(PageSize()) - 1);
    const uintptr_t end = (at + size + PageSize() - 1) & ~(static_cast<uintptr_t>(PageSize()) - 1);
    void* got = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (got != MAP_FAILED) {
      gLostBytes.store(1);
      return;
    }
    break;
  }
  // Not a mapped file's: what was there before decides (the terminal's
  // handler, or the default end). A fault comes again on return, to that
  // handler; a signal sent by kill is sent on.
  ::sigaction(SIGBUS, &gPreviousBusAction, nullptr);
  gGuardInstalled = false;
  if (info->si_code <= 0) ::raise(sig);
}

}  // namespace

void GuardMappedFiles() {
  struct sigaction now {};
  ::sigaction(SIGBUS, nullptr, &now);
  if (gGuardInstalled && (now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == OnBusError) return;
  struct sigaction sa {};
  sa.sa_sigaction = OnBusError;
  sigemptyset(&sa.sa_mask);
  // A fault may come while a rescue copy is written from a handler's path.
  sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESTART;
  ::sigaction(SIGBUS, &sa, &gPreviousBusAction);
  gGuardInstalled = true;
}

bool TakeLostMappedBytes() { return gLostBytes.exchange(0) != 0; }

const uint8_t* MapFileReadOnly(int fd, size_t size) {
  if (size == 0) return nullptr;
  GuardedMapping* slot = nullptr;
  for (GuardedMapping& g : gGuarded)
    if (g.Size.load() == 0) {
      slot = &g;
      break;
    }
  if (slot == nullptr) return nullptr;
  GuardMappedFiles();
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) return nullptr;
  slot->At.store(reinterpret_cast<uintptr_t>(at));
  slot->Size.store(size);
  return static_cast<const uint8_t*>(at);
}

namespace {
void Unguard(const uint8_t* at) {
  for (GuardedMapping& g : gGuarded)
    if (g.Size.load() != 0 && g.At.load() == reinterpret_cast<uintptr_t>(at)) {
      g.Size.store(0);
      g.At.store(0);
    }
}
}  // namespace

void UnmapFile(const uint8_t* at, size_t size) {
  if (at == nullptr) return;
  Unguard(at);
  ::munmap(const_cast<uint8_t*>(at), size);
}

bool DetachMappedFile(const uint8_t* at, size_t size) {
  void* copy = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return false;
  // In pieces, each let go of once copied: the process never holds the
  // file's pages and their copy at once.
  constexpr size_t kPiece = 16 * 1024 * 1024;
  for (size_t from = 0; from < size; from += kPiece) {
    const size_t n = std::min(kPiece, size - from);
    std::memcpy(static_cast<uint8_t*>(copy) + from, at + from, n);
    ReleaseMappedPages(at + from, n);
  }
  // The copy takes the mapping's place: every pointer into it stays good.
  void* moved = ::mremap(copy, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, const_cast<uint8_t*>(at));
  if (moved == MAP_FAILED) {
    ::munmap(copy, size);
    return false;
  }
  Unguard(at);
  return true;
}

void ReleaseMappedPages(const uint8_t* at, size_t size) {
  // Only whole pages inside the range.
  const auto page = static_cast<uintptr_t>(PageSize());
  const uintptr_t from = (reinterpret_cast<uintptr_t>(at) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(at) + size) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void PrefetchMappedPages(const uint8_t* at, size_t size) {
  const auto page = static_cast<uintptr_t>(PageSize());
  const uintptr_t from = reinterpret_cast<uintptr_t>(at) & ~(page - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(at) + size;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, kPopulateRead);
}

}  // namespace vesk
