#include "files/load_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/characters.h"
#include "base/charset.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/undo_history.h"
#include "files/code_pages.h"
#include "files/copies.h"
#include "files/name_prompt.h"
#include "files/utf8_files.h"
#include "platform/file_io.h"
#include "platform/shared_files.h"
#include "ui/cells.h"
#include "ui/choice_bar.h"
#include "ui/key_reader.h"
#include "ui/message_row.h"
#include "ui/program_exit.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

// After a failed automatic save the next one waits this many times as long.
constexpr int kAutoSaveBackOff = 10;
constexpr int kMaxSaveCopies = 100;

void SetBlankLine(Editor& ed) {
  LineString& b = ed.Text.BlankLine;
  b.SetLength(0);
  b.PadTo(ed.Text.MinLineAllocation);
}

// The three characters after the dot as a whole number, sign allowed.
bool ParseExtensionNumber(std::string_view s, int& n) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
  }
  if (negative) n = -n;
  return true;
}

enum class Opened { Ok, Missing, Unreadable, Invalid, TooLong };

Opened OpenEditedFile(const std::string& name, UniqueFd& fd) {
  // A name the system would not take whole is refused, never shortened.
  if (!PathFits(name)) return Opened::TooLong;
  int err = OpenForReading(name, fd);
  struct stat st;
  if (err == 0) {
    // A directory, FIFO or device is not a text to edit, and must not be saved over.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Opened::Unreadable;
    return Opened::Ok;
  }
  if (err == ENOENT) return Opened::Missing;
  if (err == ENAMETOOLONG) return Opened::TooLong;
  // Something of that name is there but may not be read: it must stay as it is.
  if (::lstat(name.c_str(), &st) == 0) return Opened::Unreadable;
  return Opened::Invalid;
}

enum class Pass { Done, ReadError };

// The KOI8-R bytes of UTF-8 whose every character KOI8-R has; false for
// any other.
bool Utf8ToKoi8(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size();) {
    char32_t cp;
    const size_t used = DecodeUtf8Kept(in, i, cp);
    const int k = IsRawByte(cp) ? -1 : Koi8FromUnicode(cp);
    if (k < 0) return false;
    out += static_cast<char>(k);
    i += used;
  }
  return true;
}

// The lines of the file into the text, as many as memory holds, each kept
// with the bytes it was read with. A UTF-8 file's byte order mark is no
// character of its first line (it is written again when the file is saved).
Pass ReadLinesFrom(Editor& ed, LineReader& reader, bool utf8) {
  TextState& t = ed.Text;
  std::string line, koi8;
  bool endSeen = false;
  bool first = true;
  while (reader.Next(line)) {
    if (first && utf8 && ed.Files.Utf8.Bom && line.starts_with("\xEF\xBB\xBF")) {
      line.erase(0, 3);
      // A mark and nothing else is an empty text.
      if (line.empty() && reader.LastEnd() == 0) break;
    }
    first = false;
    // Only a line with bytes beyond ASCII needs decoding when it is fetched,
    // and not even that when KOI8-R has all its characters: it is kept as
    // their KOI8-R bytes, which go back to the same UTF-8.
    bool decode =
        utf8 && std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
    if (decode && Utf8ToKoi8(line, koi8)) {
      line.swap(koi8);
      decode = false;
    }
    const auto end = static_cast<LineEnding>(reader.LastEnd());
    if (!endSeen && end != LineEnding::None) {
      // New lines end as the text's first line does.
      t.Lines.SetUsualEnd(end);
      endSeen = true;
    }
    if (!AppendLoadedLine(ed, line, t.MinLineAllocation, end, decode)) {
      // The lines read so far stay; saving them asks first.
      ShowMessage(ed, LineString(msg::NotEnoughMemory), 1);
      ed.Files.LostAtLoad = true;
      return Pass::Done;
    }
  }
  return reader.Error() ? Pass::ReadError : Pass::Done;
}

// A mapped file's lines, indexed where they lie: a line whose bytes are kept
// as read points into the mapping, and the pages read are let go of as the
// reading goes on, so the file costs the process its table, not its size.
class MappedLines {
 public:
  MappedLines(const uint8_t* base, size_t size) : base_(base), size_(size) {}

