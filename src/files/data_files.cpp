/*
 * Finds and reads the editor's data files. FindDataFile and FindFileToEdit share Lookup, which
 * tries the name as given and then, for a short name without a slash, each directory
 * DataDirectories lists. Those directories are the started-from directory, the executable's real
 * directory, the share/vesktext directory beside each, and VESK_DATA_DIR. FindDataFile passes over
 * an unsafe file found as given, and TellSkipped reports each such path once by remembering it in
 * ed.Files.SkippedDataFiles. ReadDataFileLines then hands a found file's records, decoded as
 * KOI8-R or UTF-8, to a callback.
 */
#include "files/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "base/messages.h"
#include "core/editor.h"
#include "files/name_prompt.h"
#include "files/utf8_files.h"
#include "platform/file_io.h"
#include "ui/message_row.h"
#include "ui/stored_text.h"

#ifndef VESK_DATA_DIR
// Left empty when the build gives no data directory, so DataDirectories adds nothing for it.
#define VESK_DATA_DIR ""
#endif

namespace vesk {

namespace {

// A name longer than this is looked for only as given, never in the data directories.
constexpr size_t kShortNameLimit = 12;

bool IsRegularFile(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The directory of the program as started: argv[0]'s, or the PATH entry
// that holds it; a symbolic link is not followed.
std::string StartedFromDirectory(const Editor& ed) {
  const std::string& argv0 = ed.Startup.ProgramPath;
  // With no program path there is nothing to go on; the PATH search below would try a bare
  // directory.
  if (argv0.empty()) return "";
  const std::string::size_type slash = argv0.rfind('/');
  // A path with a slash gives its own directory with the slash, e.g. "/usr/bin/vesk" gives
  // "/usr/bin/"; a relative one stays relative to the current directory.
  if (slash != std::string::npos) return argv0.substr(0, slash + 1);
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    // The last entry has no colon, so find's npos is cut to the remaining size; an empty entry
    // stands for ".".
    const size_t colon = std::min(rest.find(':'), rest.size());
    const std::string dir = WithSlash(colon == 0 ? "." : std::string(rest.substr(0, colon)));
    if (::access((dir + argv0).c_str(), X_OK) == 0) return dir;
    // Past the last entry colon equals size, so the min keeps remove_prefix within the view and
    // ends the loop.
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  return "";
}

// The directory of the program's real file, all links resolved.
std::string RealDirectory() {
  char resolved[PATH_MAX];
  // Linux's /proc/self/exe resolved by realpath; "" when unavailable, and DataDirectories then
  // skips it.
  if (::realpath("/proc/self/exe", resolved) == nullptr) return "";
  std::string self = resolved;
  return self.substr(0, self.rfind('/') + 1);
}

void TellSkipped(Editor& ed, const std::string& path) {
  std::vector<std::string>& told = ed.Files.SkippedDataFiles;
  // Each skipped path is told once per session, however often it is looked up.
  if (std::find(told.begin(), told.end(), path) != told.end()) return;
  told.push_back(path);
  ShowMessage(ed, WithName(ed, msg::UnsafeDataFile, path), 1);
}

// The lookup; skipped receives a current directory's file that was passed over.
std::string Lookup(const Editor& ed, const std::string& name, bool safeOnly, std::string& skipped) {
  if (name.empty()) return "";
  struct stat st;
  // stat follows links, so a link to a regular file counts as one here.
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (!safeOnly || SafeDataFile(st)) return name;
    // Recorded for the caller to report, and the search goes on in the data directories.
    skipped = name;
  }
  if (name.size() > kShortNameLimit || name.find('/') != std::string::npos) return "";
  for (const std::string& dir : DataDirectories(ed))
    if (IsRegularFile(dir + name)) return dir + name;
  return "";
}

}  // namespace

bool SafeDataFile(const struct stat& st) {
  // Owner must be the effective user or root, and neither the group nor the others' write bit may
  // be set: mode 0664 fails, 0644 passes.
  return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool AcceptDataFile(Editor& ed, const std::string& path) {
  struct stat st;
  // A path stat cannot reach is accepted; only an existing file that fails the test is refused and
  // told.
  if (::stat(path.c_str(), &st) != 0 || SafeDataFile(st)) return true;
  TellSkipped(ed, path);
  return false;
}

std::vector<std::string> DataDirectories(const Editor& ed) {
  std::vector<std::string> dirs;
  auto add = [&](const std::string& dir) {
    // Empty and repeated directories are dropped, so when the started-from and real directories
    // match, each pair is added once.
    if (!dir.empty() && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  };
  // An installed program keeps its files in share/vesktext beside its bin
  // directory, wherever the installation was moved.
  for (const std::string& dir : {StartedFromDirectory(ed), RealDirectory()}) {
    if (dir.empty()) continue;
    add(dir);
    add(dir + "../share/vesktext/");
  }
  const std::string data = VESK_DATA_DIR;
  if (!data.empty()) add(WithSlash(data));
  return dirs;
}

std::string ProgramFile(const Editor& ed) {
  const std::string& path = ed.Startup.ProgramPath;
  if (path.find('/') != std::string::npos) return path;
  std::array<char, 4096> buf{};
  // readlink does not end the name with a NUL, so one byte is kept free and the length n builds
  // the string.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) return std::string(buf.data(), static_cast<size_t>(n));
  return path;
}

std::string ProgramDirectory(const Editor& ed) {
  const std::string self = ProgramFile(ed);
  const std::string::size_type slash = self.rfind('/');
  return slash == std::string::npos ? "" : self.substr(0, slash + 1);
}

std::string FindDataFile(Editor& ed, const std::string& name) {
  std::string skipped;
  std::string found = Lookup(ed, name, true, skipped);
  if (!skipped.empty()) TellSkipped(ed, skipped);
  return found;
}

std::string FindFileToEdit(const Editor& ed, const std::string& name) {
  std::string skipped;
  return Lookup(ed, name, false, skipped);
}

bool ReadDataFileLines(const std::string& path, const std::function<bool(const LineString&)>& each,
                       bool recognise) {
  UniqueFd fd;
  if (OpenForReading(path, fd) != 0) return false;
  struct stat st;
  // fstat on the opened descriptor checks the very file that will be read, not whatever the name
  // points to later.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Records of the data files are at most 255 characters, as the editor
  // writes them; one of UTF-8 takes up to a few bytes a character.
  constexpr int kRecordLimit = 255;
  constexpr size_t kBytesPerCharacter = 16;
  LineReader reader(fd.Get(), LineReader::kDefaultChunk, UINT64_MAX,
                    kRecordLimit * kBytesPerCharacter);
  bool utf8 = false;
  if (recognise) {
    const Utf8Scan scan = ScanUtf8File(fd.Get());
    utf8 = scan.Kind == Utf8Kind::Utf8 || scan.Kind == Utf8Kind::Foreign;
  }
  std::string bytes;
  for (bool first = true; reader.Next(bytes); first = false) {
    // A UTF-8 byte order mark is dropped only from the first line, and only when the scan found
    // UTF-8.
    if (first && utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    // The marker is compared after the mark is dropped; it switches the rest of the file to UTF-8
    // and is not passed on.
    if (first && bytes == kUtf8MarkerLine) {
      utf8 = true;
      continue;
    }
    LineString line = StoredText(bytes, utf8);
    // A line that decodes to more than 255 characters is cut to 255.
    ShortenWhole(line, kRecordLimit);
    // The callback returning false stops reading; the result is still true.
    if (!each(line)) break;
  }
  return true;
}

}  // namespace vesk
