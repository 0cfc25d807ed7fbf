/*
 * Tests for abbreviations and word completion. Their lists come from shorts.vsk in the working
 * directory. A line with a BEL byte splits into an abbreviation before the BEL and an expansion
 * after it, which a blank typed after the abbreviation puts in its place. A line without a BEL
 * becomes a template, offered first by the Extend command, the "\" key, ahead of words found in
 * the text. A Session reads the file when it starts, so each test writes shorts.vsk before
 * creating the Session, and Esc-blank reads it again later.
 */
#include "input/abbreviations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_event.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "support/data_dir.h"
#include "support/session.h"

namespace vesk {
namespace {

using test::InTempDirectory;
using test::Session;
using test::SessionOptions;
using test::WriteBytes;
using Lines = std::vector<std::string>;

// Five lines carry a BEL, giving five abbreviations, one of them with an empty abbreviation and
// two for "dup". The two plain lines are templates. The expansion of "proc" ends in code 8.
const std::string kShorts =
    "teh\x07the\n"
    "proc\x07procedure\x08\n"
    "\x07never\n"
    "dup\x07"
    "first\n"
    "dup\x07second\n"
    "procedure\n"
    "program\n";

// Column is the cursor after typing. "teh " gives "the" plus a blank, so column 5. "proc " gives
// "procedure" with no blank, so column 10. A word that is only a prefix of an abbreviation, or
// longer than one, stays as typed.
TEST(Abbreviations, ExpandOnSpace) {
  struct Case {
    const char* Name;
    std::string Keys;  // pressed before typing
    std::string Typed;
    Lines Want;
    int Column;
  };
  const Case cases[] = {
      {"insert mode", "", "teh ", {"the"}, 5},
      {"overwrite mode writes over the abbreviation", "Ins", "teh ", {"the"}, 5},
      {"an expansion ending in code 8 gets no blank", "", "proc ", {"procedure"}, 10},
      {"the first of two lines wins", "", "dup ", {"first"}, 7},
      {"only a prefix of an abbreviation", "", "te ", {"te"}, 4},
      {"longer than an abbreviation", "", "tehx ", {"tehx"}, 6},
      {"after a delimiter", "", "(teh ", {"(the"}, 6},
      {"a blank after a blank", "", "teh x", {"the x"}, 6},
  };
  // One temporary directory and file serve every case, and each fresh Session reads them again.
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), kShorts);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s;
    s.Keys(c.Keys);
    s.Type(c.Typed);
    EXPECT_EQ(s.Lines(), c.Want);
    EXPECT_EQ(s.Column(), c.Column);
  }
}

// Control characters other than TAB and the final code 8 are not typed: an
// expansion once put raw escape sequences into the saved file.
TEST(Abbreviations, ExpansionsAndTemplatesTypeNoControlCharacters) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), "ls\x07rm\x1b]0;x\x01y\tz\x7f\nls\x1b[1mcolour\n");
  Session s;
  s.Type("ls ");
  // ESC, 0x01 and 0x7F are dropped from the expansion while the TAB is kept.
  EXPECT_EQ(s.Lines(), (Lines{"rm]0;xy\tz"}));
  // The template line loses its ESC the same way, so the rule covers templates as well as
  // expansions.
  EXPECT_EQ(s.Ed().Macros.Templates.at(0).Str(), "ls[1mcolour");
}

TEST(Abbreviations, OverwriteModeLeavesTheTextAfterTheExpansion) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), "ab\x07xyz\n");
  Session s({.Text = "ab..tail\n"});
  // In overwrite mode the expansion and its blank cover the four cells "ab..", and "tail" stays
  // after them.
  s.Keys("Ins Right Right Space");
  EXPECT_EQ(s.Lines(), (Lines{"xyz tail"}));
}

