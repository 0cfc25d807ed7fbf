/*
 * Checks a file name before a command uses it. OpenWithPrompt asks for the name on the message row
 * when its mode says so and refuses names that are empty or too long. It then opens the file for
 * reading (OpenToRead) or checks, without touching it, that it could be written (CheckWritable).
 * The asking read and write modes loop until a usable name is given or the prompt is left; the
 * other modes set ErrorFlag to 1 and stop. ConfirmReplace and SameFile serve writers that must not
 * replace a file unasked.
 */
#include "files/name_prompt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/messages.h"
#include "core/editor.h"
#include "platform/file_io.h"
#include "ui/choice_bar.h"
#include "ui/file_names.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"
#include "ui/status_line.h"

namespace vesk {

namespace {

// NotPlain means the name exists but is not a regular file, and it gets its own message.
enum class Check { Ok, Failed, NotPlain };

// Opens the file for reading. A FIFO or device must not be read: the read
// would wait for a writer or never end.
Check OpenToRead(const std::string& name, UniqueFd& fd) {
  if (OpenForReading(name, fd) != 0) {
    // After a failed open, stat tells a name that exists but is not a regular file apart from one
    // that is missing or out of reach.
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? Check::NotPlain : Check::Failed;
  }
  struct stat st;
  // fstat checks the file that was actually opened, not whatever the name leads to now; a
  // non-regular one is closed again before returning.
  if (::fstat(fd.Get(), &st) != 0) return Check::Failed;
  if (!S_ISREG(st.st_mode)) {
    fd.Reset();
    return Check::NotPlain;
  }
  return Check::Ok;
}

// Whether the file could be written, found out without touching it; err
// tells why not.
Check CheckWritable(const std::string& name, int& err) {
  err = 0;
  if (UntrustedLink(name)) {
    // WriteErrorMessage turns this code into its own message.
    err = kUntrustedLink;
    return Check::Failed;
  }
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return Check::NotPlain;
    // AT_EACCESS tests with the effective IDs, the ones a later open uses.
    if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0) return Check::Ok;
    err = errno;
    return Check::Failed;
  }
  // Only a missing file may be created later, so its directory must be a directory the user can
  // write and search.
  if (errno != ENOENT) {
    err = errno;
    return Check::Failed;
  }
  std::string dir = DirName(name);
  // err stays 0 here, so the general write-error message is shown.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Check::Failed;
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return Check::Ok;
  err = errno;
  return Check::Failed;
}

// The name prompt itself; false when it was left other than with Enter.
bool AskForName(Editor& ed, std::string& name) {
  ShowMessage(ed, LineString(msg::EnterFileName), 22);
  LineString answer = FileNameCells(ed, name);
  PromptInput(ed, answer, kPromptPlain);
  DrawStatusLine(ed);
  // Left without Enter: name keeps its old value.
  if (ed.Text.ErrorFlag > 0) return false;
  name = FileNameBytes(ed, answer);
  return true;
}

}  // namespace

LineString WithName(const Editor& ed, std::string_view text, const std::string& name) {
  LineString s(text);
  s.Append(FileNameCells(ed, name));
  return s;
}

bool ConfirmReplaceAsking(Editor& ed, const std::string& name, std::string_view question) {
  struct stat st;
  // lstat makes a dangling link count as an existing name that is asked about; only answer 1
  // confirms.
  if (::lstat(name.c_str(), &st) != 0) return true;
  ed.Choice.ChoiceSelection = 2;
  ChoiceBar(ed, LineString(question), LineString(), kQuestionColours);
  DrawMessageRow(ed);
  return ed.Choice.ChoiceResult == 1;
}

bool ConfirmReplace(Editor& ed, const std::string& name) {
  return ConfirmReplaceAsking(ed, name, msg::FileExistsQuestion);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Equal device and inode: hard links, or a link and its target, compare as one file.
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

LineString WriteErrorMessage(const Editor& ed, int err, const std::string& name) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return WithName(ed, msg::DiskFull, name);
    case EFBIG:
      return WithName(ed, msg::FileTooLarge, name);
    case EROFS:
      return WithName(ed, msg::ReadOnlyFileSystem, name);
    case EACCES:
    case EPERM:
      return WithName(ed, msg::PermissionDenied, name);
    case kUntrustedLink:
      return WithName(ed, msg::UntrustedLink, name);
    default:
      return LineString(msg::WriteError);
  }
}

bool OpenWithPrompt(Editor& ed, std::string& name, int mode, UniqueFd* file) {
  // kOpenAskToWrite (1) asks, asks again and writes; kOpenRead (2) does none of these.
  const bool asks = mode == kOpenAskToRead || mode == kOpenAskToWrite || mode == kOpenAskName;
  const bool again = mode == kOpenAskToRead || mode == kOpenAskToWrite;
  const bool writing = mode == kOpenAskToWrite || mode == kOpenWrite;
  for (;;) {
    // Cleared on each pass, so a failure from an earlier round does not outlive a later success.
    ed.Text.ErrorFlag = 0;
    if (asks && !AskForName(ed, name)) break;
    // A name is used whole or refused: a shortened one would open another file.
    if (!name.empty() && !PathFits(name)) {
      ShowMessage(ed, LineString(msg::NameTooLong), 1);
      if (again) continue;
      ed.Text.ErrorFlag = 1;
      break;
    }
    if (name.empty()) {
      ShowMessage(ed, LineString(msg::FileNotFound), 1);
      // Only kOpenAskToRead asks again after an empty name.
      if (mode == kOpenAskToRead) continue;
      ed.Text.ErrorFlag = 1;
      break;
    }
    if (mode == kOpenAskName) break;
    UniqueFd fd;
    int err = 0;
    const Check check = writing ? CheckWritable(name, err) : OpenToRead(name, fd);
    if (check == Check::Ok) {
      // When writing, no descriptor is handed back and nothing is created.
      if (file != nullptr && !writing) *file = std::move(fd);
      break;
    }
    if (check == Check::NotPlain) {
      ShowMessage(ed, WithName(ed, msg::NotAPlainFile, name), 1);
    } else if (writing) {
      ShowMessage(ed, WriteErrorMessage(ed, err, name), 1);
    } else {
      ShowMessage(ed, WithName(ed, msg::FileNotFound, name), 1);
    }
    if (!again) {
      ed.Text.ErrorFlag = 1;
      break;
    }
  }
  DrawMessageRow(ed);
  return ed.Text.ErrorFlag == 0;
}

}  // namespace vesk
