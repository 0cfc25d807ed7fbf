/*
 * Wraps POSIX descriptors for the editor's reading and writing. UniqueFd owns one descriptor and
 * LineReader pulls fixed chunks into a buffer. From them it hands out lines of at most 255
 * characters ending at LF, CR or CR LF. FileWriter buffers output and keeps its first error, after
 * which it writes nothing more. ReplaceFile and AppendToFile both go through ReplaceOrAppend,
 * which writes a new temporary file beside the target, gives it the target's owner and mode, syncs
 * it and renames it over the target. It writes in place instead where a rename could not keep the
 * file's type, links, ownership or permissions.
 */
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vesk {

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
  // Self-move is a no-op; otherwise the own descriptor is closed before taking the other's.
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

// Unlike Reset, reports a close failure as its errno; 0 also when no descriptor is held.
int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  int rc = ::close(fd_);
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR.
  return rc == 0 || errno == EINTR ? 0 : errno;
}

LineReader::LineReader(int fd, size_t chunk)
    : fd_(fd), buf_(new char[chunk ? chunk : 1]), chunk_(chunk ? chunk : 1) {}

bool LineReader::Fill() {
  // End of file and errors stick: once seen, Fill never reads again.
  if (eof_ || error_) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.get(), chunk_);
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<size_t>(n);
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
  line.SetLength(0);
  cut_ = false;
  bool started = false;
  for (;;) {
    // At end or on error a line counts only if characters were begun and no error came: "ab" at
    // end without a newline is returned once, then false.
    if (pos_ == end_ && !Fill()) return started && error_ == 0;
    // A CR ended the last line; an LF right after it, even at the start of the next chunk, belongs
    // to the same line end.
    if (skipLf_) {
      skipLf_ = false;
      if (buf_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    started = true;
    const char* p = buf_.get() + pos_;
    const char* e = buf_.get() + end_;
    const char* q = p;
    while (q < e && *q != '\n' && *q != '\r') ++q;
    size_t n = static_cast<size_t>(q - p);
    // Characters past 255 are dropped and cut_ set, but the scan still runs to the line's end.
    size_t room = static_cast<size_t>(255 - line.Length());
    if (n > room) {
      cut_ = true;
      n = room;
    }
    if (n) line.Append(std::string_view(p, n));
    if (q < e) {
      skipLf_ = *q == '\r';
      pos_ = static_cast<size_t>(q - buf_.get()) + 1;
      return true;
    }
    // The chunk ended inside the line; the next Fill continues it.
    pos_ = end_;
  }
}

// CR LF is one line end, a lone CR or LF one each, and a final terminator adds no empty line:
// "a\r\nb\n" gives {"a","b"} and "\r\r" gives {"",""}. Each line is cut to maxLength.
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
    // A write of zero bytes would loop forever, so it is reported as EIO.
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
  // Buffered bytes are flushed first when the new ones would overflow capacity, keeping output in
  // order.
  if (buf_.size() + bytes.size() > capacity_ && !Flush()) return false;
  // Bytes that alone fill the buffer go straight to the descriptor after the flush.
  if (bytes.size() >= capacity_) {
    error_ = WriteAll(fd_, bytes.data(), bytes.size());
    return error_ == 0;
  }
  buf_.append(bytes);
  return true;
}

bool FileWriter::Flush() {
  if (error_) return false;
  if (!buf_.empty()) error_ = WriteAll(fd_, buf_.data(), buf_.size());
  // The buffer is emptied even after a failure, as error_ already stops further writes.
  buf_.clear();
  return error_ == 0;
}

int OpenForReading(const std::string& path, UniqueFd& fd, bool noFollow) {
  // O_NONBLOCK lets opening a FIFO without a writer return at once; O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0);
  int f = ::open(path.c_str(), flags);
  if (f < 0) return errno;
  fd = UniqueFd(f);
  return 0;
}

int CreateExclusive(const std::string& path, mode_t mode, UniqueFd& fd) {
  // O_EXCL with O_NOFOLLOW fails with EEXIST when anything, a link included, already has the name.
  int f =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  if (f < 0) return errno;
  fd = UniqueFd(f);
  return 0;
}

// "a" gives ".", "/a" gives "/", "x/y/z" gives "x/y".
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
  // Up to 100 names of pid and a process-wide counter are tried; any error but EEXIST stops at
  // once, and 100 taken names return EEXIST.
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    tempPath =
        dir + "/.vesktext-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    err = CreateExclusive(tempPath, mode, fd);
  }
  return err;
}

