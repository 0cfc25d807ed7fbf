#include "app/settings_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "core/editor.h"
#include "files/load_save.h"
#include "files/utf8_files.h"
#include "input/key_macros.h"
#include "platform/file_io.h"
#include "platform/shared_files.h"
#include "ui/choice_bar.h"
#include "ui/program_exit.h"
#include "ui/prompt_history.h"

namespace vesk {

namespace {

constexpr int kSettingsLines = 17;
// The settings and history files hold a few short lines; nothing past the
// first megabyte of either can belong to them.
constexpr uint64_t kSmallFileReach = 1024 * 1024;

// Reads line i of lines into field when it holds a number of the field's width.
template <typename T>
void ReadField(const std::vector<std::string>& lines, size_t i, long low, long high, T& field) {
  if (i >= lines.size()) return;
  if (auto v = ParseNumber(lines[i], low, high)) field = static_cast<T>(*v);
}

void ReadFlag(const std::vector<std::string>& lines, size_t i, bool& field) {
  if (i >= lines.size()) return;
  if (auto v = ParseNumber(lines[i], 0, 1)) field = *v == 1;
}

constexpr long kSignedMin = -32768, kSignedMax = 32767, kWordMax = 65535, kByteMax = 255;

// The settings come from a file anybody could have edited: every number that
// names a line or a column is brought inside the text and the line.
void ClampSettings(Editor& ed) {
  CursorState& c = ed.Cursor;
  int last = std::max(ed.Text.Lines.Count(), 1);
  auto line = [&](int v) { return std::clamp(v, 1, last); };
  auto optionalLine = [&](int v) { return std::clamp(v, 0, last); };
  c.TopLine = line(c.TopLine);
  c.CurrentLine = line(c.CurrentLine);
  c.CursorColumn = std::clamp(c.CursorColumn, 1, 256);
  for (int i = 1; i <= 3; ++i) c.PointedLine[i] = optionalLine(c.PointedLine[i]);
  for (int i = 1; i <= 2; ++i) {
    c.PointedPositionLine[i] = optionalLine(c.PointedPositionLine[i]);
    c.PointedPositionTop[i] = optionalLine(c.PointedPositionTop[i]);
    if (c.PointedPositionLine[i] > 0) {
      c.PointedPositionTop[i] = std::max(c.PointedPositionTop[i], 1);
      c.PointedPositionColumn[i] = std::clamp(c.PointedPositionColumn[i], 1, 255);
    }
  }
  c.PointedColumn = std::clamp(c.PointedColumn, 1, 255);
}

void ReadSettingsFile(Editor& ed, const std::string& olderName) {
  // Only the lines the format has are read, however large the file is.
  auto read = ReadSharedLines(ed.Files.SettingsFile, kSettingsLines, 255, kSmallFileReach);
  if (!read && !olderName.empty())
    read = ReadSharedLines(olderName, kSettingsLines, 255, kSmallFileReach);
  if (!read) return;
  const std::vector<std::string>& lines = *read;
  CursorState& c = ed.Cursor;
  ReadField(lines, 0, kSignedMin, kSignedMax, c.TopLine);
  ReadField(lines, 1, kSignedMin, kSignedMax, c.CurrentLine);
  ReadField(lines, 2, kSignedMin, kSignedMax, c.CursorColumn);
  for (size_t i = 1; i <= 3; ++i) ReadField(lines, 2 + i, 0, kWordMax, c.PointedLine[i]);
  for (size_t i = 1; i <= 2; ++i) {
    size_t at = 6 + (i - 1) * 3;
    ReadField(lines, at, 0, kWordMax, c.PointedPositionTop[i]);
    ReadField(lines, at + 1, 0, kWordMax, c.PointedPositionLine[i]);
    ReadField(lines, at + 2, 0, kByteMax, c.PointedPositionColumn[i]);
  }
  ReadFlag(lines, 12, ed.Typing.InsertMode);
  ReadFlag(lines, 13, ed.Typing.RussianLayout);
  long separator = 0;
  ReadField(lines, 14, 0, kWordMax, separator);
  ed.Screen.SeparatorCell |= static_cast<uint16_t>(separator & ScreenState::kLengthLimitOff);
  ReadField(lines, 15, 0, kByteMax, c.PointedColumn);
  // The code page of a new or all-ASCII file as -U chose it: 1 UTF-8, 2
  // KOI8-R; 0 (which earlier versions wrote when nothing was chosen) leaves
  // the locale's. The option on this command line decides first.
  long chosen = 0;
  ReadField(lines, 16, 0, 2, chosen);
  if (chosen > 0 && !ed.Files.Utf8.NewCodePageByOption) {
    SetNewFileCodePage(ed, chosen == 1 ? FileState::CodePage::UTF8 : FileState::CodePage::KOI8);
    ed.Files.Utf8.NewCodePageChosen = true;
  }
  ClampSettings(ed);
}

}  // namespace

std::string PathAsFileName(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) full = fs::absolute(path, ec).lexically_normal();
  const std::string whole = full.string();
  std::string name;
  for (char c : whole) {
    if (c == '%')
      name += "%25";
    else if (c == '/')
      name += "%2F";
    else
      name += c;
  }
  // Room for ".VsIni" within the usual limit of 255 bytes a name.
  constexpr size_t kKeep = 200;
  if (name.size() > kKeep) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a of the whole path
    for (unsigned char c : whole) hash = (hash ^ c) * 1099511628211ull;
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    name = std::string(hex) + "-" + name.substr(name.size() - (kKeep - 17));
  }
  return name;
}

