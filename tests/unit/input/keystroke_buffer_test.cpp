#include "input/keystroke_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/key_event.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "platform/memory_console.h"
#include "support/data_dir.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::InTempDirectory;
using test::Session;
using test::SessionOptions;
using test::WriteBytes;

constexpr Build kBuilds[] = {Build::A, Build::B};

const char* BuildName(Build b) { return b == Build::A ? "build A" : "build B"; }

uint32_t Slot(Session& s, int k) { return s.Ed().Macros.KeystrokeSlots[static_cast<size_t>(k)]; }

TEST(KeystrokeBuffer, RecordsTwoKeysWithTheStoppingKeyAsEndMarkAndPlaysThem) {
  for (Build b : kBuilds) {
    SCOPED_TRACE(BuildName(b));
    Session s({.Variant = b});
    s.Keys("Shift+F9");
    EXPECT_TRUE(s.Con().Showed(msg::RecordingStarted));
    s.Type("ab");
    s.Keys("Shift+F9");
    EXPECT_TRUE(s.Con().Showed(msg::RecordingStopped));
    EXPECT_EQ(Slot(s, 1), CharacterEvent('a'));
    EXPECT_EQ(Slot(s, 2), CharacterEvent('b'));
    // The end mark keeps the shift and kind bytes of the Shift+F9 event.
    EXPECT_EQ(Slot(s, 3), KeyValue(b, "Shift+F9") & 0xFFFF0000u);
    EXPECT_EQ(s.Lines(), (std::vector<std::string>{"ab"}));
    s.Keys("F9");
    EXPECT_EQ(s.Lines(), (std::vector<std::string>{"abab"}));
    EXPECT_EQ(s.Ed().Macros.PlayIndex, 0);
    s.Keys("F9");
    EXPECT_EQ(s.Lines(), (std::vector<std::string>{"ababab"}));
  }
}

TEST(KeystrokeBuffer, TheThirtySecondKeyStopsTheRecordingAndIsNotExecuted) {
  Session s;
  s.Keys("Shift+F9");
  s.Type(std::string(31, 'x'));
  EXPECT_EQ(s.Ed().Macros.RecordCount, 32);
  s.Type("y");
  EXPECT_TRUE(s.Con().Showed(msg::TooManyKeystrokes));
  EXPECT_TRUE(s.Con().Showed(msg::RecordingStopped));
  EXPECT_EQ(s.Ed().Macros.RecordCount, 0);
  EXPECT_EQ(s.Lines(), (std::vector<std::string>{std::string(31, 'x')}));
  EXPECT_EQ(Slot(s, 31), CharacterEvent('x'));
  EXPECT_EQ(Slot(s, 32) & 0xFFFF, 0u);
  s.Keys("F9");
  EXPECT_EQ(s.Lines(), (std::vector<std::string>{std::string(62, 'x')}));
}