  // Lines from where the last call stopped. firstScreen: at most that many
  // lines, and only lines whose end lies in the file's first piece, which
  // must hold no byte beyond ASCII (false at once when it does); such lines
  // are the same whatever the file's encoding turns out to be.
  bool Read(Editor& ed, bool utf8, int firstScreen = 0) {
    TextState& t = ed.Text;
    const bool plain = ed.Files.Utf8.PlainText;
    size_t limit = size_;
    if (firstScreen > 0) {
      limit = std::min(size_, kFirstPiece);
      if (std::any_of(base_, base_ + limit, [](uint8_t c) { return c >= 0x80; })) return false;
    }
    std::string koi8;
    int lines = 0;
    while (at_ < limit && (firstScreen == 0 || lines < firstScreen)) {
      if (firstScreen == 0 && at_ >= released_ + kPiece) {
        ReleaseMappedPages(base_ + released_, at_ - released_);
        released_ = at_;
        PrefetchMappedPages(base_ + at_, std::min(kPiece, size_ - at_));
      }
      const uint8_t* p = base_ + at_;
      const size_t stop = LineStop();
      LineEnding end = LineEnding::None;
      size_t next = size_;
      if (stop < size_ && base_[stop] == '\n') {
        end = LineEnding::Lf;
        next = stop + 1;
      } else if (stop < size_) {
        const bool lf = stop + 1 < size_ && base_[stop + 1] == '\n';
        end = lf ? LineEnding::CrLf : LineEnding::Cr;
        next = stop + (lf ? 2 : 1);
      }
      // The first screen takes only lines whose end is certain within its piece.
      if (firstScreen > 0 && (next > limit || (end == LineEnding::Cr && next >= limit))) break;
      std::string_view bytes(reinterpret_cast<const char*>(p), stop - at_);
      at_ = std::min(next, size_);
      if (first_ && utf8 && ed.Files.Utf8.Bom && bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        // A mark and nothing else is an empty text.
        if (bytes.empty() && end == LineEnding::None) break;
      }
      first_ = false;
      bool decode = utf8 && !plain &&
                    std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
      bool inStore = true;
      if (decode && Utf8ToKoi8(bytes, koi8)) {
        // Kept as KOI8-R bytes (see ReadLinesFrom): a copy of its own.
        bytes = koi8;
        decode = false;
        inStore = false;
      }
      if (!endSeen_ && end != LineEnding::None) {
        t.Lines.SetUsualEnd(end);
        endSeen_ = true;
      }
      if (!AppendLoadedLine(ed, bytes, t.MinLineAllocation, end, decode, inStore)) {
        ShowMessage(ed, LineString(msg::NotEnoughMemory), 1);
        ed.Files.LostAtLoad = true;
        at_ = size_;
        break;
      }
      ++lines;
    }
    if (firstScreen == 0) ReleaseMappedPages(base_ + released_, size_ - released_);
    return true;
  }

  // The file's bytes as UTF-8 goes, scanned piece by piece.
  Utf8Scan Scan() const {
    Utf8Scanner scanner;
    for (size_t from = 0; from < size_; from += kPiece) {
      const size_t n = std::min(kPiece, size_ - from);
      PrefetchMappedPages(base_ + from, n);
      const bool goOn = scanner.Feed(base_ + from, n);
      ReleaseMappedPages(base_ + from, n);
      if (!goOn) break;
    }
    return scanner.Finish();
  }

 private:
  static constexpr size_t kPiece = 32 * 1024 * 1024;
  static constexpr size_t kFirstPiece = 64 * 1024;
  const uint8_t* base_;
  size_t size_;
  size_t at_ = 0;
  size_t released_ = 0;
  bool first_ = true;
  bool endSeen_ = false;

  // Where a byte value was found, or how far it is known not to follow.
  struct Seen {
    size_t At = 0;
    size_t Scanned = 0;  // none in [reading position, Scanned) when not Found
    bool Found = false;
  };
  Seen lf_, cr_;

