/*
 * Drives the keyboard-macro feature from end to end: parsing single keydef.vsk lines, reading the
 * file at start-up and through the menu, binding a key by prompt, playing macros with Esc and a
 * key, writing the file back in key order, and the exit question that offers to save. Most tests
 * run a full Session in a temporary working directory where they write keydef.vsk. Lower-level
 * tests use a TextEditor whose console is fed queued key events before KeyDefFile or
 * MacroForPressedKey is called. Tests that press keys by name loop over both builds, because the
 * builds give keys different event values.
 */
#include "input/key_macros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "support/text_fixture.h"

namespace vesk {
namespace {

using test::InTempDirectory;
using test::Session;
using test::SessionOptions;
using test::TextEditor;
using test::WriteBytes;
using Lines = std::vector<std::string>;

// Tests that press keys by name loop over this array so that each build's key values are
// exercised.
constexpr Build kBuilds[] = {Build::A, Build::B};
const char* BuildName(Build b) { return b == Build::A ? "build A" : "build B"; }

// The number must start the line and be followed by a blank, and the key is that number modulo
// 256: "300" binds key 44 (300 - 256) and "65535" binds key 255, while numbers above 65535 are
// refused. Everything after the first blank, blanks included, is the text.
TEST(KeyDefFile, LinesAreParsedByTheirNumberField) {
  struct Case {
    const char* Line;
    bool Ok;
    int Key;
    std::string Text;
  };
  const Case cases[] = {
      {"30 begin", true, 30, "begin"},
      {"300 abc", true, 44, "abc"},
      {"12", false, 0, ""},
      {"12 ", true, 12, ""},
      {"5  two  blanks ", true, 5, " two  blanks "},
      {"007 x", true, 7, "x"},
      {" 5 x", false, 0, ""},
      {"x5 y", false, 0, ""},
      {"5x y", false, 0, ""},
      {"-5 y", false, 0, ""},
      {"65535 y", true, 255, "y"},
      {"65536 y", false, 0, ""},
      {"99999999999999999999 y", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    // k starts at -1 so that a parser which reports success without setting the key fails the
    // check.
    int k = -1;
    LineString text;
    EXPECT_EQ(ParseKeyDefLine(LineString(c.Line), k, text), c.Ok);
    if (c.Ok) {
      EXPECT_EQ(k, c.Key);
      EXPECT_EQ(text.Str(), c.Text);
    }
  }
}

// The line without a number is skipped silently and reading goes on. ESC and 0x01 are dropped,
// while the bracket text and the TAB stay.
TEST(KeyMacros, ReadSilentlyAtStartAndPlayedWithEscAndTheKey) {
  InTempDirectory cwd;
  // Control characters but TAB are not typed.
  WriteBytes(cwd.Path("keydef.vsk"),
             "30 begin\x1b[2J\nnot a line\n300 a\tb\x01"
             "c\n");
  for (Build b : kBuilds) {
    SCOPED_TRACE(BuildName(b));
    Session s({.Variant = b});
    // Macros loaded at start-up do not count as a change.
    EXPECT_FALSE(s.Ed().Macros.MacrosChanged);
    s.Keys("Esc-a");
    // Esc-a plays key 30's text into the empty buffer.
    EXPECT_EQ(s.Lines(), (Lines{"begin[2J"}));
    // Key 44 is the scan code of z.
    s.Keys("Esc-z");
    EXPECT_EQ(s.Lines(), (Lines{"begin[2Ja\tbc"}));
  }
}

// Binding stores the typed text without typing it, so the buffer stays empty until the key is
// pressed again. Escape at the prompt leaves both the key and MacrosChanged untouched.
TEST(KeyMacros, AKeyWithoutAMacroAsksForOne) {
  InTempDirectory cwd;
  for (Build b : kBuilds) {
    SCOPED_TRACE(BuildName(b));
    Session s({.Variant = b});
    s.Keys("Esc-b");
    s.Type("hello");
    s.Keys("Enter");
    EXPECT_TRUE(s.Ed().Macros.MacrosChanged);
    EXPECT_EQ(s.Lines(), (Lines{""}));
    s.Keys("Esc-b");
    EXPECT_EQ(s.Lines(), (Lines{"hello"}));
    // Cancelled: nothing bound.
    s.Ed().Macros.MacrosChanged = false;
    s.Keys("Esc-c");
    s.Type("x");
    s.Keys("Esc");
    EXPECT_FALSE(s.Ed().Macros.MacrosChanged);
    EXPECT_FALSE(s.Ed().Macros.MacroKeys.test(0x2E));
  }
}

// MacroKeyNumber maps an event to its macro slot: Esc-a gives 0x1E in build A and Alt+F4 gives 4
// in build B. With the Russian layout on, Esc-a plays slot 158, which is 30 + 128.
TEST(KeyMacros, TheRussianLayoutHasMacrosOfItsOwnAndOffTypesTheKey) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("keydef.vsk"), "30 latin\n158 cyrillic\n");
  Session s;
  EXPECT_EQ(MacroKeyNumber(s.Ed(), KeyValue(Build::A, "Esc-a")), 0x1E);
  EXPECT_EQ(MacroKeyNumber(s.Ed(), KeyValue(Build::A, "Esc-F9")), 0x84);
  EXPECT_EQ(MacroKeyNumber(s.Ed(), KeyValue(Build::B, "Alt+F4")), 4);
  s.Ed().Typing.RussianLayout = true;
  s.Keys("Esc-a");
  EXPECT_EQ(s.Lines(), (Lines{"cyrillic"}));
  s.Ed().Typing.RussianLayout = false;
  // With MacrosOn false the Esc prefix is passed over, and Q is typed after the macro text that is
  // already there.
  s.Ed().Macros.MacrosOn = false;
  s.Keys("Esc-Q");  // no command: with macros off the character is typed
  EXPECT_EQ(s.Lines(), (Lines{"cyrillicQ"}));
}

// Each case writes keydef.vsk, starts a fresh Session and checks the bound keys exactly by count.
// A 400-byte line is cut to 255 bytes, leaving 253 of text after "7 ", and the next line is still
// read whole. A repeated key keeps the last text, a CR before LF is dropped, and lines that do not
// start with a digit bind nothing.
TEST(KeyMacros, DamagedFilesAreReadWithinTheirLimits) {
  struct Case {
    const char* Name;
    std::string Content;
    std::vector<std::pair<int, std::string>> Bound;
  };
  const Case cases[] = {
      {"over-long line cut at 255 bytes",
       "7 " + std::string(400, 'x') + "\n8 y\n",
       {{7, std::string(253, 'x')}, {8, "y"}}},
      {"NUL bytes kept in the text", std::string("9 a\0b\n", 6), {{9, std::string("a\0b", 3)}}},
      {"a key read again gets the new text", "5 old\n5 new\n", {{5, "new"}}},
      {"CR LF line ends", "5 one\r\n6 two\r\n", {{5, "one"}, {6, "two"}}},
      {"binary junk", std::string("\xff\xfe\0\0 12\n\n\n", 9), {}},
  };
  InTempDirectory cwd;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(cwd.Path("keydef.vsk"), c.Content);
    Session s;
    EXPECT_EQ(s.Ed().Macros.MacroKeys.count(), c.Bound.size());
    for (const auto& [k, text] : c.Bound) {
      EXPECT_TRUE(s.Ed().Macros.MacroKeys.test(static_cast<size_t>(k)));
      EXPECT_EQ(s.Ed().Macros.MacroTexts[static_cast<size_t>(k)].Str(), text);
    }
  }
}

