// A huge file is read where it lies (mapped) instead of copied. What the
// mapping puts at risk, each case here: another program cutting the file
// short under the editor (a log rotated by copying and truncating), the copy
// kept when the editor must end, and the first screen shown before the rest
// is read. In-place saves of a mapped file are in line_store_model_test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "platform/file_io.h"
#include "support/files_fixture.h"
#include "support/screen_picture.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr int kLines = 3000;

std::string LineText(int n) {
  std::string s = "line " + std::to_string(n) + " ";
  s.resize(99, static_cast<char>('a' + n % 26));
  return s;
}

std::string LogText() {
  std::string s;
  for (int n = 1; n <= kLines; ++n) s += LineText(n) + "\n";
  return s;
}

// A mapped text of LogText, its first line changed by the user, then the
// file cut to its first `keep` bytes by another program.
struct CutUnderTheEditor {
  TempDir dir;
  std::string path = dir / "app.log";
  FilesEditor t;

  explicit CutUnderTheEditor(size_t keep) {
    WriteBytes(path, LogText());
    t.Ed.Files.MapFrom = 1;
    t.Ed.Files.FileName = path;
    LoadFile(t.Ed);
    ReplaceLine(t.Ed, LineString("typed by the user"), 1);
    t.Ed.Text.Modified = true;
    TakeLostMappedBytes();
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(keep)), 0);
  }
};

TEST(MappedFile, IsReadWhereItLiesAndLoadsAsAnyOther) {
  TempDir dir;
  const std::string path = dir / "app.log";
  WriteBytes(path, LogText());
  FilesEditor mapped, copied;
  mapped.Ed.Files.MapFrom = 1;
  for (FilesEditor* t : {&mapped, &copied}) {
    t->Ed.Files.FileName = path;
    LoadFile(t->Ed);
  }
  EXPECT_TRUE(mapped.Ed.Text.Lines.HoldsMapping());
  EXPECT_FALSE(copied.Ed.Text.Lines.HoldsMapping());
  ASSERT_EQ(mapped.Ed.Text.Lines.Count(), kLines);
  EXPECT_EQ(mapped.Lines(), copied.Lines());
  EXPECT_FALSE(mapped.Ed.Text.Modified);
  // The first screen was shown before the rest was read.
  const std::string row = test::RowText(mapped.Con, 3);
  EXPECT_EQ(row.find("line 1 "), 0u) << row;
}

TEST(MappedFile, AnyEncodingLoadsAsCopiedAndSavesByteForByte) {
  // UTF-8 with a byte order mark, characters KOI8-R has and lacks; KOI8-R
  // bytes; CR LF and CR ends, no end at the last line.
  const std::string texts[] = {
      "\xEF\xBB\xBF\xC2\xAB\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xC2\xBB \xE2\x80\x94 "
      "caf\xC3\xA9\r\nplain\r\n\xE2\x82\xAC 5\rlast",
      "\xF4\xC5\xCB\xD3\xD4 koi8\nplain\n\xE1\xE2\xF7\n",
  };
  for (const std::string& text : texts) {
    TempDir dir;
    const std::string path = dir / "t.txt";
    std::string file;
    for (int i = 0; i < 200; ++i) file += i == 0 ? text : text.substr(text[0] == '\xEF' ? 3 : 0);
    WriteBytes(path, file);
    FilesEditor mapped, copied;
    mapped.Ed.Files.MapFrom = 1;
    for (FilesEditor* t : {&mapped, &copied}) {
      t->Ed.Files.FileName = path;
      LoadFile(t->Ed);
    }
    ASSERT_TRUE(mapped.Ed.Text.Lines.HoldsMapping());
    EXPECT_EQ(mapped.Ed.Files.FileCodePage, copied.Ed.Files.FileCodePage);
    EXPECT_EQ(mapped.Lines(), copied.Lines());
    mapped.Ed.Text.Modified = true;
    SaveText(mapped.Ed);
    EXPECT_TRUE(ReadBytes(path) == file);
  }
}