  // The first c from the reading position on before upTo (upTo when none).
  // Each byte is looked at once for each value, however the lines run.
  size_t FindBefore(Seen& seen, char c, size_t upTo) const {
    if (seen.Found && seen.At >= at_) return std::min(seen.At, upTo);
    seen.Found = false;
    const size_t from = std::max(at_, seen.Scanned);
    if (from >= upTo) return upTo;
    const void* q = std::memchr(base_ + from, c, upTo - from);
    if (q == nullptr) {
      seen.Scanned = upTo;
      return upTo;
    }
    seen.At = static_cast<size_t>(static_cast<const uint8_t*>(q) - base_);
    seen.Scanned = seen.At;
    seen.Found = true;
    return seen.At;
  }

  // Where the line from the reading position ends: its first LF or CR, the
  // size when neither follows. The file is looked through a piece at a time:
  // one without line ends is never read in one go.
  size_t LineStop() {
    for (size_t to = std::min(size_, at_ + kPiece);; to = std::min(size_, to + kPiece)) {
      const size_t lf = FindBefore(lf_, '\n', to);
      const size_t cr = FindBefore(cr_, '\r', lf);
      if (cr < lf) return cr;
      if (lf < to || to == size_) return lf;
    }
  }
};

// The first screen of the text as loaded so far, shown at once: the rest of
// a huge file is read before the first key is taken.
void ShowFirstScreen(Editor& ed) {
  const int top = ed.Cursor.TopLine;
  const int shift = ed.Cursor.HorizontalShift;
  ed.Cursor.TopLine = 1;
  ed.Cursor.HorizontalShift = 0;
  DrawWindow(ed);
  ed.Cursor.TopLine = top;
  ed.Cursor.HorizontalShift = shift;
  // The terminal gets the picture when no key is waiting.
  KeyPressed(ed);
}

// A big file's lines through a mapping; false when it cannot be mapped (the
// caller reads it as any other).
bool LoadMapped(Editor& ed, int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size <= 0 ||
      static_cast<uint64_t>(st.st_size) < ed.Files.MapFrom)
    return false;
  const auto size = static_cast<size_t>(st.st_size);
  const uint8_t* base = ed.Text.Lines.MapFile(fd, size);
  if (base == nullptr) return false;
  MappedLines lines(base, size);
  if (lines.Read(ed, false, std::max(ed.Screen.ScreenHeight, 1))) ShowFirstScreen(ed);
  BeginUtf8Loading(ed, lines.Scan());
  lines.Read(ed, ed.Files.FileCodePage == CodePage::UTF8);
  return true;
}

Pass ReadLines(Editor& ed, int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    ed.Text.Lines.ExpectLoaded(static_cast<size_t>(st.st_size));
  LineReader reader(fd);
  return ReadLinesFrom(ed, reader, ed.Files.FileCodePage == CodePage::UTF8);
}

// The whole file into the text; false when it turned out unreadable.
bool ReadEditedFile(Editor& ed, int fd) {
  if (LoadMapped(ed, fd)) return true;
  BeginUtf8Loading(ed, fd);
  if (ReadLines(ed, fd) == Pass::Done) return true;
  FreeAllLines(ed);
  return false;
}

// One changed line as it goes to disk: without trailing blanks and NULs
// (but with those the line was read with, so a changed line keeps what it
// ended with), control bytes as the mode says.
// Characters as the bytes of the file's encoding, appended to out. A kept
// raw byte goes out as itself; a character the encoding lacks as its UTF-8,
// so that nothing is dropped.
void EncodeLine(const TextCell* cells, size_t n, CodePage page, std::string& out) {
  if (page == CodePage::UTF8) {
    AppendCellsAsUtf8(cells, n, out);
    return;
  }
  if (page != CodePage::KOI8) {
    // DOS 866 and Windows 1251: each character as its own byte there.
    for (size_t i = 0; i < n; ++i) {
      const int b = PageByteOfCell(page, cells[i]);
      if (b >= 0)
        out += static_cast<char>(b);
      else
        AppendCellsAsUtf8(cells + i, 1, out);
    }
    return;
  }
  const size_t start = out.size();
  out.resize(start + n);
  size_t k = start;
  for (size_t i = 0; i < n; ++i) {
    const TextCell c = cells[i];
    if (IsKoi8Cell(c)) {
      out[k++] = static_cast<char>(c);
      continue;
    }
    out.resize(k);
    AppendCellsAsBytes(&c, 1, out);
    k = out.size();
    out.resize(k + (n - i - 1));
  }
  out.resize(k);
}

