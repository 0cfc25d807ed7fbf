// The line store at sizes past any screenful: a file of many lines, some of
// them very long, with every kind of line end, is loaded from disk and then
// changed at random (lines added, removed, moved, edited) while a plain
// vector of strings follows along. Every save must be what the model says,
// byte for byte: untouched lines exactly as read, changed lines as typed.
// The same for a file read where it lies (mapped, as a huge file is), saved
// by a new file renamed over it or rewritten in place (a hard-linked file:
// the save must not read the lines it writes from the file it overwrites).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "platform/file_io.h"
#include "support/files_fixture.h"

namespace vesk {
namespace {

using test::FilesEditor;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

struct ModelLine {
  std::string Orig;  // the bytes read; empty for a line made in the editor
  bool Loaded = false;
  LineEnding End = LineEnding::Lf;
  std::string Text;  // what the commands see, without the blank padding
};

size_t TrimmedLength(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

std::string EndOf(LineEnding end) { return std::string(LineEndBytes(end)); }

// The file a save must leave.
std::string Expected(const std::vector<ModelLine>& lines, LineEnding usual) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ModelLine& l = lines[i];
    const size_t t = TrimmedLength(l.Text);
    if (l.Loaded && t == TrimmedLength(l.Orig) && l.Text.compare(0, t, l.Orig, 0, t) == 0) {
      out += l.Orig;
    } else {
      // A changed line keeps the blanks and NULs its file had after the text.
      out.append(l.Text, 0, t);
      out.append(l.Orig, TrimmedLength(l.Orig), std::string::npos);
    }
    LineEnding end = l.Loaded ? l.End : usual;
    if (end == LineEnding::None && i + 1 < lines.size()) end = usual;
    out += EndOf(end);
  }
  return out;
}

std::string Shown(const Editor& ed, int n) {
  const LineTable& table = ed.Text.Lines;
  LineString cells;
  table.AppendStored(n, cells);
  std::string s = cells.Str();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// How the file is read and saved.
enum class Kept { Copied, Mapped, MappedHardLinked };

class LineStoreModel : public ::testing::TestWithParam<std::tuple<unsigned, Kept>> {};

TEST_P(LineStoreModel, SavesWhatAPlainModelSays) {
  // Plain names: a lambda below uses them, which a structured binding cannot be.
  const unsigned seed = std::get<0>(GetParam());
  const Kept kept = std::get<1>(GetParam());
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomText = [&](int length) {
    std::string s(static_cast<size_t>(length), ' ');
    for (char& c : s) {
      const int k = pick(0, 40);
      c = k < 26 ? static_cast<char>('a' + k) : k < 36 ? ' ' : k < 38 ? '\t' : k < 39 ? '\0' : '~';
    }
    return s;
  };
  auto randomLength = [&] {
    const int k = pick(0, 999);
    if (k == 0 && pick(0, 4) == 0) return pick(100'000, 400'000);  // a minified file's line
    if (k < 30) return pick(256, 5000);
    return pick(0, 90);
  };

  // The file: many lines, a few very long, every line end, blanks and NULs
  // at line ends, the last line without an end now and then.
  const int count = 30'000 + pick(0, 1000);
  std::vector<ModelLine> model(static_cast<size_t>(count));
  std::string file;
  const LineEnding ends[] = {LineEnding::Lf, LineEnding::CrLf, LineEnding::Cr};
  for (int i = 0; i < count; ++i) {
    ModelLine& l = model[static_cast<size_t>(i)];
    l.Orig = randomText(randomLength());
    if (pick(0, 9) == 0) l.Orig += pick(0, 1) ? "   " : std::string("\0 ", 2);
    l.Loaded = true;
    l.End = pick(0, 4) ? LineEnding::Lf : ends[pick(0, 2)];
    if (i + 1 == count && pick(0, 1)) l.End = LineEnding::None;
    l.Text = l.Orig;
  }
  // A CR followed by an empty line reads as one CR LF, and an empty last line
  // without an end is no line: neither can be written as a file.
  for (size_t i = 1; i < model.size(); ++i) {
    if (model[i - 1].End == LineEnding::Cr && model[i].Orig.empty()) model[i].Orig = "y";
  }
  if (model.back().End == LineEnding::None && model.back().Orig.empty()) model.back().Orig = "z";
  for (ModelLine& l : model) l.Text = l.Orig;
  for (const ModelLine& l : model) file += l.Orig + EndOf(l.End);
  const LineEnding usual = model.front().End;

  TempDir dir;
  const std::string path = dir / "big.txt";
  WriteBytes(path, file);
  const std::string link = dir / "link.txt";
  if (kept == Kept::MappedHardLinked) {
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  }
  FilesEditor t;
  t.Ed.Memory.SetLimit(size_t{1} << 30);
  if (kept != Kept::Copied) t.Ed.Files.MapFrom = 1;
  t.Ed.Files.FileName = path;
  LoadFile(t.Ed);
  LineTable& table = t.Ed.Text.Lines;
  ASSERT_EQ(table.HoldsMapping(), kept != Kept::Copied);
  ASSERT_EQ(table.Count(), count);
  for (int n = 1; n <= count; n += 997) ASSERT_EQ(table.Original(n), model[n - 1].Orig) << n;

  auto save =
      [&](const char* when) {
        t.Ed.Text.Modified = true;
        SaveText(t.Ed);
        ASSERT_EQ(t.Ed.Text.ErrorFlag, 0) << when;
        const std::string written = ReadBytes(path);
        const std::string want = Expected(model, usual);
        if (kept == Kept::MappedHardLinked) {
          ASSERT_TRUE(ReadBytes(link) == written) << when;
        }
        ASSERT_EQ(written.size(), want.size()) << when;
        ASSERT_TRUE(written == want)
            << when << ": differs from byte "
            << std::mismatch(written.begin(), written.end(), want.begin()).first - written.begin();
      };
  save("unchanged");
  // Rewritten in place, the lines no longer point into the file.
  ASSERT_EQ(table.HoldsMapping(), kept == Kept::Mapped);

  for (int step = 0; step < 1000; ++step) {
    const int lines = static_cast<int>(model.size());
    const int op = pick(0, 99);
    if (op < 30) {
      // A new line with text, anywhere.
      int n = pick(1, lines + 1);
      const std::string text = randomText(randomLength());
      ASSERT_TRUE(TryAddLine(t.Ed, 10, n).empty());
      ReplaceLine(t.Ed, LineString(text), n);
      ModelLine l;
      l.Text = text;
      model.insert(model.begin() + (n - 1), l);
    } else if (op < 50 && lines > 1) {
      int n = pick(1, lines);
      DeleteLine(t.Ed, n);
      model.erase(model.begin() + (n - 1));
      if (model.empty()) FAIL() << "the last line went";
    } else if (op < 80) {
      // A few characters changed, inserted or removed somewhere in a line.
      const int n = pick(1, lines);
      std::string text = Shown(t.Ed, n);
      const auto at = static_cast<size_t>(pick(0, static_cast<int>(text.size())));
      switch (pick(0, 2)) {
        case 0:
          text.insert(at, randomText(pick(1, 5)));
          break;
        case 1:
          text.erase(at, static_cast<size_t>(pick(1, 5)));
          break;
        default:
          if (at < text.size()) text[at] = static_cast<char>('A' + pick(0, 25));
      }
      ReplaceLine(t.Ed, LineString(text), n);
      model[static_cast<size_t>(n - 1)].Text = text;
    } else if (op < 97 && lines > 2) {
      // A run of lines moved elsewhere.
      int first = pick(1, lines), last = std::min(lines, first + pick(0, 50));
      int after = pick(0, lines);
      if (after >= first - 1 && after <= last) continue;
      table.MoveEntries(first, last, after);
      std::vector<ModelLine> run(model.begin() + (first - 1), model.begin() + last);
      model.erase(model.begin() + (first - 1), model.begin() + last);
      if (after > last) after -= last - first + 1;
      model.insert(model.begin() + after, run.begin(), run.end());
    } else if (op >= 97) {
      save("after edits");
      if (::testing::Test::HasFatalFailure()) return;
    }
    if (step % 100 == 0) {
      ASSERT_EQ(table.Count(), static_cast<int>(model.size())) << "step " << step;
      for (int k = 0; k < 50; ++k) {
        const int n = pick(1, table.Count());
        const std::string& want = model[static_cast<size_t>(n - 1)].Text;
        ASSERT_EQ(Shown(t.Ed, n), want.substr(0, want.find_last_not_of(' ') + 1))
            << "step " << step << " line " << n;
      }
    }
  }
  save("at the end");
  if (::testing::Test::HasFatalFailure()) return;
  // What was saved loads back as its lines split as the reader splits them
  // (an empty line after one that ended in CR reads as that CR's LF).
  FilesEditor again;
  again.Ed.Memory.SetLimit(size_t{1} << 30);
  again.Ed.Files.FileName = path;
  LoadFile(again.Ed);
  const std::vector<std::string> split = SplitLines(ReadBytes(path), SIZE_MAX);
  ASSERT_EQ(again.Ed.Text.Lines.Count(), static_cast<int>(split.size()));
  for (int n = 1; n <= again.Ed.Text.Lines.Count(); n += 101)
    ASSERT_EQ(again.Ed.Text.Lines.Original(n), split[static_cast<size_t>(n - 1)]) << n;
}

std::string ModelName(const ::testing::TestParamInfo<std::tuple<unsigned, Kept>>& info) {
  static constexpr const char* kKept[] = {"Copied", "Mapped", "MappedHardLinked"};
  return std::to_string(std::get<0>(info.param)) + "_" +
         kKept[static_cast<int>(std::get<1>(info.param))];
}

// Each way of keeping the file with a seed of its own.
INSTANTIATE_TEST_SUITE_P(Seeds, LineStoreModel,
                         ::testing::Values(std::tuple(7u, Kept::Copied),
                                           std::tuple(4242u, Kept::Copied),
                                           std::tuple(7u, Kept::Mapped),
                                           std::tuple(4242u, Kept::MappedHardLinked)),
                         ModelName);

}  // namespace
}  // namespace vesk