// 150 of each kind are capped at 100 apiece. A 1000-byte line is cut but still stored, so every
// template must be at most 255 long. A line holding a NUL is kept as a template.
TEST(Abbreviations, FileLinesAreSortedAndBounded) {
  struct Case {
    const char* Name;
    std::string Content;
    size_t Abbreviations;
    size_t Templates;
  };
  std::string many;
  for (int i = 0; i < 150; ++i)
    many += "w" + std::to_string(i) + "\x07x\nt" + std::to_string(i) + "\n";
  const Case cases[] = {
      {"sample", kShorts, 5, 2},
      {"a BEL at position 1 is stored", "\x07x\n", 1, 0},
      {"at most 100 of each", many, 100, 100},
      {"over-long line cut, NUL kept",
       std::string(1000, 'y') + "\n" + std::string("a\0b", 3) + "\n", 0, 2},
      {"empty file", "", 0, 0},
  };
  InTempDirectory cwd;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(cwd.Path("shorts.vsk"), c.Content);
    Session s;
    EXPECT_EQ(s.Ed().Macros.Abbreviations.size(), c.Abbreviations);
    EXPECT_EQ(s.Ed().Macros.Templates.size(), c.Templates);
    for (const auto& t : s.Ed().Macros.Templates) EXPECT_LE(t.Length(), 255);
  }
}

TEST(Abbreviations, EscBlankReadsTheFileAgainWithAMessage) {
  InTempDirectory cwd;
  Session s;
  s.Type("teh ");
  EXPECT_EQ(s.Column(), 5);
  WriteBytes(cwd.Path("shorts.vsk"), kShorts);
  // Before the file existed, "teh " stayed as typed. Esc-blank reads the file, shows ShortsOk, and
  // the next "teh " expands.
  s.Keys("Esc-blank");
  EXPECT_TRUE(s.Con().Showed(msg::ShortsOk));
  s.Type("teh ");
  EXPECT_EQ(s.Lines(), (Lines{"teh the"}));
  // Gone from both places: the lists keep what they hold.
  std::filesystem::remove(cwd.Path("shorts.vsk"));
  // With the file gone, the re-read leaves the five abbreviations already held.
  s.Keys("Esc-blank");
  EXPECT_EQ(s.Ed().Macros.Abbreviations.size(), 5u);
}

TEST(Abbreviations, ReadWhenMemoryIsShortStopsAtThatLine) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), kShorts);
  Session s;
  s.Ed().Memory.SetLimit(s.Ed().Memory.Used() + 6);
  ReadShorts(s.Ed());
  // "teh" BEL "the" (7 bytes) no longer fits: nothing is read.
  EXPECT_EQ(s.Ed().Macros.Abbreviations.size(), 0u);
  // With 8 bytes spare, the first 7-byte entry fits and the next does not, so reading stops after
  // exactly one.
  s.Ed().Memory.SetLimit(s.Ed().Memory.Used() + 8);
  ReadShorts(s.Ed());
  EXPECT_EQ(s.Ed().Macros.Abbreviations.size(), 1u);
}

