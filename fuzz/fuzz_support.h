#pragma once
// What the fuzz targets share: an editor on a memory console set up as at
// start-up, and a private scratch directory for files a reader opens by name.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "platform/memory_console.h"
#include "ui/program_exit.h"

namespace vesk::fuzz {

class FuzzConsole : public MemoryConsole {
 public:
  using MemoryConsole::MemoryConsole;
  void Resize(int width, int height) { SetSize(width, height); }
};

struct FuzzEditor {
  FuzzConsole Con;
  Editor Ed;

  explicit FuzzEditor(Build build) : Ed(Con, build) {
    SetStartValues(Ed);
    if (!ReserveLineTable(Ed)) std::abort();
  }
};

// The editor of a build, kept for the whole run (a new one per input would
// spend the time on allocating its line table) and set back to its start-up
// state with an empty text for each input.
inline Editor& FreshEditor(Build build = Build::A, int width = 80, int height = 25) {
  static FuzzEditor a(Build::A), b(Build::B);
  FuzzEditor& f = build == Build::A ? a : b;
  f.Con.Resize(width, height);
  FreeAllLines(f.Ed);
  SetStartValues(f.Ed);
  f.Ed.Platform.TimedMessageMs = 0;
  f.Ed.Platform.RunProgram = [](const std::vector<std::string>&) { return -1; };
  return f.Ed;
}

// A directory of this process's own, made once, removed at exit.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    char templ[] = "/tmp/vesk_fuzz_XXXXXX";
    if (::mkdtemp(templ) == nullptr) std::abort();
    std::string d = templ;
    static std::string removeAtExit = d;
    std::atexit([] { std::system(("rm -rf '" + removeAtExit + "'").c_str()); });
    return d;
  }();
  return dir;
}

// Writes bytes to a file in the scratch directory and returns its path.
inline std::string ScratchFile(const std::string& name, std::string_view bytes) {
  std::string path = ScratchDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  // The editor reads a data file of the current directory only when nobody
  // else may write it; whatever the umask, these are read.
  if (::chmod(path.c_str(), 0600) != 0) std::abort();
  return path;
}

// Loads the editor's file; false when loading waits for an answer (another
// name) or ended the program (memory ran out in the compact pass), as it may.
inline bool Loaded(Editor& ed) {
  try {
    LoadFile(ed);
  } catch (const ScriptExhausted&) {
    return false;
  } catch (const ProgramExit&) {
    return false;
  }
  return true;
}

// The line count within its limit and every counted line stored.
inline void CheckText(const Editor& ed) {
  if (ed.Text.Lines.Count() < 0) std::abort();
  for (int n = 1; n <= ed.Text.Lines.Count(); ++n)
    if (ed.Text.Lines.Stored(n) > 0 && ed.Text.Lines.StoredBytes(n) == nullptr &&
        ed.Text.Lines.StoredCells(n) == nullptr && !ed.Text.Lines.OriginalUtf8(n))
      std::abort();
}

}  // namespace vesk::fuzz
