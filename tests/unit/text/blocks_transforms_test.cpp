// Case and layout conversion of blocks and words, filling a box, and the
// case of single letters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "core/editor.h"
#include "support/session.h"
#include "support/text_fixture.h"
#include "text/block_transforms.h"
#include "text/box_extend.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

const char* BuildName(Build b) { return b == Build::A ? "build A" : "build B"; }

// Each case runs on a fresh session under both builds, and every conversion must set Modified.
// Shift+F5 raises case, Shift+F6 lowers it, and with no block they act on the word at or before
// the cursor.
TEST(Transforms, ConvertBlocksAndWords) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Keys;
    Lines Want;
  };
  const Case cases[] = {
      // KOI8-R capitals (hard sign 0xFF included) to small; digits and signs stay.
      {"downcase a line block",
       "\xE1\xF7\xFF 12,; ABC\nXY\nkeep\n",
       "Alt+L Down Alt+L Shift+F6",
       {"\xC1\xD7\xDF 12,; abc", "xy", "keep"}},
      {"upcase a line block", "\xC1\xD7\xDF abc\n", "Alt+L Shift+F5", {"\xE1\xF7\xFF ABC"}},
      {"upcase a box",
       "abcdef\nghijkl\n",
       "Right Alt+B Down Right Right Alt+B Shift+F5",
       {"aBCDef", "gHIJkl"}},
      {"upcase the word and what is glued to it",
       "one hello, world\n",
       "Right Right Right Right Right Right Shift+F5",
       {"one HELLO, world"}},
      {"the word before a blank under the cursor",
       "abc def\n",
       "Right Right Right Shift+F5",
       {"ABC def"}},
      {"Latin layout to Cyrillic", "dtb x\n", "Right Shift+F3", {"\xD7\xC5\xC9 x"}},
      {"and back", "dtb x\n", "Right Shift+F3 Shift+F4", {"dtb x"}},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Name);
      Session s({.Variant = build, .Text = c.Text});
      s.Keys(c.Keys);
      EXPECT_EQ(s.Lines(), c.Want);
      EXPECT_TRUE(s.Ed().Text.Modified);
    }
  }
}

TEST(Transforms, AWordConversionIsSavedForRestore) {
  Session s({.Text = "hello world\n"});
  s.Keys("Right Shift+F5");
  EXPECT_EQ(s.Lines(), (Lines{"HELLO world"}));
  // Shift+F10 brings back the line as it was before the conversion.
  s.Keys("Shift+F10");
  EXPECT_EQ(s.Lines(), (Lines{"hello world"}));
}

TEST(Transforms, FillTheBoxWithACharacter) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(BuildName(build));
    Session s({.Variant = build, .Text = "abcdef\nghijkl\nmnopqr\n"});
    s.Keys("Right Alt+B Down Right Right Alt+B Alt+F");
    // Alt+F asks for the fill character on screen row 2, and the typed "*" answers it.
    EXPECT_EQ(s.RowBytes(2).substr(0, msg::EnterFillCharacter.size()), msg::EnterFillCharacter);
    s.Type("*");
    EXPECT_EQ(s.Lines(), (Lines{"a***ef", "g***kl", "mnopqr"}));
    EXPECT_EQ(s.Ed().Blocks.BoxFirstLine, 1) << "the box stays marked";
    EXPECT_EQ(s.Ed().Blocks.BoxLastColumn, 4);
  }
}

TEST(Transforms, BoxesPastALinesAllocation) {
  test::TextEditor t({"ab", "abcdef"}, 2);
  ExtendBox(t.Ed, 1);
  t.Ed.Cursor.CurrentLine = 2;
  ExtendBox(t.Ed, 6);
  ConvertBlock(t.Ed, Conversion::Upcase);
  EXPECT_EQ(t.Lines(), (Lines{"AB", "ABCDEF"}));
  EXPECT_EQ(t.Allocated(1), 2) << "a conversion does not lengthen a line";

  // A fill does, and only as far as the line can go.
  t.Ed.Blocks.BoxLastColumn = 256;
  // The fill character is queued before FillBox, because FillBox reads it as a key.
  t.Con.PushKey('-');
  FillBox(t.Ed);
  EXPECT_EQ(t.Lines(), (Lines{std::string(255, '-'), std::string(255, '-')}));
}

TEST(Transforms, FillWantsABox) {
  test::TextEditor t({"abc", "def"});
  // Only a line block is marked, so FillBox reports NoBlock and leaves the text alone.
  ExtendLineBlock(t.Ed);
  FillBox(t.Ed);
  EXPECT_TRUE(t.Con.Showed(msg::NoBlock));
  EXPECT_EQ(t.Lines(), (Lines{"abc", "def"}));
}

TEST(Transforms, SingleLetters) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Keys;
    Lines Want;
  };
  // Ctrl+F5 and Ctrl+F6 change the letter under the cursor. Alt+F5 and Alt+F6 change the first
  // letter of the word at or before the cursor, skipping leading digits. The folded Esc-F5 and
  // Esc-F6 act like the Alt forms.
  const Case cases[] = {
      {"capital at the cursor", "abc\n", "Right Ctrl+F5", {"aBc"}},
      {"small at the cursor", "ABC\n", "Ctrl+F6", {"aBC"}},
      {"a blank has no case", "a c\n", "Right Ctrl+F5", {"a c"}},
      {"capital word start after typing", "hello world\n", "End Alt+F5", {"hello World"}},
      {"small word start", "HELLO World\n", "Right Right Alt+F6", {"hELLO World"}},
      {"digits before the letter", "x 12abc\n", "End Alt+F5", {"x 12Abc"}},
      {"no letter to the end of the line", "x 123\n", "End Alt+F5", {"x 123"}},
      {"folded Esc-F5", "hello world\n", "End Esc-F5", {"hello World"}},
      {"folded Esc-F6", "HELLO\n", "End Esc-F6", {"hELLO"}},
  };
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BuildName(build)) + ": " + c.Name);
      Session s({.Variant = build, .Text = c.Text});
      s.Keys(c.Keys);
      EXPECT_EQ(s.Lines(), c.Want);
    }
  }
}

}  // namespace
}  // namespace vesk