// LeaveFree(5) leaves room for "ab" but not for "abcdefgh". Key 3 also stays unbound, so reading
// ends at the first text that does not fit instead of skipping it.
TEST(KeyMacros, ReadingStopsWhenMemoryIsShort) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("keydef.vsk"), "1 ab\n2 abcdefgh\n3 c\n");
  TextEditor t;
  t.LeaveFree(5);
  KeyDefFile(t.Ed, kKeyDefSilent);
  EXPECT_EQ(t.Ed.Macros.MacroKeys.count(), 1u);
  EXPECT_TRUE(t.Ed.Macros.MacroKeys.test(1));
}

// Bindings made out of order are written sorted by key (16 before 30), with the trailing blank
// kept and key 0 left out. Writing clears MacrosChanged.
TEST(KeyDefFile, WrittenInKeyOrderAndReadBackByTheMenu) {
  InTempDirectory cwd;
  TextEditor t;
  BindMacro(t.Ed, 0x1E, LineString("begin"));
  BindMacro(t.Ed, 0x10, LineString("two words "));
  BindMacro(t.Ed, 0, LineString("key 0 is never written"));
  t.Ed.Macros.MacrosChanged = true;
  t.Con.PushKey(0x00001C0D);  // Enter: the name offered, keydef.vsk
  KeyDefFile(t.Ed, kKeyDefWrite);
  EXPECT_FALSE(t.Ed.Macros.MacrosChanged);
  Session reader;
  EXPECT_EQ(reader.ReadFile(cwd.Path("keydef.vsk")), "16 two words \n30 begin\n");

  // Read again through the menu's mode, with the message.
  TextEditor u;
  // A binding made before the read survives, so reading adds to the table: 1 kept plus 2 read
  // gives 3.
  BindMacro(u.Ed, 0x20, LineString("kept"));
  u.Con.PushKey(0x00001C0D);
  KeyDefFile(u.Ed, kKeyDefRead);
  EXPECT_TRUE(u.Con.Showed(msg::KeyDefOk));
  EXPECT_EQ(u.Ed.Macros.MacroKeys.count(), 3u);
  EXPECT_EQ(u.Ed.Macros.MacroTexts[0x10].Str(), "two words ");
  EXPECT_FALSE(u.Ed.Macros.MacrosChanged);
}

