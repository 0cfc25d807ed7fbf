// A paste from the terminal is inserted as text: line ends split lines, TABs
// and characters stay as they are, nothing wraps or runs a command, and a
// line too long for a line goes on in the next one.

#include "text/paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_event.h"
#include "core/editor.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using Lines = std::vector<std::string>;

void Paste(Session& s, const std::string& text) {
  s.Con().QueuePaste(text);
  s.Press({key::Paste});
}

TEST(Paste, LinesWithTabsIntoTheMiddleOfALine) {
  for (Build build : {Build::A, Build::B}) {
    Session s({.Variant = build, .Text = "before|after\nlast\n"});
    s.Keys("Right Right Right Right Right Right Right");
    Paste(s, "one\ttwo\r\n\tthree\n  four\tfive\rsix");
    EXPECT_EQ(s.Lines(), (Lines{"before|one\ttwo", "\tthree", "  four\tfive", "sixafter", "last"}));
    EXPECT_EQ(s.Line(), 4);
    EXPECT_EQ(s.Column(), 4) << "the cursor stands after the pasted text";
    EXPECT_TRUE(s.Ed().Text.Modified);
    // The line as it was before the paste can be brought back.
    s.Keys("Alt+R");
    EXPECT_EQ(s.Lines()[3], "before|after");
  }
}

TEST(Paste, NothingInsideRunsAsAKeyOrWraps) {
  // Past the right margin of 40 typing would wrap; a paste does not.
  Session s({.Text = "\n", .FileName = "x.40"});
  const std::string words =
      "a long pasted line that goes well past the right margin of forty columns";
  Paste(s, words + "\x1b[A\x1b" + "x\x08" + "\x7f" + "end");
  EXPECT_EQ(s.Lines(), (Lines{words + "[Axend"}));
}

TEST(Paste, LongLinesComeInWhole) {
  Session s({.Text = "xy\n"});
  s.Keys("Right");
  Paste(s, std::string(300, 'a') + "\nb");
  Lines want = {"x" + std::string(300, 'a'), "by"};
  EXPECT_EQ(s.Lines(), want);
  EXPECT_EQ(s.Line(), 2);
  EXPECT_EQ(s.Column(), 2);
}

TEST(Paste, EmptyPasteChangesNothing) {
  Session s({.Text = "abc\n"});
  Paste(s, "");
  EXPECT_EQ(s.Lines(), (Lines{"abc"}));
}

}  // namespace
}  // namespace vesk