// The Extend command: templates first, then the words of the text.
TEST(WordCompletion, OffersAndTypesCandidates) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Typed;  // then "\"
    std::string Keys;   // answering the offers
    Lines Want;
  };
  const Case cases[] = {
      {"template, Enter", "\n", "pro", "Enter", {"procedure"}},
      {"BackSpace: the next template", "\n", "pro", "BackSpace Enter", {"program"}},
      {"template, one character at a time", "\n", "pro", "\\ \\ \\", {"proced"}},
      {"a template equal to the word is not offered", "\n", "program", "", {"program"}},
      {"a word of the text above",
       "the wonderful\n\n",
       "won",
       "Enter",
       {"the wonderful",
        "won"
        "derful"}},
      {"extends by one character only: nothing", "wonx\n\n", "won", "", {"wonx", "won"}},
      {"not at a word start: nothing", "newonderful\n\n", "won", "", {"newonderful", "won"}},
      {"after a delimiter it starts a word",
       "(wonderful\n\n",
       "won",
       "Enter",
       {"(wonderful", "wonderful"}},
      {"lower case in the second search",
       "Wonderful\n\n",
       "won",
       "Enter",
       {"Wonderful", "wonderful"}},
      {"below when nothing is above", "\nwonderful\n", "won", "Enter", {"wonderful", "wonderful"}},
      {"BackSpace: the next occurrence in the line",
       "wonder wonderful\n\n",
       "won",
       "BackSpace Enter",
       {"wonder wonderful", "wonderful"}},
      {"Up: the next occurrence in the line",
       "wonder wonderful\n\n",
       "won",
       "Up Enter",
       {"wonder wonderful", "wonderful"}},
      {"Up: the next template", "\n", "pro", "Up Enter", {"program"}},
      {"a word of the hiding character still ends", "x\xB2\n\n", "\xB2", "", {"x\xB2", "\xB2"}},
      {"Esc types nothing", "the wonderful\n\n", "won", "Esc", {"the wonderful", "won"}},
      {"another key ends the offer and acts",
       "the wonderful\n\n",
       "won",
       "x",
       {"the wonderful", "wonx"}},
  };
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), kShorts);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Session s({.Text = c.Text});
    // The word is typed on the last line, except where the text is below it.
    if (c.Text.size() > 1 && c.Text.substr(c.Text.size() - 2) == "\n\n") s.Keys("Down");
    s.Type(c.Typed);
    s.Keys("\\");
    s.Keys(c.Keys);
    EXPECT_EQ(s.Lines(), c.Want);
    // Neither Esc nor another key during an offer may end the session.
    EXPECT_FALSE(s.Ended());
  }
}

// Types text: ASCII as key presses, any other character as the character
// event a UTF-8 terminal gives.
void TypeChars(Session& s, std::u32string_view text) {
  for (char32_t c : text) {
    if (c < 0x80) {
      s.Type(std::string(1, static_cast<char>(c)));
    } else {
      s.Press({CharEvent(c)});
    }
  }
}

// The text's lines as UTF-8, without trailing blanks.
Lines Utf8Lines(Session& s) {
  Lines out;
  for (int n = 1; n <= s.Ed().Text.Lines.Count(); ++n) {
    const LineString line = GetLine(s.Ed(), n);
    std::string u;
    AppendCellsAsUtf8(line.Data() + 1, static_cast<size_t>(line.Length()), u);
    // If the line is all blanks, find_last_not_of returns npos, and npos + 1 wraps to 0, which
    // erases the whole string.
    u.erase(u.find_last_not_of(' ') + 1);
    out.push_back(u);
  }
  return out;
}

// shorts.vsk may hold any character: a file of UTF-8 (as a UTF-8 editor
// writes it, or after the marker line) is read as such; an old KOI8-R one as
// always. Abbreviations and completion take characters KOI8-R lacks, wide
// ones and marks whole.
TEST(Abbreviations, AnyCharacter) {
  const std::string utf8Shorts =
      "café\x07"
      "coffee — €\n"
      "日本\x07日本語\n"
      "e\u0301\x07"
      "accent\n"
      "пр\x07привет\n"
      "naïveté\n"
      "日本語です\n";
  const std::string oldShorts = "\xd0\xd2\x07\xd0\xd2\xc9\xd7\xc5\xd4\n";  // пр -> привет
  struct Case {
    const char* Name;
    std::string Shorts;
    std::string Text;
    std::u32string Typed;
    std::string Keys;  // pressed after typing
    Lines Want;
  };
  const Case cases[] = {
      {"beyond KOI8-R", utf8Shorts, "", U"café ", "", {"coffee — €"}},
      {"wide", utf8Shorts, "", U"日本 ", "", {"日本語"}},
      {"a mark on its base", utf8Shorts, "", U"e\u0301 ", "", {"accent"}},
      {"Cyrillic in UTF-8", utf8Shorts, "", U"пр ", "", {"привет"}},
      {"Cyrillic in an old KOI8-R file", oldShorts, "", U"пр ", "", {"привет"}},
      {"the marker line", "utf-8\nfin\x07€uro\n", "", U"fin ", "", {"€uro"}},
      {"a template", utf8Shorts, "", U"na", "\\ Enter", {"naïveté"}},
      {"a wide template", utf8Shorts, "", U"日", "\\ Enter", {"日本語です"}},
      {"a wide character at a time", utf8Shorts, "", U"日", "\\ \\ \\", {"日本語"}},
      {"a word of the text", "", "le café noir\n\n", U"ca", "\\ Enter", {"le café noir", "café"}},
      {"a word beginning beyond KOI8-R",
       "",
       "été chaud\n\n",
       U"ét",
       "\\ Enter",
       {"été chaud", "été"}},
  };
  InTempDirectory cwd;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(cwd.Path("shorts.vsk"), c.Shorts);
    Session s({.Text = c.Text});
    // The text ends in an empty line, and Down puts the typing there.
    if (!c.Text.empty()) s.Keys("Down");
    TypeChars(s, c.Typed);
    s.Keys(c.Keys);
    EXPECT_EQ(Utf8Lines(s), c.Want);
    // The "utf-8" marker line switches how the file is read and must never be stored as a
    // template.
    for (const LineString& t : s.Ed().Macros.Templates) EXPECT_NE(t.Str(), "utf-8");
  }
}