// Converts UTF-8 into the editor's cell form so that expected macro texts can be compared cell for
// cell.
LineString Cells(std::string_view utf8) {
  LineString s;
  AppendCellsOfUtf8(utf8, s);
  return s;
}

// Macros may hold any character: keydef.vsk is then written in UTF-8 after a
// marker line (which older programs pass over), else in KOI8-R bytes as
// always; a file without the marker is KOI8-R.
TEST(KeyDefFile, MacrosOfAnyCharacterAndOldFiles) {
  InTempDirectory cwd;
  // The texts mix two- and three-byte characters, a combining accent and Cyrillic, so the file
  // must take the UTF-8 form with its marker line.
  const std::string texts[] = {"é — €", "日本語", "e\u0301x", "Привет"};
  {
    TextEditor t;
    for (size_t i = 0; i < std::size(texts); ++i)
      BindMacro(t.Ed, static_cast<int>(30 + i), Cells(texts[i]));
    t.Con.PushKey(0x00001C0D);
    KeyDefFile(t.Ed, kKeyDefWrite);
    Session reader;
    EXPECT_EQ(reader.ReadFile(cwd.Path("keydef.vsk")),
              "utf-8\n30 é — €\n31 日本語\n32 e\u0301x\n33 Привет\n");
    TextEditor u;
    u.Con.PushKey(0x00001C0D);
    KeyDefFile(u.Ed, kKeyDefRead);
    EXPECT_EQ(u.Ed.Macros.MacroKeys.count(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i)
      EXPECT_EQ(u.Ed.Macros.MacroTexts[30 + i], Cells(texts[i])) << texts[i];
    // Read at start-up and played (keys 30 and 31 are the scan codes of a and s).
    Session s;
    s.Keys("Esc-a Esc-s");
    EXPECT_EQ(s.Lines(), (Lines{"é — €日本語"}));
  }
  {
    TextEditor t;
    // A macro whose characters all exist in KOI8-R is written as raw bytes without the marker.
    BindMacro(t.Ed, 13, Cells("Привет"));
    t.Con.PushKey(0x00001C0D);
    KeyDefFile(t.Ed, kKeyDefWrite);
    Session reader;
    EXPECT_EQ(reader.ReadFile(cwd.Path("keydef.vsk")), "13 \xf0\xd2\xc9\xd7\xc5\xd4\n");
  }
  // An old file, whose "я─" would be UTF-8's "р".
  WriteBytes(cwd.Path("keydef.vsk"), "13 \xf0\xd2\xc9\xd7\xc5\xd4\n14 \xd1\x80\n");
  Session s;
  EXPECT_EQ(s.Ed().Macros.MacroTexts[13], Cells("Привет"));
  EXPECT_EQ(s.Ed().Macros.MacroTexts[14], Cells("я─"));
}

// MacroForPressedKey shows its prompt, then takes the next key's number (here 0x1E, from a plain
// a) and plays that slot's text.
TEST(KeyMacros, TheMenuReadsTheKeyThatDecides) {
  TextEditor t;
  BindMacro(t.Ed, 0x1E, LineString("typed"));
  t.Con.PushKey(0x00001E61);  // a plain a: key number 0x1E as well
  MacroForPressedKey(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::PressMacroKey));
  EXPECT_EQ(t.Lines(), (Lines{"typed"}));
}