// The characters go out in the file's encoding (EncodeLine).
void FormatLine(const LineString& line, std::string_view orig, int mode, CodePage page,
                std::string& out) {
  out.clear();
  const TextCell* chars = line.Data() + 1;
  int length = line.Length();
  while (length > 0 && (chars[length - 1] == ' ' || chars[length - 1] == 0)) --length;
  if (mode == kKeepControls) {
    EncodeLine(chars, static_cast<size_t>(length), page, out);
    size_t tail = orig.size();
    while (tail > 0 && (orig[tail - 1] == ' ' || orig[tail - 1] == 0)) --tail;
    out.append(orig.substr(tail));
    return;
  }
  LineString shown;
  for (int i = 0; i < length; ++i) {
    const TextCell c = chars[i];
    if (c >= 32) {
      shown.Append(c);
    } else if (mode == kControlsAsBlanks) {
      shown.Append(' ');
    } else {
      shown.Append('#');
      shown.Append(std::to_string(c));
    }
  }
  if (mode == kControlsAsNumbers && shown.Length() > 255) shown.SetLength(255);
  EncodeLine(shown.Data() + 1, static_cast<size_t>(shown.Length()), page, out);
}

// The edited file as it is on disk now, remembered to notice another
// program's change before the next save.
void RememberDiskState(Editor& ed) {
  FileState::DiskState& d = ed.Files.OnDisk;
  struct stat st;
  d.Known = !ed.Files.FileName.empty() && ::stat(ed.Files.FileName.c_str(), &st) == 0;
  if (!d.Known) return;
  d.Path = ed.Files.FileName;
  d.Device = st.st_dev;
  d.Inode = st.st_ino;
  d.Size = st.st_size;
  d.ModifiedSec = st.st_mtim.tv_sec;
  d.ModifiedNsec = st.st_mtim.tv_nsec;
  d.Mode = st.st_mode;
}

// Before the edited file is overwritten: when another program changed or
// replaced it since it was loaded or saved, the user decides; a removed file
// comes back with its old mode. false when the user declined.
bool ConfirmOverwrite(Editor& ed, ReplaceOptions& options) {
  const FileState::DiskState& d = ed.Files.OnDisk;
  if (!d.Known || d.Path != ed.Files.FileName) return true;
  struct stat st;
  if (::stat(d.Path.c_str(), &st) != 0) {
    if (errno == ENOENT) options.CreateMode = static_cast<int>(d.Mode & 07777);
    return true;
  }
  if (st.st_dev == d.Device && st.st_ino == d.Inode && st.st_size == d.Size &&
      st.st_mtim.tv_sec == d.ModifiedSec && st.st_mtim.tv_nsec == d.ModifiedNsec)
    return true;
  ed.Choice.ChoiceSelection = 2;
  ChoiceBar(ed, LineString(msg::FileChangedQuestion), LineString(), kQuestionColours);
  return ed.Choice.ChoiceResult == 1;
}

bool WriteLinesWith(Editor& ed, int first, int last, const std::string& path, int controlMode,
                    bool append, ReplaceOptions& options);

