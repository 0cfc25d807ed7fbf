#pragma once
// The small files all instances of one user share (settings, history,
// clipboard): they live in a private per-user directory, are never read or
// written through a link, a FIFO or a file of another owner, and are replaced
// whole so that a reader never sees half a file.

#include <optional>
#include <string>

namespace vesk {

// The private directory ("/tmp/vesktext-<uid>/", with its trailing slash),
// created with mode 0700 when missing and checked: a directory, owned by the
// user, no access for others. Empty when no safe directory can be had.
std::string SharedFilesPrefix();
// The same check for "<parent>/vesktext-<uid>/" under any parent directory.
std::string PrivateDirectoryPrefix(const std::string& parent);

// The content of a shared file; nothing when it is missing, unreadable or
// not a regular file owned by the user.
std::optional<std::string> ReadSharedFile(const std::string& path);
// Replaces a shared file with content (mode 0600, written to a new file and
// renamed over it); false, silently, when that cannot be done safely.
bool WriteSharedFile(const std::string& path, const std::string& content);

}  // namespace vesk