std::string SettingsFileName(const Editor& ed) {
  const std::string& file = ed.Files.FileName;
  if (file.empty()) return "VeskINI";
  if (ed.Startup.Familiar) return PathAsFileName(file) + ".VsIni";
  return BaseName(file) + ".VsIni";
}

void ReadStartupSettings(Editor& ed, const std::string& olderName) {
  ReadSettingsFile(ed, olderName);
  ReadHistory(ed);
}

void WriteSettingsFile(Editor& ed) {
  const CursorState& c = ed.Cursor;
  std::string out;
  auto put = [&](long v) { out += std::to_string(v) + "\n"; };
  put(static_cast<int16_t>(c.TopLine));
  put(static_cast<int16_t>(c.CurrentLine));
  put(static_cast<int16_t>(c.CursorColumn));
  for (int i = 1; i <= 3; ++i) put(static_cast<uint16_t>(c.PointedLine[i]));
  for (int i = 1; i <= 2; ++i) {
    put(static_cast<uint16_t>(c.PointedPositionTop[i]));
    put(static_cast<uint16_t>(c.PointedPositionLine[i]));
    put(static_cast<uint8_t>(c.PointedPositionColumn[i]));
  }
  put(ed.Typing.InsertMode ? 1 : 0);
  put(ed.Typing.RussianLayout ? 1 : 0);
  put(ed.Screen.SeparatorCell);
  put(static_cast<uint8_t>(c.PointedColumn));
  const FileState::Utf8State& u = ed.Files.Utf8;
  put(!u.NewCodePageChosen ? 0 : u.NewFileCodePage == FileState::CodePage::UTF8 ? 1 : 2);
  WriteSharedFile(ed.Files.SettingsFile, out);
}

Continuation QuitEditor(Editor& ed) {
  ed.Startup.ExitCode = 0;
  if (ed.Text.Modified) {
    ed.Choice.ChoiceSelection = 1;
    ChoiceBar(ed, LineString(msg::SaveQuestion), LineString(), kQuestionColours);
    switch (ed.Choice.ChoiceResult) {
      case 1:
        ed.Startup.ExitCode = 1;
        break;
      case 2:
        ed.Startup.ExitCode = 3;
        break;
      default:
        return Continuation::RestoreMessageRow;
    }
  }
  if (ed.Startup.ExitCode == 1) {
    SaveText(ed);
    // The user asked for the changes to be kept: a save that failed or was
    // given up must not end the editor and lose them.
    if (ed.Text.Modified) return Continuation::RestoreMessageRow;
  }
  SaveMacrosQuestion(ed);
  WriteSettingsFile(ed);
  WriteHistory(ed);
  FinalExit(ed);
}

}  // namespace vesk