// Whether a character of the text is one the file's code page cannot write
// (a raw byte kept from the file can always be written back).
bool HasUnwritable(const Editor& ed) {
  const LineTable& lines = ed.Text.Lines;
  const CodePage page = ed.Files.FileCodePage;
  auto unwritable = [page](const TextCell* cells, int count) {
    for (int i = 0; i < count; ++i) {
      const TextCell c = cells[i];
      if (IsTailCell(c)) continue;
      if (page != CodePage::KOI8) {
        // DOS 866 and Windows 1251 lack some of KOI8-R's characters too.
        if (PageByteOfCell(page, c) < 0) return true;
        continue;
      }
      if (IsKoi8Cell(c)) continue;
      if (IsClusterCell(c) || !IsRawByte(c - kCodeCellBase)) return true;
    }
    return false;
  };
  LineString s;
  for (int n = 1; n <= lines.Count(); ++n) {
    if (lines.StoredBytes(n) != nullptr) continue;  // KOI8-R bytes
    if (const TextCell* cells = lines.StoredCells(n)) {
      if (unwritable(cells, lines.Stored(n))) return true;
      continue;
    }
    s.SetLength(0);
    lines.AppendStored(n, s);
    if (unwritable(s.Data() + 1, s.Length())) return true;
  }
  return false;
}

// Before a file of a single-byte code page is written: a character it lacks
// makes the user choose between writing the file in UTF-8 and going back.
// false when the user went back (nothing written).
bool EncodingAllowsSave(Editor& ed) {
  if (ed.Files.FileCodePage == CodePage::UTF8 || !HasUnwritable(ed)) return true;
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(msg::UnwritableQuestion), LineString(), kQuestionColours);
  if (ed.Choice.ChoiceResult != 1) return false;
  ed.Files.FileCodePage = CodePage::UTF8;
  return true;
}

bool ConfirmSaveAfterLoss(Editor& ed) {
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(msg::LostAtLoadQuestion), LineString(), kQuestionColours);
  return ed.Choice.ChoiceResult == 1;
}

// SaveText; false when nothing was saved that should have been (the user gave
// up, declined, or the write failed).
bool SaveTextReporting(Editor& ed) {
  TextState& t = ed.Text;
  FileState& f = ed.Files;
  t.ErrorFlag = 0;
  bool named = false;
  if (f.FileName.empty()) {
    std::string name;
    do {
      if (!OpenWithPrompt(ed, name, 1)) return false;
    } while (!ConfirmReplace(ed, name));
    f.FileName = name;
    // The user asked for this text under this name: write it even unchanged.
    named = true;
  }
  if (!t.Modified && !named) {
    BraceCopies(ed);
    return true;
  }
  if (f.LostAtLoad && !ConfirmSaveAfterLoss(ed)) {
    t.ErrorFlag = 1;
    return false;
  }
  if (!EncodingAllowsSave(ed)) {
    t.ErrorFlag = 1;
    return false;
  }
  ReplaceOptions options;
  if (!ConfirmOverwrite(ed, options)) {
    t.ErrorFlag = 1;
    return false;
  }
  while (!WriteLinesWith(ed, 1, t.Lines.Count(), f.FileName, kKeepControls, false, options)) {
    options.CreateMode = -1;
    std::string name = f.FileName;
    // Another file of the name given is not replaced unasked.
    do {
      if (!OpenWithPrompt(ed, name, 1)) {
        t.ErrorFlag = 1;
        return false;
      }
    } while (name != f.FileName && !ConfirmReplace(ed, name));
    f.FileName = name;
  }
  t.Modified = false;
  MarkSaved(ed);
  ed.History.LineSaved = false;
  f.LostAtLoad = false;
  RememberDiskState(ed);
  BraceCopies(ed);
  return true;
}

bool WriteLinesWith(Editor& ed, int first, int last, const std::string& path, int controlMode,
                    bool append, ReplaceOptions& options) {
  ShowMessage(ed, LineString(msg::Saving), 22);
  PlaceCursor(ed, 133, 60);
  auto body = [&](FileWriter& w) {
    // A file that began with a byte order mark begins with it again, never in the middle.
    return (append || WriteUtf8Mark(ed, first, w)) &&
           WriteTextLines(ed, first, last, w, controlMode);
  };
  options.PrivateDir = SharedFilesPrefix();
  options.KeptCopy.clear();
  // Rewritten in place, the file must not be read through a mapping of itself.
  if (ed.Text.Lines.HoldsMapping())
    options.BeforeRewrite = [&ed] { return ed.Text.Lines.DetachMapping(); };
  int err = ENAMETOOLONG;
  if (PathFits(path)) err = append ? AppendToFile(path, body) : ReplaceFile(path, body, &options);
  if (err == ENAMETOOLONG) {
    ShowMessage(ed, LineString(msg::NameTooLong), 1);
  } else if (err != 0) {
    ShowMessage(ed, WriteErrorMessage(ed, err, path), 1);
    if (!options.KeptCopy.empty())
      ShowMessage(ed, WithName(ed, msg::OldTextKeptIn, options.KeptCopy), 1);
  }
  DrawMessageRow(ed);
  return err == 0;
}

}  // namespace

