#include "files/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "core/editor.h"
#include "platform/file_io.h"

#ifndef VESK_DATA_DIR
#define VESK_DATA_DIR ""
#endif

namespace vesk {

namespace {

bool IsRegularFile(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ProgramFile(const Editor& ed) {
  const std::string& path = ed.Startup.ProgramPath;
  if (path.find('/') != std::string::npos) return path;
  std::array<char, 4096> buf{};
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) return std::string(buf.data(), static_cast<size_t>(n));
  return path;
}

std::string ProgramDirectory(const Editor& ed) {
  const std::string self = ProgramFile(ed);
  const std::string::size_type slash = self.rfind('/');
  return slash == std::string::npos ? "" : self.substr(0, slash + 1);
}

std::string FindDataFile(const Editor& ed, const std::string& name) {
  if (name.empty()) return "";
  if (IsRegularFile(name)) return name;
  if (name.size() > 12 || name.find('/') != std::string::npos) return "";
  const std::string dir = ProgramDirectory(ed);
  if (!dir.empty() && IsRegularFile(dir + name)) return dir + name;
  // An installed program: share/vesktext beside its bin directory, wherever
  // the installation was moved, then where it was configured to go.
  if (!dir.empty() && IsRegularFile(dir + "../share/vesktext/" + name))
    return dir + "../share/vesktext/" + name;
  const std::string data = VESK_DATA_DIR;
  if (!data.empty() && IsRegularFile(data + "/" + name)) return data + "/" + name;
  return "";
}

bool ReadDataFileLines(const std::string& path,
                       const std::function<bool(const LineString&)>& each) {
  UniqueFd fd;
  if (OpenForReading(path, fd) != 0) return false;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Records of the data files are at most 255 bytes, as the editor writes them.
  LineReader reader(fd.Get(), LineReader::kDefaultChunk, UINT64_MAX, 255);
  LineString line;
  while (reader.Next(line))
    if (!each(line)) break;
  return true;
}

}  // namespace vesk
