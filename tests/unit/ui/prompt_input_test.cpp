#include "ui/prompt_input.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_event.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "platform/shared_files.h"
#include "support/session.h"
#include "support/text_fixture.h"

namespace vesk {
namespace {

using test::TextEditor;

constexpr Build kBuilds[] = {Build::A, Build::B};

const char* BuildName(Build b) { return b == Build::A ? "build A" : "build B"; }

// Presses keys by name, separated by blanks; "Space" is the blank.
void Press(TextEditor& t, std::string_view names) {
  while (!names.empty()) {
    size_t end = names.find(' ');
    std::string_view name = names.substr(0, end);
    if (!name.empty()) t.Con.PushKey(test::KeyPress(t.Ed.Variant, name));
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
  }
}

// Runs one prompt over the keys; every key must be used.
LineString Ask(TextEditor& t, std::string_view keys, std::string_view start, int mode) {
  Press(t, keys);
  LineString answer(start);
  PromptInput(t.Ed, answer, mode);
  EXPECT_EQ(t.Con.Pending(), 0u) << "keys left after the prompt ended";
  return answer;
}

struct KeyCase {
  const char* Keys;
  std::string Answer;
  int Status;
};

// Editing a default in the plain mode: what the keys leave and how the input ends.
TEST(PromptInput, KeysEditTheAnswerInBothBuilds) {
  const KeyCase cases[] = {
      {"Enter", "abc", 0},
      {"x Enter", "x", 0},  // typing at once discards the default
      {"End x Enter", "abcx", 0},
      {"Home x Enter", "xabc", 0},
      {"Right x Enter", "axbc", 0},
      {"Left x Enter", "xabc", 0},  // Left at the start counts as a move
      {"End Left Left x Enter", "axbc", 0},
      {"End BackSpace Enter", "ab", 0},
      {"BackSpace x Enter", "x", 0},  // BackSpace at the start does nothing
      {"Right Del Enter", "ac", 0},
      {"End Del x Enter", "abcx", 0},  // Del at the end does nothing
      {"Right Ctrl+K Enter", "a", 0},
      {"Shift+Left Enter", "ab", 0},
      {"Shift+Left Shift+Right Enter", "abc", 0},
      {"Shift+Left x Enter", "xab", 0},
      {"End F1 Enter", "abc\x01", 0},  // a function key without an action types its byte
      {"End Ins Enter", "abc)", 0},
      {"Esc", "abc", 1},
      {"x Esc", "x", 1},
      {"Ctrl+P", "abc", 0x1F},
      {"Enter~2", "abc", 0},
      {"Ctrl+Q 6 5 Enter Enter", "A", 0},
      {"Ctrl+Q a Enter", std::string("\x01", 1), 0},
      {"Ctrl+Q A Enter", std::string("\x01", 1), 0},
      {"Ctrl+Q B Enter", std::string("\x02", 1), 0},
      {"Ctrl+Q 1 3 Enter", "\r", 0},  // code 13 ends the input
      {"Ctrl+Q 0 Enter End Enter", std::string("\0", 1), 0},
      {"Alt+X F9 Enter", "0200FF09", 0},
      {"Alt+X Enter Enter", "00001C0D", 0},  // the key's own Enter does not end the input
      {"End Alt+X Esc Enter", "abc0000011B", 0},
  };
  for (Build build : kBuilds) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Keys);
      TextEditor t({""}, 254, build);
      LineString answer = Ask(t, c.Keys, "abc", kPromptPlain);
      EXPECT_EQ(answer.Str(), c.Answer);
      EXPECT_EQ(t.Ed.Text.ErrorFlag, c.Status);
    }
  }
}

TEST(PromptInput, KeysOfOneBuildOnly) {
  struct BuildCase {
    Build Variant;
    uint32_t Key;
    std::string Answer;
  };
  const BuildCase cases[] = {
      {Build::A, 0x00080FFF, "0200FF09"},  // Alt+Ctrl+Tab then F9
      {Build::B, 0x0D0C1197, "0200FF09"},
      {Build::B, 0x09082200, "0200FF09"},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(testing::Message() << BuildName(c.Variant) << " " << std::hex << c.Key);
    TextEditor t({""}, 254, c.Variant);
    t.Con.PushKey(RawBurstFor(c.Variant, c.Key));
    LineString answer = Ask(t, "F9 Enter", "", kPromptPlain);
    EXPECT_EQ(answer.Str(), c.Answer);
  }
}

TEST(PromptInput, ATerminalPasteTypesItsFirstLine) {
  TextEditor t;
  t.Ed.Typing.RussianLayout = true;
  t.Con.QueuePaste("pa\x01th\nsecond");
  t.Con.PushKey(key::Paste);
  LineString answer = Ask(t, "Enter", "abc", kPromptPlain);
  EXPECT_EQ(answer.Str(), "path");
  EXPECT_TRUE(t.Ed.Typing.RussianLayout);
}

