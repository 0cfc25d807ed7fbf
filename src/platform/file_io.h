#pragma once
// Thin wrappers of the POSIX file calls behind loading, saving and the shared
// files. Every operation reports an errno value (0 for success) that the
// caller tests right after the call; nothing here touches the screen.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_string.h"

namespace vesk {

// Owns one file descriptor and closes it on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.Release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();
  // Closes now; the errno of a failed close (data may not have reached the disk), else 0.
  int Close();

 private:
  int fd_ = -1;
};

// Reads text lines from a file in large chunks. A line ends at LF, CR or
// CR LF; at most 255 bytes of a line are kept and the rest of the physical
// line is skipped; every other byte value is kept as it is.
class LineReader {
 public:
  static constexpr size_t kDefaultChunk = 64 * 1024;
  // Reads no further than limit bytes into the file (the end of the file for
  // the reader), so that a huge file costs bounded time.
  // maxLine: records of a data file longer than that are cut there (the rest
  // of the line is skipped); a text's lines are read whole.
  explicit LineReader(int fd, size_t chunk = kDefaultChunk, uint64_t limit = UINT64_MAX,
                      size_t maxLine = SIZE_MAX);

  // The next line into line, whole; false at the end of the file or on a
  // read error.
  bool Next(LineString& line);
  // The same with the line's bytes.
  bool Next(std::string& line);
  // How the last line returned ended: 0 at the end of the file, 1 LF, 2 CR LF, 3 CR.
  int LastEnd() const { return end_kind_; }
  // The last line returned was longer than maxLine and was cut.
  bool LastLineCut() const { return cut_; }
  // errno of a failed read, 0 when the file was read to its end.
  int Error() const { return error_; }

 private:
  bool Fill();

  int fd_;
  std::unique_ptr<char[]> buf_;
  size_t chunk_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  uint64_t left_;  // bytes that may still be read
  int end_kind_ = 0;
  size_t maxLine_;
  bool cut_ = false;
  int error_ = 0;
};

// The lines of a text held in memory, split by the same rules as LineReader.
std::vector<std::string> SplitLines(std::string_view content, size_t maxLength = 255);

// Buffers output to a file descriptor; the first failed write is kept and
// every later write is refused. Without a descriptor (fd < 0) it only counts
// the bytes it is given.
class FileWriter {
 public:
  explicit FileWriter(int fd, size_t capacity = 64 * 1024);
  bool Write(std::string_view bytes);
  bool Flush();
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }
  // Bytes accepted so far.
  uint64_t Written() const { return written_; }

 private:
  int fd_;
  std::string buf_;
  size_t capacity_;
  uint64_t written_ = 0;
  int error_ = 0;
};

// Writes everything to fd (partial writes and interruptions retried).
int WriteAll(int fd, const char* data, size_t size);

// Opens an existing file for reading without blocking on a FIFO or a device.
// The errno of the failure, or 0 with fd set.
int OpenForReading(const std::string& path, UniqueFd& fd, bool noFollow = false);

// Creates a new file that did not exist (O_EXCL, never through a symbolic link).
int CreateExclusive(const std::string& path, mode_t mode, UniqueFd& fd);

// Creates a new, empty file beside target under a name nobody else uses
// (mode as given, O_EXCL); tempPath receives its name.
int CreateTempBeside(const std::string& target, mode_t mode, std::string& tempPath, UniqueFd& fd);

// The directory part of a path ("." when it has none), and the part after the last "/".
std::string DirName(const std::string& path);
std::string BaseName(const std::string& path);

// Whether the system takes path as it is: shorter than its path limit, and
// no part longer than its name limit. Names are never cut to fit; one that
// does not fit is refused.
bool PathFits(const std::string& path);

// What the editor's writes return for a symbolic link they refuse: one in a
// sticky directory that everybody may write (such as /tmp), owned neither by
// the user nor by the directory's owner. The kernel refuses to follow such a
// link on open (protected_symlinks); a write that resolves the link itself
// must refuse it as well, or another user could aim it at the user's files.
constexpr int kUntrustedLink = 4096;  // above every errno value
bool UntrustedLink(const std::string& path);

