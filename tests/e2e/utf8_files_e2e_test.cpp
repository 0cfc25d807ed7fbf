// UTF-8 files with the real programs on a UTF-8 terminal: shown in Cyrillic
// without a question, a typed letter saved as UTF-8, an unchanged text
// written back byte for byte, and a file with characters KOI8-R lacks kept
// as it is unless the user agrees to mix KOI8-R into it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "pty_session.h"

namespace vesk::test {
namespace {

constexpr const char* kPrograms[] = {VESK_PROGRAM_A, VESK_PROGRAM_B};

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

// Which file is there and when it was written: a save replaces the file.
std::string Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

TEST(Utf8FilesE2E, ShownInCyrillicATypedLetterIsSavedAsUtf8AndAnUnchangedTextComesBackAsItWas) {
  const std::string file = Repeat("Привет, мир", 30) + "┌─┐ Ёё\n";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    PtySession s({.Program = program, .File = "u.txt"});
    s.WriteFile("u.txt", file);
    s.Start();
    ASSERT_TRUE(s.WaitForRow(3, "Привет, мир")) << s.Dump();
    EXPECT_EQ(s.Row(1).find("recode FROM"), std::string::npos) << s.Dump();

    // Typed and taken back: written, and the same bytes as before.
    s.Send("X");
    ASSERT_TRUE(s.WaitForRow(3, "XПривет")) << s.Dump();
    s.SendKey("kbs");
    ASSERT_TRUE(s.WaitForRow(3, "Привет")) << s.Dump();
    const std::string before = Stamp(s.Path("u.txt"));
    s.SendKey("kf2");
    ASSERT_TRUE(s.WaitFor([&] { return Stamp(s.Path("u.txt")) != before; })) << "not written";
    EXPECT_EQ(s.ReadFile("u.txt"), file);

    // A Cyrillic letter typed on the terminal goes to disk in UTF-8.
    s.Send("я");
    ASSERT_TRUE(s.WaitForRow(3, "яПривет, мир")) << s.Dump();
    s.SendKey("kf2");
    const std::string want = "яПривет, мир\n" + file.substr(file.find('\n') + 1);
    ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("u.txt") == want; })) << s.ReadFile("u.txt");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

TEST(Utf8FilesE2E, CharactersKoi8LacksKeepTheFileUnconvertedAndMixedBytesAreNotSavedUnasked) {
  const std::string file = "5 € Привет\nabc\n";
  PtySession s({.File = "e.txt"});
  s.WriteFile("e.txt", file);
  s.Start();
  ASSERT_TRUE(s.WaitForText("shown unconverted, saved byte for byte")) << s.Dump();
  s.Send("я");
  s.SendKey("kf2");
  ASSERT_TRUE(s.WaitForRow(1, "no longer pure UTF-8! Save it all the same?")) << s.Dump();
  const std::string before = Stamp(s.Path("e.txt"));
  s.Send("2");
  s.Settle();
  EXPECT_EQ(Stamp(s.Path("e.txt")), before);
  EXPECT_EQ(s.ReadFile("e.txt"), file);
  s.SendKey("kf2");
  ASSERT_TRUE(s.WaitForRow(1, "no longer pure UTF-8!")) << s.Dump();
  s.Send("1");
  ASSERT_TRUE(s.WaitFor([&] { return s.ReadFile("e.txt") == "\xD1" + file; }))
      << s.ReadFile("e.txt");
}

}  // namespace
}  // namespace vesk::test