TEST(KeystrokeBuffer, PlaybackEndsAtTheLastSlotAndNeverRestartsItself) {
  struct Case {
    const char* Name;
    std::vector<uint32_t> Slots;  // from slot 1; the rest stay 0
    std::string Typed;
  };
  const uint32_t a = CharacterEvent('a');
  const Case cases[] = {
      // Without an end mark the buffer stops with slot 32, which is not used.
      {"no end mark", std::vector<uint32_t>(32, a), std::string(31, 'a')},
      // An F9 inside the buffer would start it over without end.
      {"F9 in the buffer", {a, 0x0200FF09, a}, "aa"},
      {"end mark at once", {0x00080000}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s;
    auto& slots = s.Ed().Macros.KeystrokeSlots;
    for (size_t k = 0; k < c.Slots.size(); ++k) slots[k + 1] = c.Slots[k];
    s.Keys("F9");
    EXPECT_EQ(s.Lines(), (std::vector<std::string>{c.Typed}));
    EXPECT_EQ(s.Ed().Macros.PlayIndex, 0);
  }
}

// The hooks as the prompt line takes its keys through them.
TEST(KeystrokeBuffer, PromptHooksEndPlaybackAndReportOverflow) {
  MemoryConsole con(80, 25);
  Editor ed(con, Build::A);
  ed.Platform.TimedMessageMs = 0;
  MacroState& m = ed.Macros;
  m.KeystrokeSlots[1] = CharacterEvent('x');
  m.KeystrokeSlots[2] = 0x02000000;  // an end mark whatever its upper bytes
  m.PlayIndex = 1;
  EXPECT_EQ(FetchKey(ed, From::BufferOrKeyboard), Fetched::Played);
  EXPECT_EQ(ed.Keys.CurrentKey, CharacterEvent('x'));
  EXPECT_EQ(FetchKey(ed, From::BufferOrKeyboard), Fetched::PlaybackEnded);
  EXPECT_FALSE(Playing(ed));

  m.RecordCount = 31;
  ed.Keys.CurrentKey = CharacterEvent('y');
  EXPECT_TRUE(RecordKey(ed));
  EXPECT_FALSE(RecordKey(ed));
  StopRecording(ed);
  EXPECT_FALSE(RecordingRuns(ed));
  EXPECT_EQ(m.KeystrokeSlots[31], CharacterEvent('y'));
  EXPECT_EQ(m.KeystrokeSlots[32], 0u);
  StopRecording(ed);  // a second stop changes nothing
  EXPECT_EQ(m.KeystrokeSlots[31], CharacterEvent('y'));
}

// A prompt inside a recording: its keys are recorded and played like any
// other; Shift+F9 inside the prompt ends the recording and the prompt.
TEST(KeystrokeBuffer, APromptInsideARecordingIsPlayedWhole) {
  for (Build b : kBuilds) {
    SCOPED_TRACE(BuildName(b));
    Session s({.Variant = b, .Text = "one\ntwo xy\nthree xy\n"});
    s.Keys("Shift+F9 F7");
    s.Type("xy");
    s.Keys("Enter Shift+F9");
    EXPECT_EQ(s.Line(), 2) << "the recorded search ran";
    s.Keys("F9");
    EXPECT_EQ(s.Line(), 3) << "played, the search finds the next one";
    EXPECT_FALSE(Playing(s.Ed()));

    // Ended inside the prompt: the recording stops, the prompt is left.
    s.Keys("Shift+F9 F7");
    s.Type("q");
    s.Keys("Shift+F9");
    EXPECT_FALSE(RecordingRuns(s.Ed()));
    EXPECT_EQ(s.Line(), 3);
    // Played, that prompt runs out of keys and counts as cancelled.
    s.Keys("F9");
    EXPECT_FALSE(Playing(s.Ed()));
    EXPECT_EQ(s.Line(), 3);
  }
}

std::string SampleBytes() {
  std::string bytes;
  for (int i = 0; i < 128; ++i) bytes += static_cast<char>(i * 7 + 1);
  return bytes;
}

TEST(KeystrokeBufferFile, WrittenAsExactly128BytesAndReadBack) {
  for (Build b : kBuilds) {
    SCOPED_TRACE(BuildName(b));
    Session s({.Variant = b});
    std::array<uint32_t, 33> want{};
    SlotsFromFileBytes(want, SampleBytes());
    s.Ed().Macros.KeystrokeSlots = want;
    const std::string path = s.Dir() + "/keys.vsk";
    s.Keys("Esc-F9");
    s.Type(path);
    s.Keys("Enter");
    EXPECT_TRUE(s.Con().Showed(msg::KeystrokeFileOk));
    EXPECT_EQ(s.ReadFile(path), SampleBytes());

    s.Ed().Macros.KeystrokeSlots = {};
    s.Keys("Ctrl+F9");
    s.Type(path);
    s.Keys("Enter");
    EXPECT_EQ(s.Ed().Macros.KeystrokeSlots, want);
  }
}

// A typed character KOI8-R lacks is a character event, kept in the file's
// four bytes as it is: recorded, written, read by another editor and played.
TEST(KeystrokeBufferFile, CharactersBeyondKoi8AreKeptAndPlayed) {
  Session s;
  s.Keys("Shift+F9");
  for (char32_t c : {U'é', U'€', U'日', U'e', U'\u0301', U'п'}) s.Press({CharEvent(c)});
  s.Keys("Shift+F9");
  const std::string path = s.Dir() + "/keys.vsk";
  s.Keys("Esc-F9");
  s.Type(path);
  s.Keys("Enter");
  Session t;
  t.Keys("Ctrl+F9");
  t.Type(path);
  t.Keys("Enter F9");
  EXPECT_EQ(t.Ed().Macros.KeystrokeSlots, s.Ed().Macros.KeystrokeSlots);
  const LineString line = GetLine(t.Ed(), 1);
  std::string text;
  AppendCellsAsUtf8(line.Data() + 1, static_cast<size_t>(line.Length()), text);
  EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), "é€日e\u0301п");
}