void ApplyExtensionRule(Editor& ed) {
  const std::string& name = ed.Files.FileName;
  size_t dot = name.find('.');
  if (dot == std::string::npos) return;
  std::string ext = name.substr(dot + 1, 3);
  TextState& t = ed.Text;
  int n = 0;
  if (ParseExtensionNumber(ext, n)) {
    if (n >= 1 && n <= 254) {
      t.MinLineAllocation = n;
      t.RightMargin = n;
    }
    return;
  }
  for (char& c : ext) c = static_cast<char>(UpCase(static_cast<uint8_t>(c)));
  if (ext == "PAS" || ext == "INC" || ext == "PP" || ext == "DPR") {
    t.SourceMode = TextState::Source::Program;
    t.MinLineAllocation = std::min(ed.Screen.ScreenWidth + 5, 255);
    t.RightMargin = t.MinLineAllocation;
    t.TabStops[1] = 3;
  }
}

void LoadFile(Editor& ed) {
  FileState& f = ed.Files;
  for (;;) {
    f.LostAtLoad = false;
    ApplyExtensionRule(ed);
    SetBlankLine(ed);
    FreeAllLines(ed);

    UniqueFd fd;
    Opened opened = OpenEditedFile(f.FileName, fd);
    if (opened != Opened::Ok) BeginUtf8Loading(ed, -1);
    if (opened == Opened::Ok) {
      if (ReadEditedFile(ed, fd.Get())) {
        DetectAfterLoading(ed);
        std::vector<std::string> left = FindLeftCopies(f.FileName, SharedFilesPrefix());
        for (const std::string& copy : left)
          ShowMessage(ed, WithName(ed, msg::LeftCopyFound, copy), 1);
        break;
      }
      ShowMessage(ed, WithName(ed, msg::CannotReadFile, f.FileName), 1);
    } else if (opened == Opened::Missing) {
      UniqueFd created;
      if (CreateExclusive(f.FileName, 0666, created) == 0 && created.Close() == 0) {
        ShowMessage(ed, LineString(msg::NewFile), 1);
        break;
      }
      ShowMessage(ed, LineString(msg::InvalidFileName), 1);
    } else if (opened == Opened::TooLong) {
      ShowMessage(ed, LineString(msg::NameTooLong), 1);
    } else if (opened == Opened::Unreadable) {
      ShowMessage(ed, WithName(ed, msg::CannotReadFile, f.FileName), 1);
    } else {
      ShowMessage(ed, LineString(msg::InvalidFileName), 1);
    }
    fd.Reset();
    if (!OpenWithPrompt(ed, f.FileName, 4)) {
      f.FileName.clear();
      FreeAllLines(ed);
      break;
    }
  }
  ed.Text.Modified = false;
  RememberDiskState(ed);
}

void NoteLostFileBytes(Editor& ed) {
  if (!TakeLostMappedBytes()) return;
  ed.Text.Modified = true;
  ShowMessage(ed, LineString(msg::FileCutShort), 1);
}

void NoteOwnWrite(Editor& ed, const std::string& path) {
  if (!SameFile(path, ed.Files.FileName)) return;
  ed.Text.Modified = true;
  ForgetSaved(ed);
  RememberDiskState(ed);
}