// Whether the process that named a left-over file is gone.
bool ProcessGone(long pid);

// Removes the temporary files of saves ("<dir>/.vesktext-<pid>-<n>.tmp")
// that a process which is gone left behind: only regular files of this user.
void RemoveDeadTemporaries(const std::string& dir);

// Copies of old content that an in-place save of path left behind because
// its process died while writing (beside the file, then in the private
// directory given, which may be empty, also under the name that stands for a
// path too long to take the copy's ending). Only whole copies are named: a
// copy gets its name once it is written and synced.
std::vector<std::string> FindLeftCopies(const std::string& path, const std::string& privateDir);

// The mode of a new file of the editor's own data (key macros, keystrokes):
// 0666 less the umask and less write permission for the group and others,
// so that the file is one the editor will read again from the current
// directory.
mode_t OwnDataFileMode();

// A file mapped read-only into memory, so that a huge text need not be
// copied. Another program may cut the file short while it is mapped; reading
// a page past its new end would kill the process (SIGBUS). The guard below
// maps zero pages over the lost part instead and notes that it did, so the
// editor goes on with what it holds.
// Maps size bytes of fd from its start (size > 0); null when the system
// refuses. The mapping is guarded from then on.
const uint8_t* MapFileReadOnly(int fd, size_t size);
// Ends a mapping made by MapFileReadOnly.
void UnmapFile(const uint8_t* at, size_t size);
// The mapping at..at+size becomes private memory holding the same bytes at
// the same addresses: the file is never read through it again. false when
// memory is short (the mapping stays as it was).
bool DetachMappedFile(const uint8_t* at, size_t size);
// Lets go of the pages of a mapped range that the process holds: they are
// read from the file again when touched.
void ReleaseMappedPages(const uint8_t* at, size_t size);
// Asks for the pages of a mapped range in one call, before they are read.
void PrefetchMappedPages(const uint8_t* at, size_t size);
// Installs the guard again (another handler of SIGBUS may have replaced it:
// the terminal's, put back when it closed). Done by every mapping.
void GuardMappedFiles();
// Whether the guard replaced lost pages of a mapped file since the last call.
bool TakeLostMappedBytes();

// What ReplaceFile may be told and tells back.
struct ReplaceOptions {
  // Mode for a file that does not exist (a file removed since it was
  // loaded comes back as it was); -1: 0666 less the umask.
  int CreateMode = -1;
  // Where an old copy was kept because it could not be put back.
  std::string KeptCopy;
  // The private directory for the old copy when the file's own directory
  // will not take it.
  std::string PrivateDir;
  // Called before the file is rewritten in place, while its old content is
  // still whole: body must not read from a mapping of the file it writes.
  // false cancels the save (ENOMEM).
  std::function<bool()> BeforeRewrite;
};

// Replaces the whole file at path with what body writes. The new content goes
// into a new file in the same directory, is synced and renamed over the old
// file, which keeps its permission bits, owner, group and extended attributes
// (ACLs among them); a symbolic link is followed and its target replaced.
// A file with several hard links, one whose owner, group or attributes cannot
// be kept, one in a directory the user may not write, or one the system will
// not rename over (a bind-mounted file) is rewritten in place instead: the
// new size is reserved first (a full disk or a size limit fails before
// anything changes), a copy of the old content is kept beside the file or in
// the private directory until the new content is on disk, and a failed write
// puts the old content back. A file the user may not write is refused
// (EACCES), and so is a symbolic link another user planted in a shared
// directory (kUntrustedLink). On failure the old file is left as it was, no
// new file is left behind and no room stays reserved; body returns false after a failed write (its
// FileWriter holds the errno). body may be run twice (once to count the bytes).
int ReplaceFile(const std::string& path, const std::function<bool(FileWriter&)>& body,
                ReplaceOptions* options = nullptr);

// Appends what body writes to the file at path (created when missing); a
// failed append is cut off again, leaving the file as it was.
int AppendToFile(const std::string& path, const std::function<bool(FileWriter&)>& body);

}  // namespace vesk
