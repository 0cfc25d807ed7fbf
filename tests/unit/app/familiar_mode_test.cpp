// Familiar mode (-F): its keys against the editor's own, Ctrl+S's report,
// the hint row, the changed mark, TABs shown as indentation, and the
// settings kept per full path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/familiar_keys.h"
#include "app/settings_files.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "platform/file_io.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::Session;
using test::SessionOptions;
using Lines = std::vector<std::string>;

// Label for SCOPED_TRACE messages.
const char* Name(Build b) { return b == Build::A ? "A" : "B"; }

// Options for familiar mode; a caller gets the editor's own keys by setting Options back to -W
// alone.
SessionOptions Familiar(std::string text, Build build = Build::A) {
  return {.Variant = build, .Text = std::move(text), .Options = {"-W", "-F"}};
}

// For each row in each build, the row's key must map to an event (the build B key name from KeyInB
// is passed too). It must also have a raw byte burst, belong to no other row of that build, and
// resolve back to this very row.
TEST(FamiliarKeys, EveryRowsKeyResolvesOnceInBothBuilds) {
  for (Build build : {Build::A, Build::B}) {
    std::set<uint32_t> seen;
    for (const DispatchRow& row : FamiliarDispatchRows()) {
      SCOPED_TRACE(std::string(row.Key) + " " + Name(build));
      const uint32_t e = BoundKeyValue(build, row.Key, row.KeyInB);
      ASSERT_NE(e, kNoEvent);
      EXPECT_FALSE(RawBurstFor(build, e).empty());
      EXPECT_TRUE(seen.insert(e).second);
      EXPECT_EQ(FindFamiliarCommand(build, e), &row);
    }
  }
}

// Lines of 200 and 100 characters, so the joined line in familiar mode holds 301 with the typed x.
const std::string kLongPair = std::string(200, 'a') + "\n" + std::string(100, 'b') + "\n";

// The same keys on the same text, with and without -F, in both programs.
TEST(FamiliarKeys, AgainstTheEditorsOwnKeys) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Keys;  // then "x" is typed, to show where the cursor is
    Lines Own;
    Lines Familiar;
  };
  // In "Enter in the indent", the cursor sits at column 3 inside four blanks. Familiar mode pushes
  // the whole line down, leaving an empty line above, and the x lands at column 3 of the moved
  // line, giving "  x  abc".
  const Case cases[] = {
      {"Enter in the middle splits and keeps the indent",
       "    abc def\nnext\n",
       "Right Right Right Right Right Right Right Right Enter",
       {"    abc def", "xnext"},
       {"    abc", "    xdef", "next"}},
      {"Enter at the end opens an indented line",
       "\tif (a)\n",
       "End Enter",
       {"\tif (a)", "x"},
       {"\tif (a)", "\tx"}},
      {"Enter in the indent moves the line down whole",
       "    abc\n",
       "Right Right Enter",
       {"    abc", "x"},
       {"", "  x  abc"}},
      {"BackSpace at column 1 joins", "ab\n  cd\n", "Down BackSpace", {"ab", "x  cd"}, {"abx  cd"}},
      {"BackSpace at column 1 of line 1 does nothing", "ab\n", "BackSpace", {"xab"}, {"xab"}},
      {"BackSpace joins a long line whole",
       kLongPair,
       "Down BackSpace",
       {std::string(200, 'a'), "x" + std::string(100, 'b')},
       {std::string(200, 'a') + "x" + std::string(100, 'b')}},
      {"Tab types a TAB", "ab\n", "Right Tab", {"ab      x"}, {"a\txb"}},
      {"Shift+Tab still moves",
       "abcdefghijkl\n",
       "End Shift+Tab",
       {"abcdefghxijkl"},
       {"abcdefghxijkl"}},
      {"a backslash types itself", "ab\n", "\\", {"xab"}, {"\\xab"}},
      {"Ctrl+\\ extends the word",
       "alpha\nal\n",
       "Down End Ctrl+\\ Enter",
       {"alpha", "al\\", "x"},
       {"alpha", "alphax"}},
      {"Ctrl+W types no control character", "ab\n", "Ctrl+W", {"\x17xab"}, {"xab"}},
      {"Ctrl+B types no control character", "ab\n", "Ctrl+B", {"\x02xab"}, {"xab"}},
      {"Ctrl+K keeps its command", "abc\n", "Right Ctrl+K", {"ax"}, {"ax"}},
      {"Ctrl+Y redoes: nothing was undone", "one\ntwo\n", "Ctrl+Y", {"xtwo"}, {"xone", "two"}},
      {"Ctrl+Z undoes: nothing was changed yet",
       "one\n\ntwo\n",
       "Ctrl+Z",
       {"one", "x", "two"},
       {"xone", "", "two"}},
      {"Ctrl+P types a character by its code",
       "ab\n",
       "Ctrl+P 6 5 Enter",
       {"\x10"
        "65ab",
        "x"},
       {"Axab"}},
      {"Esc unmarks", "ab\ncd\n", "Alt+L Esc Ctrl+C Down Ctrl+V", {"ab", "xcd"}, {"ab", "xcd"}},
  };
  // Every case runs in both builds, once with the editor's own keys and once with -F, and the
  // session must stay open each time.
  for (Build build : {Build::A, Build::B}) {
    for (const Case& c : cases) {
      for (bool familiar : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + ", build " + Name(build) +
                     (familiar ? ", familiar" : ", own keys"));
        SessionOptions o = Familiar(c.Text, build);
        if (!familiar) o.Options = {"-W"};
        Session s(o);
        s.Keys(c.Keys);
        s.Type("x");
        EXPECT_EQ(s.Lines(), familiar ? c.Familiar : c.Own);
        EXPECT_FALSE(s.Ended());
      }
    }
  }
}