// An answer longer than the row scrolls sideways and is kept whole; a cut
// name once opened another file. Only what the answer cannot hold is refused.
TEST(PromptInput, ALongAnswerScrollsAndIsKeptWhole) {
  for (int width : {80, 40}) {
    SCOPED_TRACE(width);
    TextEditor t;
    t.Ed.Screen.ScreenWidth = width;
    std::string keys, typed;
    for (int i = 0; i < 60; ++i) {
      const char c = static_cast<char>('a' + i % 26);
      keys += std::string(1, c) + " ";
      typed += c;
    }
    std::string row;
    bool seen = false;
    // Runs once; the handler stays in place, as it may not destroy itself.
    t.Con.OnIdle = [&] {
      if (seen) return;
      seen = true;
      for (int c = 28; c <= width; ++c) row += static_cast<char>(CellChar(t.Con.At(2, c)));
      EXPECT_EQ(t.Con.CursorColumn(), width);
      t.Con.PushKey(test::KeyPress(Build::A, "Enter"));
    };
    LineString answer = Ask(t, keys, "", kPromptPlain);
    EXPECT_EQ(answer.Str(), typed);
    // The row shows the answer's end, the cursor after it.
    const std::string tail = typed.substr(typed.size() - static_cast<size_t>(width - 28));
    EXPECT_EQ(row, tail + " ");
  }
  // Left to the start and an insertion there: the row scrolls back.
  TextEditor t;
  t.Ed.Screen.ScreenWidth = 40;
  LineString answer = Ask(t, "End Home X Enter", std::string(100, 'd'), kPromptPlain);
  EXPECT_EQ(answer.Str(), "X" + std::string(100, 'd'));
  // The answer's room is all that limits it.
  TextEditor full;
  std::string many;
  for (int i = 0; i < 300; ++i) many += "z ";
  answer = Ask(full, many + "Enter", "", kPromptPlain);
  EXPECT_EQ(answer.Str(), std::string(255, 'z'));
}

TEST(PromptInput, ShowsTheAnswerAfterTheLabel) {
  TextEditor t;
  t.Con.PushKey(test::KeyPress(Build::A, "End"));
  bool seen = false;
  t.Con.OnIdle = [&] {
    if (seen) return;
    seen = true;
    EXPECT_EQ(CellChar(t.Con.At(2, 28)), 'a');
    EXPECT_EQ(CellAttr(t.Con.At(2, 28)), 0x5A);
    EXPECT_EQ(CellChar(t.Con.At(2, 30)), 'c');
    EXPECT_EQ(t.Con.CursorColumn(), 31);
    EXPECT_EQ(t.Con.CursorRow(), 2);
    t.Con.PushKey(test::KeyPress(Build::A, "Esc"));
  };
  t.Ed.Prompt.PromptHistory[0] = LineString("abc");
  LineString answer;
  PromptInput(t.Ed, answer, kPromptSearch);
  EXPECT_TRUE(t.Con.Showed("      Enter search string: abc"));
}

TEST(PromptInput, LongDefaultIsEditedWhereTheCursorIs) {
  TextEditor t;
  const std::string name(200, 'd');
  LineString answer = Ask(t, "End BackSpace x End Enter", name, kPromptPlain);
  EXPECT_EQ(answer.Str(), std::string(199, 'd') + "x");
  EXPECT_LE(t.Con.CursorColumn(), 80);
}

// The search and replacement modes offer the current history entry and keep
// what the user typed or changed.
TEST(PromptInput, HistoryOfAnswers) {
  struct HistoryCase {
    const char* Keys;
    std::string Answer;
    int Index;           // PromptHistoryIndex afterwards
    std::string Stored;  // the entry at that index
  };
  const HistoryCase cases[] = {
      {"Enter", "abc", 0, "abc"},  // untouched: nothing stored
      {"x Enter", "x", 2, "x"},    // into the first empty slot after the current one
      {"Right x Enter", "axbc", 2, "axbc"},
      {"End x Esc", "abcx", 2, "abcx"},  // Esc keeps an edited answer too
      {"Up Enter", "last", 15, "last"},
      {"Down Enter", "next", 1, "next"},
      {"Down Down Up Enter", "next", 1, "next"},
  };
  for (int mode : {kPromptSearch, kPromptReplacement}) {
    for (const HistoryCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.Keys);
      TextEditor t;
      auto& h = t.Ed.Prompt.PromptHistory;
      h[0] = LineString("abc");
      h[1] = LineString("next");
      h[15] = LineString("last");
      LineString answer = Ask(t, c.Keys, "caller's text", mode);
      EXPECT_EQ(answer.Str(), c.Answer);
      EXPECT_EQ(t.Ed.Prompt.PromptHistoryIndex, c.Index);
      EXPECT_EQ(h[static_cast<size_t>(c.Index)].Str(), c.Stored);
    }
  }
}

