// The typed-character path for keys that are not characters: function and
// cursor keys without a command type nothing, while the keys that type
// control characters on purpose still do.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

TEST(TypedKeys, FunctionAndCursorKeysWithoutACommandTypeNothing) {
  const char* names[] = {"F1",       "F10",      "F11",      "F12",           "Centre",
                         "Shift+F8", "Ctrl+F8",  "Ctrl+F11", "Ctrl+Shift+F1", "Shift+F11",
                         "Ctrl+Ins", "Shift+F12"};
  for (Build build : {Build::A, Build::B}) {
    Session s({.Variant = build, .Text = "abc\n"});
    s.Ed().Macros.MacrosOn = false;  // Alt-bit keys go on to typing then
    int tried = 0;
    for (const char* name : names) {
      const uint32_t value = KeyValue(build, name);
      if (value == kNoEvent || FindCommand(build, value) != nullptr) continue;
      SCOPED_TRACE(std::string(build == Build::A ? "A " : "B ") + name);
      ++tried;
      s.Keys(name);
      EXPECT_EQ(s.Lines(), (Lines{"abc"}));
      EXPECT_FALSE(s.Ed().Text.Modified);
    }
    EXPECT_GT(tried, 3);
  }
}

TEST(TypedKeys, ControlCharactersTypedOnPurposeStay) {
  // Literal entry takes a function key's number as the character code.
  Session s({.Variant = Build::B, .Text = "\n"});
  ASSERT_EQ(FindCommand(Build::B, KeyValue(Build::B, "Shift+F12")), nullptr);
  s.Ed().Typing.LiteralPending = true;
  s.Keys("Shift+F12");
  EXPECT_EQ(s.Lines(), (Lines{"\x0c"}));

  // Build B: Alt+F10 types the character 0.
  Session b({.Variant = Build::B, .Text = "\n"});
  b.Keys("Alt+F10");
  EXPECT_EQ(b.Lines(), (Lines{std::string(1, '\0')}));
}

TEST(TypedKeys, AltWithSearchKeysInBuildB) {
  Session s({.Variant = Build::B, .Text = "color\nx\ncolor\n"});
  s.Keys("Down Down Alt+F7");
  s.Type("COLOR");
  s.Keys("Enter");
  EXPECT_EQ(s.Line(), 1) << "upwards, ignoring case";

  s.Keys("Alt+F8");  // change by file, odd lines to even
  std::string pairs = s.Dir() + "/pairs";
  {
    FILE* f = std::fopen(pairs.c_str(), "w");
    std::fputs("color\ncolour\n", f);
    std::fclose(f);
  }
  s.Type(pairs);
  s.Keys("Enter 2 2");
  EXPECT_EQ(s.Lines(), (Lines{"colour", "x", "colour"}));
}

TEST(TypedKeys, BuildBsAltFunctionKeysWhateverElseIsHeld) {
  // Shift and Ctrl held with Alt change nothing: F4..F10 run their command.
  for (const char* key : {"Alt+F7", "Alt+Shift+F7", "Ctrl+Alt+F7", "Ctrl+Alt+Shift+F7"}) {
    SCOPED_TRACE(key);
    Session s({.Variant = Build::B, .Text = "color\nx\ncolor\n"});
    s.Keys(std::string("Down Down ") + key);
    s.Type("COLOR");
    s.Keys("Enter");
    EXPECT_EQ(s.Line(), 1) << "upwards, ignoring case";
  }
  // The other function keys with Alt have no command (they play key macros),
  // and build A has none of these keys.
  for (const char* key : {"Alt+F1", "Alt+F3", "Alt+F11", "Ctrl+Alt+F12"})
    EXPECT_EQ(FindCommand(Build::B, KeyValue(Build::B, key)), nullptr) << key;
  for (const char* key : {"Alt+F4", "Alt+F7", "Alt+F8", "Alt+F10"})
    EXPECT_EQ(FindCommand(Build::A, KeyValue(Build::A, key)), nullptr) << key;
}

TEST(TypedKeys, AfterCtrlQBuildBsAltFunctionKeysGoToLiteralEntry) {
  // As for any key without a command of its own, no search begins.
  Session s({.Variant = Build::B, .Text = "color\n"});
  s.Ed().Typing.LiteralPending = true;
  s.Keys("Alt+F7");
  EXPECT_EQ(s.RowBytes(2).find("search"), std::string::npos) << s.RowBytes(2);
}

}  // namespace
}  // namespace vesk