TEST(KeystrokeBufferFile, ShortAndLongFilesAreReadWithinTheir128Bytes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Slots;  // the 128 bytes the slots hold afterwards
  };
  const std::string sample = SampleBytes();
  const Case cases[] = {
      {"truncated: 0x1A beyond the end", sample.substr(0, 6),
       sample.substr(0, 6) + std::string(122, '\x1A')},
      {"empty", "", std::string(128, '\x1A')},
      {"longer than 128 bytes", sample + std::string(1000, 'z'), sample},
      {"NUL bytes", std::string(128, '\0'), std::string(128, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s;
    const std::string path = s.Dir() + "/keys.vsk";
    WriteBytes(path, c.Bytes);
    s.Keys("Ctrl+F9");
    s.Type(path);
    s.Keys("Enter");
    EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), c.Slots);
  }
}

TEST(KeystrokeBufferFile, OptionKLoadsTheFileFromTheCurrentDirectorySilently) {
  InTempDirectory cwd;
  {
    Session s({.Options = {"-W", "-K"}});
    EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), std::string(128, '\0'));
    EXPECT_FALSE(s.Con().Showed("kbdbufer"));
  }
  WriteBytes(cwd.Dir() + "/kbdbufer.vsk", SampleBytes());
  {
    Session s({.Options = {"-W"}});
    EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), std::string(128, '\0'));
  }
  Session s({.Options = {"-W", "-K"}});
  EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), SampleBytes());
}

// A planted kbdbufer.vsk once played keys that wrote a file elsewhere: one
// that others may write is neither read nor loaded by -K, and the user is told.
TEST(KeystrokeBufferFile, AFileOthersMayWriteIsNotPlayed) {
  InTempDirectory cwd;
  const std::string planted = cwd.Dir() + "/kbdbufer.vsk";
  WriteBytes(planted, SampleBytes());
  ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
  const std::string told = std::string(msg::UnsafeDataFile) + "kbdbufer.vsk";
  {
    Session s({.Options = {"-W", "-K"}});
    EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), std::string(128, '\0'));
    EXPECT_TRUE(s.Con().Showed(told));
  }
  Session s;
  s.Keys("Ctrl+F9 Enter");  // the name offered: kbdbufer.vsk
  EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), std::string(128, '\0'));
  EXPECT_TRUE(s.Con().Showed(told));
  ASSERT_EQ(::chmod(planted.c_str(), 0644), 0);
  s.Keys("Ctrl+F9 Enter");
  EXPECT_EQ(KeystrokeFileBytes(s.Ed().Macros.KeystrokeSlots), SampleBytes());
}

// The editor's own keystroke file is one it reads again, also where the umask
// would let the group write new files.
TEST(KeystrokeBufferFile, WrittenBufferIsReadBackWhateverTheUmask) {
  InTempDirectory cwd;
  const mode_t old = ::umask(002);
  Session s;
  std::array<uint32_t, 33> want{};
  SlotsFromFileBytes(want, SampleBytes());
  s.Ed().Macros.KeystrokeSlots = want;
  s.Keys("Esc-F9 Enter");
  s.Ed().Macros.KeystrokeSlots = {};
  s.Keys("Ctrl+F9 Enter");
  ::umask(old);
  EXPECT_EQ(s.Ed().Macros.KeystrokeSlots, want);
  EXPECT_EQ(std::filesystem::status(cwd.Dir() + "/kbdbufer.vsk").permissions() &
                (std::filesystem::perms::group_write | std::filesystem::perms::others_write),
            std::filesystem::perms::none);
}

TEST(KeystrokeBufferFile, EscapeAtTheNamePromptWritesNothing) {
  InTempDirectory cwd;
  Session s;
  s.Keys("Esc-F9 Esc");
  EXPECT_FALSE(std::filesystem::exists(cwd.Dir() + "/kbdbufer.vsk"));
  s.Keys("Esc-F9 Enter");
  EXPECT_EQ(std::filesystem::file_size(cwd.Dir() + "/kbdbufer.vsk"), 128u);
}

}  // namespace
}  // namespace vesk
