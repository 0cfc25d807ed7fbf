// The command line taken apart and checked, and the configuration file whose
// options come before it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options_file.h"
#include "app/usage.h"
#include "core/editor.h"
#include "support/session.h"

namespace vesk {
namespace {

using Args = std::vector<std::string>;
using test::Session;

// Each case gives a command line, its split into options and files, and the unknown option it
// holds, if any; CheckCommandLine must refuse exactly when there is one, and its message must name
// it.
TEST(CommandLine, OptionsAndFiles) {
  struct Case {
    const char* Name;
    Args Line;
    Args Options;
    Args Files;
    std::string Unknown;
  };
  // A lone "-" counts as an option and as unknown. After "--" even "-W" and a second "--" are file
  // names.
  const Case cases[] = {
      {"an option alone is no file", {"-W"}, {"-W"}, {}, ""},
      {"options before and after files", {"-w", "a", "-T4", "b"}, {"-w", "-T4"}, {"a", "b"}, ""},
      {"after -- everything is a file", {"-W", "--", "-W", "--"}, {"-W"}, {"-W", "--"}, ""},
      {"an unknown letter", {"-Q", "a"}, {"-Q"}, {"a"}, "-Q"},
      {"a lone dash", {"-"}, {"-"}, {}, "-"},
      {"a long option", {"--frobnicate"}, {"--frobnicate"}, {}, "--frobnicate"},
      {"the letter decides, its argument is free", {"-X/a-b/", "-F0"}, {"-X/a-b/", "-F0"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const CommandLine r = SplitCommandLine(c.Line);
    EXPECT_EQ(r.Options, c.Options);
    EXPECT_EQ(r.Files, c.Files);
    EXPECT_EQ(r.Unknown, c.Unknown);
    const CommandLineCheck check = CheckCommandLine(c.Line);
    // Refusal and a non-empty Unknown must go together, in both directions.
    EXPECT_EQ(check.What == CommandLineCheck::Action::Refuse, !c.Unknown.empty());
    if (!c.Unknown.empty()) {
      EXPECT_NE(check.Message.find("unknown option " + c.Unknown), std::string::npos);
    }
  }
  // "--help" wins over an unknown option, but after "--" it is a file name and editing goes ahead.
  EXPECT_EQ(CheckCommandLine({"-Q", "--help"}).What, CommandLineCheck::Action::PrintUsage);
  EXPECT_EQ(CheckCommandLine({"--", "--help"}).What, CommandLineCheck::Action::Edit);
}

TEST(OptionsFile, ParsesWordsCommentsAndFaultsByLine) {
  const OptionsFile r = ParseOptionsText(
      "# my options\n"
      "-F -T4   # familiar, narrow tabs\n"
      "\n"
      "\t-W\r\n"
      "-Q notes.txt -X/tmp/a#b/\n");
  EXPECT_EQ(r.Options, (Args{"-F", "-T4", "-W", "-X/tmp/a#b/"}));
  EXPECT_EQ(r.Problems, (Args{" Options file line 5: unknown option -Q",
                              " Options file line 5: not an option: notes.txt"}));
}

TEST(OptionsFile, WhereItIsAndWhenItCannotBeRead) {
  Session s({.Text = "x\n"});
  const std::string dir = s.Dir();
  // A missing file yields no options and no problem, while a directory at the path yields one
  // problem.
  EXPECT_TRUE(ReadOptionsFile(dir + "/none").Options.empty());
  EXPECT_TRUE(ReadOptionsFile(dir + "/none").Problems.empty()) << "no file is no fault";
  EXPECT_EQ(ReadOptionsFile(dir).Problems.size(), 1u) << "a directory is";
  std::ofstream(dir + "/options") << "-J\n-X/" << std::string(300, 'd') << "/ -W\n-P\n";
  const OptionsFile read = ReadOptionsFile(dir + "/options");
  EXPECT_EQ(read.Options, (Args{"-J", "-P"})) << "a line too long is left out whole";
  EXPECT_EQ(read.Problems, Args{" Options file line 2: too long; left out"});

  // The variables as they were, set back at the end.
  struct Kept {
    const char* Name;
    bool Set;
    std::string Value;
  };
  // Both variables are saved first, because the checks below overwrite them for the whole process.
  std::vector<Kept> kept;
  for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
    const char* v = getenv(name);
    kept.push_back({name, v != nullptr, v ? v : ""});
  }
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(OptionsFilePath(), "/cfg/vesktext/options");
  // A relative XDG_CONFIG_HOME is passed over, and the path falls back to HOME/.config.
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(OptionsFilePath(), "/home/u/.config/vesktext/options");
  // A variable that was set gets its old value back; one that was unset is removed again.
  for (const Kept& k : kept) {
    if (k.Set)
      setenv(k.Name, k.Value.c_str(), 1);
    else
      unsetenv(k.Name);
  }
}

// The file's options apply first and the command line's after them, so -F0 undoes the file's -F,
// while the file's -T4 stands because the command line says nothing of tab width. A fault from the
// file is shown, but the editor starts anyway.
TEST(OptionsFile, ComesFirstAndTheCommandLineWins) {
  Session s({.Text = "a\tb\n",
             .Options = {"-W", "-F0"},
             .ConfigOptions = {"-F", "-T4", "-J"},
             .ConfigProblems = {" Options file line 2: unknown option -Q"}});
  EXPECT_FALSE(s.Ed().Startup.Familiar) << "-F0 on the command line wins";
  EXPECT_EQ(s.Ed().Text.TabWidth, 4);
  EXPECT_FALSE(s.Ed().Cursor.HalfScreenShift);
  EXPECT_TRUE(s.Con().Showed(" Options file line 2: unknown option -Q"));
  EXPECT_FALSE(s.Ended()) << "the editor starts anyway";
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

// Files named before the session's own, in a directory of the test's.
struct TwoFiles {
  std::string Dir;
  TwoFiles() {
    // mkdtemp replaces the XXXXXX in templ in place, so templ then names the directory it created.
    char templ[] = "/tmp/vesktest_XXXXXX";
    Dir = mkdtemp(templ) ? templ : "/tmp";
    std::ofstream(Dir + "/one.txt") << "one\n";
    std::ofstream(Dir + "/two.txt") << "two\n";
  }
  ~TwoFiles() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
};

// Files named on the command line are edited one after another before the session's own file,
// which makes three. The first ending discards (3) and the second saves (1); the exit code is 3,
// the larger of the two. one.txt keeps its text, and two.txt gets the y typed at its start.
TEST(SeveralFiles, EachInTurnWithTheGravestEndingAsExitCode) {
  TwoFiles files;
  Session s({.Text = "three\n", .Options = {"-W", files.Dir + "/one.txt", files.Dir + "/two.txt"}});
  EXPECT_EQ(s.Lines(), Lines{"one"});
  EXPECT_EQ(s.RowText(2).find(" file 1 of 3 "), 0u) << s.RowText(2);
  s.Type("x");
  s.Keys("Esc 2");  // changes discarded: 3
  EXPECT_EQ(s.Lines(), Lines{"two"});
  EXPECT_EQ(s.RowText(2).find(" file 2 of 3 "), 0u) << s.RowText(2);
  s.Type("y");
  s.Keys("Esc 1");  // changes saved: 1
  EXPECT_EQ(s.Lines(), Lines{"three"});
  EXPECT_EQ(s.Ed().Startup.FileNumber, 3);
  s.Keys("Esc");
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(s.ExitCode(), 3);
  EXPECT_EQ(s.ReadFile(files.Dir + "/one.txt"), "one\n");
  EXPECT_EQ(s.ReadFile(files.Dir + "/two.txt"), "ytwo\n");
}

// Ctrl+Alt+BackSpace ends with code 0 while still on file 1, so neither further file is opened.
TEST(SeveralFiles, TheEmergencyExitOpensNoFurtherFile) {
  TwoFiles files;
  Session s({.Text = "three\n", .Options = {"-W", files.Dir + "/one.txt"}});
  s.Keys("Ctrl+Alt+BackSpace");
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_EQ(s.Ed().Startup.FileNumber, 1);
}

}  // namespace
}  // namespace vesk