// In familiar mode Esc never ends the editor. Ctrl+Q puts the save question on row 1; Esc closes
// it, and answering 2 discards, which gives exit code 3 and leaves the file as it was.
TEST(FamiliarKeys, EscNeverQuitsAndCtrlQAsksAsEscDidBefore) {
  for (Build build : {Build::A, Build::B}) {
    SCOPED_TRACE(Name(build));
    Session s(Familiar("one\n", build));
    s.Keys("Esc Esc");
    EXPECT_FALSE(s.Ended());
    s.Type("x");
    s.Keys("Ctrl+Q");
    EXPECT_NE(s.RowText(1).find("To save into file"), std::string::npos) << s.RowText(1);
    s.Keys("Esc");  // the question closes, editing goes on
    EXPECT_FALSE(s.Ended());
    s.Keys("Ctrl+Q 2");
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.ExitCode(), 3);
    EXPECT_EQ(s.ReadFile(s.FilePath()), "one\n");
  }
}

TEST(FamiliarKeys, CtrlSSavesAndSaysWhatItWrote) {
  std::string text;
  for (int i = 1; i <= 1234; ++i) text += "line\n";
  Session s(Familiar(text));
  s.Keys("Ctrl+S");
  EXPECT_TRUE(s.Con().Showed(" No changes to save. ")) << "an unchanged text is not written";
  s.Type("x");
  s.Keys("Ctrl+S");
  EXPECT_TRUE(s.Con().Showed(" Saved: 1,234 lines. "));
  EXPECT_FALSE(s.Ed().Text.Modified);
  EXPECT_EQ(s.ReadFile(s.FilePath()).substr(0, 10), "xline\nline");
  s.Keys("Down Home BackSpace F2");  // F2 says it as well
  EXPECT_TRUE(s.Con().Showed(" Saved: 1,233 lines. "));
}

TEST(FamiliarDisplay, HintRowFitsTheWidthAndKeepsTheBlockSize) {
  {
    Session s(Familiar("one\ntwo\n"));
    // Row 2 is the hint row in familiar mode. After Ctrl+A marks the whole two-line text, the row
    // shows the block size, 2.
    EXPECT_EQ(s.RowText(2).find("^S Save  ^Q Quit  F1 Help  F10 Menu  ^F Find"), 0u)
        << s.RowText(2);
    EXPECT_EQ(s.Attr(2, 1), 0x70) << "the key stands out";
    s.Keys("Ctrl+A");
    EXPECT_NE(s.RowText(2).find(" 2 "), std::string::npos) << s.RowText(2);
  }
  {
    SessionOptions o = Familiar("one\n");
    // At 20 columns only the first two hints fit whole; any later hint is left out entirely rather
    // than cut.
    o.Width = 20;
    Session s(o);
    EXPECT_EQ(s.RowText(2).find("^S Save  ^Q Quit"), 0u) << s.RowText(2);
    EXPECT_EQ(s.RowText(2).find("F1"), std::string::npos) << "what does not fit is left out";
  }
  Session own({.Text = "one\n"});
  EXPECT_EQ(own.RowText(2).find("Save"), std::string::npos) << own.RowText(2);
}

TEST(FamiliarDisplay, TheStatusLineMarksAChangedText) {
  Session s(Familiar("one\n"));
  EXPECT_EQ(s.RowText(1).find("*"), std::string::npos);
  s.Type("x");
  // The name's end shows when it is long.
  const std::string path = s.FilePath();
  // A path over 20 characters shows as '<' plus its last 19. A 30-character path gives "<"
  // followed by the characters from index 11 to the end, 20 in all.
  const std::string shown = path.size() <= 20 ? path : "<" + path.substr(path.size() - 19);
  EXPECT_EQ(s.RowText(1).find("*" + shown), 0u) << s.RowText(1);
  s.Keys("Ctrl+S");
  EXPECT_EQ(s.RowText(1).find("*"), std::string::npos) << s.RowText(1);
  Session own({.Text = "one\n"});
  own.Type("x");
  // Without -F a changed text gets no '*' mark.
  EXPECT_EQ(own.RowText(1).find("*"), std::string::npos);
}

