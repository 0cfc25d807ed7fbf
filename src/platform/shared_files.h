#pragma once
// The small files all instances of one user share (settings, history,
// clipboard): they live in a private per-user directory, are never read or
// written through a link, a FIFO or a file of another owner, and are replaced
// whole so that a reader never sees half a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// The private directory ("/tmp/vesktext-<uid>/", with its trailing slash),
// created with mode 0700 when missing and checked: a directory, owned by the
// user, no access for others. Empty when no safe directory can be had.
std::string SharedFilesPrefix();
// The same check for "<parent>/vesktext-<uid>/" under any parent directory.
std::string PrivateDirectoryPrefix(const std::string& parent);

// How far into a shared file any reader goes: a file that someone made huge
// costs bounded time and memory.
constexpr uint64_t kSharedReadLimit = 16 * 1024 * 1024;

// The content of a shared file, its first maxBytes at most; nothing when it is
// missing, unreadable or not a regular file owned by the user.
std::optional<std::string> ReadSharedFile(const std::string& path,
                                          uint64_t maxBytes = kSharedReadLimit);

// The first maxLines lines of a shared file, each cut to maxLength bytes (the
// rest of a longer line skipped), read no further than maxBytes: only as far
// as the file's format can reach, in memory bounded by those limits. Lines end
// at LF, CR or CR LF. Nothing when the file cannot be used (as above).
std::optional<std::vector<std::string>> ReadSharedLines(const std::string& path, size_t maxLines,
                                                        size_t maxLength = 255,
                                                        uint64_t maxBytes = kSharedReadLimit);

// Opens a shared file for reading under the same rules (fd set, true), for a
// reader that goes through the file itself.
bool OpenSharedFile(const std::string& path, int& fd);
// Replaces a shared file with content (mode 0600, written to a new file and
// renamed over it); false, silently, when that cannot be done safely.
bool WriteSharedFile(const std::string& path, const std::string& content);

}  // namespace vesk