bool WriteTextLines(const Editor& ed, int first, int last, FileWriter& out, int controlMode) {
  const TextState& t = ed.Text;
  first = std::max(first, 1);
  last = std::min(last, t.Lines.Count());
  std::string bytes, scratch;
  LineString line;
  bytes.reserve(1024);
  const CodePage page = ed.Files.FileCodePage;
  const ByteMap& recode = Recoding(CodePage::KOI8, page);
  const bool exact = controlMode == kKeepControls;
  for (int n = first; n <= last; ++n) {
    const bool unchanged = exact && !LineChanged(ed, n);
    if (unchanged && t.Lines.OriginalUtf8(n) && page == CodePage::UTF8) {
      // A line the user left alone goes back with the bytes it was read with.
      bytes.assign(t.Lines.Original(n));
    } else if (unchanged && !t.Lines.OriginalUtf8(n)) {
      // The same for bytes that are KOI8-R characters, in the file's code page.
      bytes.assign(t.Lines.Original(n));
      // ASCII is its own UTF-8.
      if (page == CodePage::UTF8 &&
          !std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        RecodeToUtf8(bytes, scratch);
      else if (page != CodePage::KOI8)
        RecodeBytes(recode, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    } else if (unchanged) {
      // Read as UTF-8, written in another encoding.
      line.SetLength(0);
      t.Lines.AppendOriginalCells(n, line);
      bytes.clear();
      EncodeLine(line.Data() + 1, static_cast<size_t>(line.Length()), page, bytes);
    } else {
      line.SetLength(0);
      t.Lines.AppendStored(n, line);
      FormatLine(line, t.Lines.Original(n), controlMode, page, bytes);
    }
    // Its own line end; only the text's last line may have none.
    LineEnding end = exact ? t.Lines.End(n) : LineEnding::Lf;
    if (end == LineEnding::None && n < t.Lines.Count()) end = t.Lines.UsualEnd();
    bytes.append(LineEndBytes(end));
    if (!out.Write(bytes)) return false;
  }
  return true;
}

bool WriteLines(Editor& ed, int first, int last, const std::string& path, int controlMode,
                bool append) {
  ReplaceOptions options;
  return WriteLinesWith(ed, first, last, path, controlMode, append, options);
}

void SaveText(Editor& ed) { SaveTextReporting(ed); }

Continuation SaveCommand(Editor& ed) {
  SaveText(ed);
  ed.Startup.ExitCode = 0;
  return Continuation::KeepScreen;
}

void AutoSave(Editor& ed) {
  if (!SaveTextReporting(ed))
    ed.Keys.KeyCounter = -(kAutoSaveBackOff - 1) * std::max(ed.Keys.AutoSaveEvery, 1);
}

std::string WriteHangupCopy(Editor& ed) {
  const TextState& t = ed.Text;
  if (!t.Modified || !t.Lines.Reserved() || t.Lines.Count() < 1) return {};
  // Lines of a mapped file may be read from a file cut short meanwhile; the
  // terminal's handlers may be gone by now.
  if (t.Lines.HoldsMapping()) GuardMappedFiles();
  const std::string& name = ed.Files.FileName;
  std::string prefix = SharedFilesPrefix();
  std::vector<std::string> bases;
  if (!name.empty()) {
    bases.push_back(name + ".save");
    if (!prefix.empty()) bases.push_back(prefix + BaseName(name) + ".save");
  }
  // The editor's own name when the file's name is too long to take ".save".
  std::string own = "vesktext-" + std::to_string(::getpid()) + ".save";
  if (!prefix.empty()) bases.push_back(prefix + own);
  if (name.empty()) bases.push_back(own);
  for (const std::string& base : bases) {
    for (int i = 0; i < kMaxSaveCopies; ++i) {
      std::string path = i == 0 ? base : base + "." + std::to_string(i);
      UniqueFd fd;
      int err = CreateExclusive(path, 0600, fd);
      if (err == EEXIST) continue;
      if (err != 0) break;  // this directory will not take it; try the next place
      FileWriter w(fd.Get());
      bool ok = WriteTextLines(ed, 1, t.Lines.Count(), w, kKeepControls) && w.Flush() &&
                ::fsync(fd.Get()) == 0 && fd.Close() == 0;
      if (ok) return path;
      fd.Reset();
      ::unlink(path.c_str());
      break;
    }
  }
  return {};
}

void SaveOnHangup(Editor& ed) { WriteHangupCopy(ed); }

}  // namespace vesk