TEST(PromptInput, HistoryWhenFullAndLongAnswers) {
  TextEditor t;
  auto& h = t.Ed.Prompt.PromptHistory;
  for (size_t i = 0; i < h.size(); ++i) h[i] = LineString("entry " + std::to_string(i));
  t.Ed.Prompt.PromptHistoryIndex = 5;
  Ask(t, "Home y Enter", "", kPromptSearch);
  EXPECT_EQ(t.Ed.Prompt.PromptHistoryIndex, 4) << "the slot just before the old index";
  EXPECT_EQ(h[4].Str(), "yentry 5");
  EXPECT_EQ(h[5].Str(), "entry 5");

  // The plain mode neither offers nor stores history entries.
  LineString plain = Ask(t, "x Enter", "own", kPromptPlain);
  EXPECT_EQ(plain.Str(), "x");
  EXPECT_EQ(t.Ed.Prompt.PromptHistoryIndex, 4);
}

TEST(PromptInput, SearchStartKeysEndTheSearchPromptWithAHint) {
  struct Case {
    Build Variant;
    uint32_t Key;
  };
  const Case keys[] = {
      {Build::A, 0x00081CFF}, {Build::A, 0x0008324D}, {Build::A, 0x10001C0D},
      {Build::A, 0x10081CFF}, {Build::A, 0x20001C0D}, {Build::A, 0x20081CFF},
      {Build::B, 0x00031C0D}, {Build::B, 0x00041C0D}, {Build::B, 0x00082CBA},
      {Build::B, 0x030813FF}, {Build::B, 0x08081C00}, {Build::B, 0x400C1ABB},
  };
  for (const Case& c : keys) {
    SCOPED_TRACE(testing::Message() << BuildName(c.Variant) << " " << std::hex << c.Key);
    {
      TextEditor t({""}, 254, c.Variant);
      t.Con.PushKey(RawBurstFor(c.Variant, c.Key));
      ASSERT_FALSE(t.Con.Pending() == 0) << "no key press gives this event";
      t.Ed.Prompt.PromptHistory[0] = LineString("abc");
      EXPECT_EQ(Ask(t, "", "", kPromptSearch).Str(), "abc");
      EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
      EXPECT_EQ(t.Ed.Keys.CurrentKey & 0xFFFF, 0xF00Du);
    }
    {
      // Elsewhere only those that carry Enter's character end the input.
      TextEditor t({""}, 254, c.Variant);
      t.Con.PushKey(RawBurstFor(c.Variant, c.Key));
      const bool carriesEnter = (c.Key & 0xFF) == 0x0D;
      if (!carriesEnter) Press(t, "Enter");
      LineString answer = Ask(t, "", "abc", kPromptPlain);
      EXPECT_EQ(answer.Str(), "abc");
      EXPECT_EQ(t.Ed.Text.ErrorFlag, 0);
      EXPECT_EQ((t.Ed.Keys.CurrentKey >> 8) & 0xFF, carriesEnter ? (c.Key >> 8) & 0xFF : 0x1Cu);
    }
  }
}

// Keys that reach into the document: words, a one-line box, bookmarks.
TEST(PromptInput, TakesWordsAndBoxesFromTheText) {
  struct Case {
    const char* Keys;
    int Column;
    bool Box;  // a box over columns 3..7 of line 2
    std::string Answer;
  };
  const Case cases[] = {
      {"F6 Enter", 8, false, "second"},    {"F8 Enter", 8, false, "second"},
      {"F6 x Enter", 8, false, "xsecond"},  // taken, with the cursor at its start
      {"F5 Enter", 10, false, "second."},  {"F5 Enter", 10, true, "e se"},
      {"F5 Enter", 30, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Keys << " at column " << c.Column);
    TextEditor t({"first line", "the second.txt, third"});
    t.Ed.Cursor.CurrentLine = 2;
    t.Ed.Cursor.CursorColumn = c.Column;
    if (c.Box) t.Ed.Blocks = {0, 0, 2, 2, 3, 6};
    LineString answer = Ask(t, c.Keys, "abc", kPromptPlain);
    EXPECT_EQ(answer.Str(), c.Answer);
  }
}