TEST(MappedFile, CutShortByAnotherProgramReadsAsNulsAndKeepsTheEdits) {
  // Cut inside a page and on a page's edge.
  for (size_t keep : {size_t{150'000}, size_t{4096 * 20}, size_t{0}}) {
    SCOPED_TRACE(keep);
    CutUnderTheEditor cut(keep);
    Editor& ed = cut.t.Ed;
    // Reading the lost lines does not end the editor: they read as NULs.
    const std::string last = cut.t.Line(kLines);
    EXPECT_EQ(last, std::string(99, '\0'));
    // The lines before the cut are as they were, the user's line as typed.
    if (keep > 200) {
      EXPECT_EQ(cut.t.Line(2), LineText(2));
    }
    EXPECT_EQ(cut.t.Line(1), "typed by the user");
    // The main loop tells the user once, and the text counts as changed.
    ed.Text.Modified = false;
    NoteLostFileBytes(ed);
    EXPECT_TRUE(ed.Text.Modified);
    EXPECT_TRUE(cut.t.Con.Showed("Another program cut the file short"));
    ed.Text.Modified = false;
    NoteLostFileBytes(ed);
    EXPECT_FALSE(ed.Text.Modified) << "told once";
  }
}

// How a bus error that the guard passes on ends the process: by its default
// action, or, where the address sanitizer's handler was there first, by that
// handler's report (an abort or an exit code, as the sanitizer is told).
bool EndedByTheBusError(int status) {
#if defined(__SANITIZE_ADDRESS__)
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
#endif
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS;
}

TEST(MappedFile, ABusErrorOfAnythingElseStillEndsTheProgram) {
  CutUnderTheEditor cut(150'000);
  // Sent from outside, and a fault outside the mapping (a page of a file
  // mapped and cut short elsewhere).
  EXPECT_EXIT(::raise(SIGBUS), EndedByTheBusError, "");
  EXPECT_EXIT(
      {
        TempDir dir;
        const std::string other = dir / "other";
        WriteBytes(other, std::string(8192, 'x'));
        const int fd = ::open(other.c_str(), O_RDONLY);
        auto* p =
            static_cast<volatile const char*>(::mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0));
        if (::truncate(other.c_str(), 0) == 0) static_cast<void>(p[4096]);
        std::_Exit(0);
      },
      EndedByTheBusError, "");
  // The mapped text itself is still guarded.
  EXPECT_EQ(cut.t.Line(kLines), std::string(99, '\0'));
}

TEST(MappedFile, RescueCopyIsWrittenFromAFileCutShort) {
  CutUnderTheEditor cut(150'000);
  const std::string copy = WriteHangupCopy(cut.t.Ed);
  ASSERT_EQ(copy, cut.path + ".save");
  const std::string saved = ReadBytes(copy);
  // Every line is there with its end: the user's, the ones the file still
  // had, and the lost ones as NULs.
  ASSERT_EQ(test::SplitCount(saved), static_cast<size_t>(kLines));
  EXPECT_EQ(saved.substr(0, 18), "typed by the user\n");
  const std::string second = LineText(2) + "\n";
  EXPECT_EQ(saved.substr(18, second.size()), second);
  EXPECT_EQ(saved.substr(saved.size() - 101), std::string(1, '\n') + std::string(99, '\0') + "\n");
}

TEST(MappedFile, SavedOverByRenameTheOldMappingStaysReadable) {
  // Saved twice: the second save reads the unchanged lines from the file the
  // first one replaced, which the mapping keeps alive.
  TempDir dir;
  const std::string path = dir / "app.log";
  WriteBytes(path, LogText());
  FilesEditor t;
  t.Ed.Files.MapFrom = 1;
  t.Ed.Files.FileName = path;
  LoadFile(t.Ed);
  ReplaceLine(t.Ed, LineString("first"), 1);
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  ReplaceLine(t.Ed, LineString("second"), 2);
  t.Ed.Text.Modified = true;
  SaveText(t.Ed);
  std::string want = LogText();
  want.replace(0, 200, "first\nsecond\n");
  EXPECT_TRUE(ReadBytes(path) == want);
  EXPECT_TRUE(t.Ed.Text.Lines.HoldsMapping());
}

}  // namespace
}  // namespace vesk