namespace {

// Syncing the directory makes the rename itself durable.
void SyncDirectory(const std::string& dir) {
  int f = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f < 0) return;
  ::fsync(f);  // best effort: the rename is done either way
  ::close(f);
}

// A body that returns false without a write error is reported as ECANCELED, so the caller always
// gets a non-zero code.
int RunBody(int fd, const std::function<bool(FileWriter&)>& body) {
  FileWriter w(fd);
  bool ok = body(w) && w.Flush();
  if (ok) return 0;
  return w.Error() ? w.Error() : ECANCELED;
}

int WriteInPlace(const std::string& path, const std::function<bool(FileWriter&)>& body,
                 bool append) {
  int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
  // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging the editor.
  UniqueFd fd(::open(path.c_str(), flags, 0666));
  if (!fd.Valid()) return errno;
  // O_NONBLOCK was needed only for the open; cleared, later writes wait as usual.
  int fl = ::fcntl(fd.Get(), F_GETFL);
  if (fl >= 0) ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK);
  if (int err = RunBody(fd.Get(), body)) return err;
  // EINVAL and ENOTSUP come from descriptors that cannot be synced, such as a pipe, and are not
  // failures.
  if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return fd.Close();
}

// Copies the whole of the file at path into out.
bool CopyFileInto(const std::string& path, FileWriter& out) {
  UniqueFd in;
  if (OpenForReading(path, in) != 0) return false;
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(in.Get(), buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!out.Write(std::string_view(buf, static_cast<size_t>(n)))) return false;
  }
}

// The file at path replaced by what body writes, or (append) by its old
// content followed by that; the same new-file-and-rename path either way.
int ReplaceOrAppend(const std::string& path, const std::function<bool(FileWriter&)>& body,
                    bool append) {
  std::string target = path;
  struct stat st;
  // A link is resolved so the rename replaces the file it points to, leaving the link itself in
  // place.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      // A dangling link: writing through it creates its target.
      if (errno == ENOENT) return WriteInPlace(path, body, append);
      return errno;
    }
    target = resolved;
  }

  bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists) {
    // Renaming would succeed on a read-only file; the user's protection must hold.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    // Something other than a regular file, or a file with other hard links, is written where it is
    // so every name sees the new content.
    if (!S_ISREG(st.st_mode) || st.st_nlink > 1) return WriteInPlace(target, body, append);
    // A file that may be written but not read can only be added to where it is.
    if (append && ::faccessat(AT_FDCWD, target.c_str(), R_OK, AT_EACCESS) != 0)
      return WriteInPlace(target, body, true);
  }

  std::string temp;
  UniqueFd fd;
  // An existing file's copy starts at 0600 until fchmod gives it the old mode; a new file takes
  // 0666 less the umask.
  if (int err = CreateTempBeside(target, exists ? 0600 : 0666, temp, fd)) {
    // A directory the user cannot create in still lets a writable file be written where it is.
    if (exists && (err == EACCES || err == EPERM)) return WriteInPlace(target, body, append);
    return err;
  }
  auto discard = [&](int err) {
    fd.Reset();
    ::unlink(temp.c_str());
    return err;
  };
  if (exists) {
    // When the old owner or group cannot be given to the copy, the copy is thrown away and the
    // file written in place, keeping its ownership.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd.Get(), st.st_uid, st.st_gid) != 0) {
      discard(0);
      return WriteInPlace(target, body, append);
    }
    if (::fchmod(fd.Get(), st.st_mode & 07777) != 0) return discard(errno);
  }
  if (append && exists) {
    // The old content goes first, then the body's, all into the new file.
    auto withOld = [&](FileWriter& w) { return CopyFileInto(target, w) && body(w); };
    if (int err = RunBody(fd.Get(), withOld)) return discard(err);
  } else if (int err = RunBody(fd.Get(), body)) {
    return discard(err);
  }
  // The data is synced and closed before the rename, so the target is never replaced by a partly
  // written file.
  if (::fsync(fd.Get()) != 0) return discard(errno);
  if (int err = fd.Close()) return discard(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) return discard(errno);
  SyncDirectory(DirName(target));
  return 0;
}

}  // namespace

int ReplaceFile(const std::string& path, const std::function<bool(FileWriter&)>& body) {
  return ReplaceOrAppend(path, body, false);
}

int AppendToFile(const std::string& path, const std::function<bool(FileWriter&)>& body) {
  return ReplaceOrAppend(path, body, true);
}

}  // namespace vesk