TEST(PromptInput, MacroWordIsThePartOfADottedNameAtTheCursor) {
  struct Case {
    int Column;
    const char* Keys;
    std::string Answer;
  };
  const Case cases[] = {
      {2, "Enter", "file"},      // the cursor before the dot: the part before it
      {6, "Enter", ""},          // after the dot: the part after it
      {2, "F6 Enter", "file."},  // later takes keep the dots
      {2, "x Enter", "x"},       // the taken word is a default
      {8, "Enter", "next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.Column << ": " << c.Keys);
    TextEditor t({"file. next"});
    t.Ed.Cursor.CursorColumn = c.Column;
    LineString answer = Ask(t, c.Keys, "", kPromptMacroWord);
    EXPECT_EQ(answer.Str(), c.Answer);
    EXPECT_TRUE(t.Con.Showed("           Word for macro: "));
  }
}

TEST(PromptInput, PointsLinesAndPositions) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(BuildName(build));
    TextEditor t({"a", "b", "c"}, 254, build);
    t.Ed.Cursor.CurrentLine = 3;
    t.Ed.Cursor.TopLine = 2;
    t.Ed.Cursor.CursorColumn = 5;
    LineString answer = Ask(t, "Alt+1 Alt+3 Alt+8 Enter", "abc", kPromptPlain);
    EXPECT_EQ(answer.Str(), "abc") << "the keys type nothing";
    EXPECT_EQ(t.Ed.Cursor.PointedLine[1], 3);
    EXPECT_EQ(t.Ed.Cursor.PointedLine[2], 0);
    EXPECT_EQ(t.Ed.Cursor.PointedLine[3], 3);
    EXPECT_EQ(t.Ed.Cursor.PointedPositionLine[2], 3);
    EXPECT_EQ(t.Ed.Cursor.PointedPositionTop[2], 2);
    EXPECT_EQ(t.Ed.Cursor.PointedPositionColumn[2], 5);
  }
}

struct SharedDir {
  SharedDir() {
    char templ[] = "/tmp/vesktest_prompt_XXXXXX";
    if (::mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp");
    Path = templ;
  }
  ~SharedDir() { std::filesystem::remove_all(Path); }
  std::string Path;
};

TEST(PromptInput, ClipboardCopyCutAndPaste) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(BuildName(build));
    SharedDir dir;
    TextEditor t({""}, 254, build);
    t.Ed.Files.ClipFile = dir.Path + "/VeskClip";
    LineString answer = Ask(t, "Ctrl+X Enter", "abc", kPromptPlain);
    EXPECT_EQ(answer.Str(), "");
    EXPECT_EQ(ReadSharedFile(t.Ed.Files.ClipFile).value_or("?"), "B\nabc");
    answer = Ask(t, "x Ctrl+V Enter", "", kPromptPlain);
    EXPECT_EQ(answer.Str(), "abc");
    answer = Ask(t, "Ctrl+V y Enter", "", kPromptPlain);
    EXPECT_EQ(answer.Str(), "yabc") << "a paste counts as an edit";

    Ask(t, "Ctrl+C Esc", "def", kPromptPlain);
    EXPECT_EQ(ReadSharedFile(t.Ed.Files.ClipFile).value_or("?"), "B\ndef");
    Ask(t, "Shift+Ins Esc", "ghi", kPromptPlain);
    EXPECT_EQ(ReadSharedFile(t.Ed.Files.ClipFile).value_or("?"), "B\nghi");

    // A line block in the clipboard gives its first line; anything else nothing.
    ASSERT_TRUE(WriteSharedFile(t.Ed.Files.ClipFile, "L\none\ntwo\n"));
    EXPECT_EQ(Ask(t, "Ctrl+V Enter", "", kPromptPlain).Str(), "one");
    ASSERT_TRUE(WriteSharedFile(t.Ed.Files.ClipFile, "X\none\n"));
    EXPECT_EQ(Ask(t, "Ctrl+V Enter", "keep", kPromptPlain).Str(), "keep");

    // A pasted answer longer than the row enters the history cut to 53 characters.
    ASSERT_TRUE(WriteSharedFile(t.Ed.Files.ClipFile, "B\n" + std::string(90, 'p')));
    EXPECT_EQ(Ask(t, "Ctrl+V Enter", "", kPromptSearch).Length(), 90);
    EXPECT_EQ(t.Ed.Prompt.PromptHistory[1].Str(), std::string(53, 'p'));
  }
}

TEST(PromptInput, HistoryFileIsSavedAndLoadedOnDemand) {
  for (Build build : kBuilds) {
    SCOPED_TRACE(BuildName(build));
    SharedDir dir;
    TextEditor t({""}, 254, build);
    t.Ed.Files.HistoryFile = dir.Path + "/VeskSS";
    auto& h = t.Ed.Prompt.PromptHistory;
    h[0] = LineString("kept");
    Ask(t, "Ctrl+W Esc", "", kPromptPlain);
    h[0] = LineString("changed");
    Ask(t, "Ctrl+R Esc", "", kPromptPlain);
    EXPECT_EQ(h[0].Str(), "kept");
  }
}

}  // namespace
}  // namespace vesk