TEST(WordCompletion, TheOfferShowsTheCandidateAndItsLine) {
  InTempDirectory cwd;
  Session s({.Text = "the wonderful\n\n"});
  s.Keys("Down");
  s.Type("won");
  s.Keys("\\");
  // Row 2 shows the prompt, then the candidate from column 22 with attribute 0x1E, then its line
  // number right-aligned in columns 76 to 80.
  EXPECT_EQ(s.RowBytes(2).substr(0, 19), std::string(msg::AppropriateLine));
  EXPECT_EQ(s.RowBytes(2).substr(21, 9), "wonderful");
  EXPECT_EQ(s.Attr(2, 22), 0x1E);
  EXPECT_EQ(s.RowBytes(2).substr(75, 5), "    1");
  EXPECT_EQ(s.Attr(2, 80), 10);
  // Reversed: downwards, where nothing is; then the search in lower case
  // offers the same word again.
  s.Keys("Down");
  EXPECT_EQ(s.RowBytes(2).substr(75, 5), "    1");
  EXPECT_EQ(s.Attr(2, 80), 11);
  s.Keys("Esc");
  EXPECT_EQ(s.Lines(), (Lines{"the wonderful", "won"}));
  // Esc types nothing and clears the offer from row 2.
  EXPECT_EQ(s.RowBytes(2).find("Appropriate"), std::string::npos);
}

TEST(WordCompletion, AfterEnterEachBackslashTypesTheNextCharacterOfTheLine) {
  InTempDirectory cwd;
  Session s({.Text = "the wonderful world\n\n"});
  s.Keys("Down");
  s.Type("won");
  s.Keys("\\ Enter \\ \\ \\");
  EXPECT_EQ(s.Lines(), (Lines{"the wonderful world", "wonderful wo"}));
  // Any other key ends it: the next "\" searches again.
  s.Keys("Home");
  // Home ends the sequence by resetting ExtendPosition to 0.
  EXPECT_EQ(s.Ed().Macros.ExtendPosition, 0);
}

TEST(WordCompletion, EscDuringAnOfferDoesNotQuit) {
  InTempDirectory cwd;
  WriteBytes(cwd.Path("shorts.vsk"), kShorts);
  Session s;
  s.Type("pro");
  s.Keys("\\ Esc");
  EXPECT_FALSE(s.Ended());
  EXPECT_EQ(s.Lines(), (Lines{"pro"}));
  // The second "\" opens a new offer, and Home then ends it and still moves the cursor to column
  // 1.
  s.Keys("\\ Home");  // another key: handled as the command it is
  EXPECT_EQ(s.Column(), 1);
}

}  // namespace
}  // namespace vesk