// The question appears on row 1 only when a macro was defined in this session. "1 Enter" answers
// yes and writes "48 hi" for Esc-b's key, while "2" and Esc end the editor without writing. Every
// case exits with code 0.
TEST(KeyMacros, TheQuestionAtExitWritesTheMacros) {
  struct Case {
    const char* Name;
    bool Define;
    std::string Answer;  // to the question
    bool Written;
  };
  const Case cases[] = {
      {"nothing defined: no question", false, "", false},
      {"yes writes keydef.vsk", true, "1 Enter", true},
      {"no writes nothing", true, "2", false},
      {"Esc writes nothing", true, "Esc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    InTempDirectory cwd;
    Session s;
    if (c.Define) {
      s.Keys("Esc-b");
      s.Type("hi");
      s.Keys("Enter");
    }
    s.Keys("Esc");
    if (c.Define) {
      EXPECT_FALSE(s.Ended());
      EXPECT_NE(s.RowBytes(1).find("To save macros into file"), std::string::npos);
      s.Keys(c.Answer);
    }
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(std::filesystem::exists(cwd.Path("keydef.vsk")), c.Written);
    if (c.Written) {
      EXPECT_EQ(s.ReadFile(cwd.Path("keydef.vsk")), "48 hi\n");
    }
  }
}

TEST(KeyMacros, AltF4EditsShortsInANestedEditorAndReadsItAgain) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), "old\n");
  Session s({.Variant = Build::B});
  std::vector<std::string> ran;
  // RunProgram is replaced by a lambda that records its arguments and rewrites shorts.vsk. Alt+F4
  // must pass -W and then the file name last, and afterwards read the file again, which the
  // corrected typing of "teh " shows.
  s.Ed().Platform.RunProgram = [&](const std::vector<std::string>& args) {
    ran = args;
    WriteBytes(cwd.Path("shorts.vsk"), "teh\x07the\n");
    return 0;
  };
  s.Keys("Alt+F4");
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.back(), "shorts.vsk");
  EXPECT_EQ(ran[ran.size() - 2], "-W");
  s.Type("teh ");
  EXPECT_EQ(s.Lines(), (Lines{"the"}));
}

TEST(KeyMacros, AltF10TypesCodeZeroAndAltF9WritesTheBufferInBuildB) {
  InTempDirectory cwd;
  Session s({.Variant = Build::B});
  // Alt+F10 inserts a cell of value 0 into the single line. Alt+F9 with Enter at the offered name
  // then writes the keystroke buffer to kbdbufer.vsk as 128 bytes.
  s.Keys("Alt+F10");
  EXPECT_EQ(s.Ed().Text.Lines.Count(), 1);
  EXPECT_EQ(GetLine(s.Ed(), 1)[1], 0);
  s.Keys("Alt+F9 Enter");
  EXPECT_EQ(std::filesystem::file_size(cwd.Path("kbdbufer.vsk")), 128u);
}

}  // namespace
}  // namespace vesk