TEST(FamiliarDisplay, TabsShowAsBlanksToTheNextStopAndStayTabs) {
  struct Case {
    std::vector<std::string> Options;
    std::string Row;   // the start of the first text row
    int CursorColumn;  // the cursor's screen column after End
  };
  // "\tif x {" has 7 characters, so End puts the text column at 8. On screen the TAB fills 8 cells
  // and the other 6 characters follow, so the cursor sits at 15; with -T4 it sits at 4+6+1 = 11.
  const Case cases[] = {
      {{"-W", "-F"}, "        if x {", 15},
      {{"-W", "-F", "-T4"}, "    if x {", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options.back());
    Session s({.Text = "\tif x {\n\t\tab\tc\n", .Options = c.Options});
    EXPECT_EQ(s.RowText(3).substr(0, c.Row.size()), c.Row);
    s.Keys("End");
    EXPECT_EQ(s.Ed().Cursor.ScreenColumn, c.CursorColumn);
    EXPECT_EQ(s.Column(), 8) << "the text's own column counts the TAB once";
    s.Keys("Ctrl+S");
    // Saving writes the TABs back as TABs, not as the blanks shown.
    EXPECT_EQ(s.ReadFile(s.FilePath()), "\tif x {\n\t\tab\tc\n");
  }
  Session s({.Text = "\t\tab\tc\n", .Options = {"-W", "-F"}});
  // Two TABs fill 16 cells and "ab" takes cells 17 and 18. The next TAB then runs to the stop
  // after cell 24, which leaves 6 blanks before the c.
  EXPECT_EQ(s.RowText(3).substr(0, 25), std::string(16, ' ') + "ab      c");
  Session own({.Text = "\tif\n"});
  EXPECT_NE(own.RowText(3).substr(0, 3), "   ") << "without -F a TAB is one cell";
}

// Two files of one name in different directories keep their own places; an
// older settings file under the base name is still read; a new file starts
// at its beginning whatever settings its name had.
TEST(FamiliarSettings, KeptPerFullPath) {
  namespace fs = std::filesystem;
  // This session serves only to provide a directory for the files and settings below.
  Session first(Familiar("1\n2\n3\n4\n5\n"));
  const std::string dir = first.Dir();
  fs::create_directories(dir + "/a");
  fs::create_directories(dir + "/b");
  const std::string shared = "-I" + dir + "/";
  // Opens a file by a path relative to the session directory (through its parent), presses the
  // keys, and returns the line and column at the end. The more option repeats -W unless a caller
  // passes another one.
  auto edit = [&](const std::string& file, const std::string& keys, const char* more = "-W") {
    Session s({.Text = std::nullopt,
               .FileName = "../" + BaseName(first.Dir()) + "/" + file,
               .Options = {"-W", "-F", shared, more}});
    s.Keys(keys);
    return std::pair(s.Line(), s.Column());
  };
  using P = std::pair<int, int>;
  std::ofstream(dir + "/a/t.txt") << "1\n2\n3\n4\n5\n";
  std::ofstream(dir + "/b/t.txt") << "1\n2\n3\n4\n5\n";
  // The text stays unchanged, so Ctrl+Q ends without asking, and the place is kept for the next
  // edit of the same full path.
  EXPECT_EQ(edit("a/t.txt", "Down Down Down Ctrl+Q"), P(4, 1));
  EXPECT_EQ(edit("b/t.txt", "Down Ctrl+Q"), P(2, 1));
  EXPECT_EQ(edit("a/t.txt", ""), P(4, 1));
  EXPECT_EQ(edit("b/t.txt", ""), P(2, 1));
  // The settings file for a/t.txt sits in dir under the escaped full path.
  EXPECT_TRUE(fs::exists(dir + "/" + PathAsFileName(dir + "/a/t.txt") + ".VsIni"));

  // An older run kept c/t.txt's place under the base name.
  fs::create_directories(dir + "/c");
  std::ofstream(dir + "/c/t.txt") << "1\n2\n3\n4\n5\n";
  std::ofstream(dir + "/t.txt.VsIni") << "1\n3\n2\n";
  EXPECT_EQ(edit("c/t.txt", "", "-E"), P(1, 1)) << "-E reads no settings, old or new";
  EXPECT_EQ(edit("c/t.txt", ""), P(3, 2));
  // A new file of that name starts at line 1, column 1.
  fs::create_directories(dir + "/d");
  // d/t.txt does not exist, so the new file starts at its beginning even though t.txt.VsIni is
  // present.
  EXPECT_EQ(edit("d/t.txt", ""), P(1, 1));
}

TEST(FamiliarSettings, PathAsFileName) {
  // '/' becomes %2F and '%' itself becomes %25, so a literal "%2F" in a name can't look like an
  // escaped slash.
  EXPECT_EQ(PathAsFileName("/home/u/a%b.txt"), "%2Fhome%2Fu%2Fa%25b.txt");
  const std::string deep = "/" + std::string(300, 'x') + "/f.txt";
  const std::string name = PathAsFileName(deep);
  // A long path is cut to at most 200 characters and keeps its end, yet two paths with the same
  // end still get different names.
  EXPECT_LE(name.size(), 200u);
  EXPECT_TRUE(name.ends_with("%2Ff.txt"));
  EXPECT_NE(name,
            PathAsFileName("/" + std::string(300, 'y') + "/" + std::string(300, 'x') + "/f.txt"))
      << "a cut name keeps a hash of the whole path";
}

}  // namespace
}  // namespace vesk
