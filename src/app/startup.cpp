#include "app/startup.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "app/main_loop.h"
#include "app/mouse.h"
#include "app/settings_files.h"
#include "app/usage.h"
#include "base/characters.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "files/load_save.h"
#include "files/utf8_files.h"
#include "input/abbreviations.h"
#include "input/key_macros.h"
#include "input/keystroke_buffer.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/shared_files.h"
#include "text/line_edits.h"
#include "ui/cells.h"
#include "ui/key_input.h"
#include "ui/message_row.h"
#include "ui/program_exit.h"
#include "ui/prompt_history.h"

namespace vesk {

namespace {

// A shared-file name is used whole or not at all: a shortened one could name
// a file outside the private directory, or another user's.
std::string SharedName(Editor& ed, const std::string& name) {
  if (PathFits(name)) return name;
  ed.Files.SharedNamesTooLong = true;
  return {};
}

// The word after an option letter, up to the next blank.
std::string OptionArgument(const std::string& text, size_t from) {
  size_t end = text.find(' ', from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

void SetStartValues(Editor& ed) {
  // Every group back to the values its declaration gives; the command line,
  // the platform hooks and the reserved line table stay.
  StartupState startup;
  startup.Args = std::move(ed.Startup.Args);
  startup.ProgramPath = std::move(ed.Startup.ProgramPath);
  startup.LocaleUtf8 = ed.Startup.LocaleUtf8;
  startup.ConfigOptions = std::move(ed.Startup.ConfigOptions);
  startup.ConfigProblems = std::move(ed.Startup.ConfigProblems);
  startup.FileNumber = ed.Startup.FileNumber;
  startup.FileCount = ed.Startup.FileCount;
  ed.Startup = std::move(startup);
  ed.Screen = ScreenState{};
  ed.Choice = ChoiceState{};
  ed.Cursor = CursorState{};
  ed.Blocks = BlockState{};
  static_cast<TextValues&>(ed.Text) = TextValues{};
  ed.Typing = TypingState{};
  ed.History = HistoryState{};
  ed.Keys = KeyState{};
  ed.Files = FileState{};
  // New and all-ASCII files are written as the locale writes text; -U and
  // the settings line may choose otherwise.
  // A text started without a file is such a file until it is saved.
  if (ed.Startup.LocaleUtf8) SetNewFileCodePage(ed, FileState::CodePage::UTF8);
  ed.Prompt = PromptState{};
  ed.Search = SearchState{};
  ed.Format = FormatState{};
  ed.Macros = MacroState{};

  // What only the terminal knows.
  ed.Screen.ScreenWidth = ed.Con.Width();
  ed.Screen.ScreenHeight = ed.Con.Height();
  ed.Cursor.PageLines = ed.Con.Height() - 3;
}

void ComputeTabStops(Editor& ed) {
  auto& stops = ed.Text.TabStops;
  for (int i = 2; i <= 32; ++i) stops[i] = stops[i - 1] + ed.Text.TabWidth;
}

void ProcessOptions(Editor& ed, const std::string& optionText) {
  std::string text = optionText;
  // Each handled "-" becomes a blank, so a "-" inside an argument starts a
  // further option of its own.
  for (size_t p = text.find('-'); p != std::string::npos; p = text.find('-')) {
    text[p] = ' ';
    if (p + 1 >= text.size()) break;
    uint8_t letter = UpCase(static_cast<uint8_t>(text[p + 1]));
    std::string arg = OptionArgument(text, p + 2);
    // One-digit options take the single character after the letter; only a
    // digit is accepted, so that a stray character cannot set a wild value.
    int digit = -1;
    if (p + 2 < text.size() && text[p + 2] >= '0' && text[p + 2] <= '9') digit = text[p + 2] - '0';
    switch (letter) {
      case '+':
        ed.Cursor.ColumnMarker = false;
        break;
      case 'C':
        if (digit >= 0) ed.Text.CommentColour = digit;
        break;
      case 'I':
        ed.Startup.SettingsPrefixGiven = true;
        ed.Startup.SettingsPrefix = arg;
        break;
      case 'E':
        ed.Startup.ForOtherPrograms = true;
        break;
      case 'F':  // -F0 turns it off again, for a command line after the configuration file
        ed.Startup.Familiar = digit != 0;
        break;
      case 'R':  // the mouse; -R0 keeps it off in familiar mode too
        ed.Startup.Mouse =
            digit == 0 ? StartupState::MouseOption::Off : StartupState::MouseOption::On;
        break;
      case 'J':
        ed.Cursor.HalfScreenShift = false;
        break;
      case 'K':
        ed.Startup.LoadKeystrokesAtStart = true;
        break;
      case 'M': {
        // A malformed number means no automatic saving.
        int n = 0;
        bool ok = !arg.empty() && arg.size() <= 5;
        for (char c : arg) {
          if (c < '0' || c > '9')
            ok = false;
          else
            n = n * 10 + (c - '0');
        }
        ed.Keys.AutoSaveEvery = ok && n <= 32767 ? n : 0;
        break;
      }
      case 'P':
        ed.Startup.AskCodePage = false;
        break;
      case 'T':
        if (digit >= 0) ed.Text.TabWidth = digit;
        break;
      case 'U':  // new and all-ASCII files in UTF-8; -U0 in KOI8-R
        SetNewFileCodePage(ed, digit == 0 ? FileState::CodePage::KOI8 : FileState::CodePage::UTF8);
        ed.Files.Utf8.NewCodePageByOption = true;
        ed.Files.Utf8.NewCodePageChosen = true;
        break;
      case 'W':
        ed.Startup.ShowCredits = false;
        break;
      case 'X':
        ed.Files.ClipFile = SharedName(ed, arg + "VeskClip");
        ed.Files.HistoryFile = SharedName(ed, arg + "VeskSS");
        break;
      default:
        break;
    }
  }
  // Named once every option is known: familiar mode keeps settings per path.
  if (ed.Startup.SettingsPrefixGiven)
    ed.Files.SettingsFile = SharedName(ed, ed.Startup.SettingsPrefix + SettingsFileName(ed));
}

void DrawCreditsScreen(Editor& ed) {
  bool wide = ed.Screen.ScreenWidth > 80;
  int c = wide ? 19 : 8;
  int shift = wide ? 10 : 0;
  PutText(ed, 29 + shift, 6, LineString(msg::CreditsMenu), 0x0C);
  PutText(ed, c, 12, LineString(msg::CreditsLine1), 0x1E);
  PutText(ed, 27 + shift, 14, LineString(msg::CreditsLine2), 0x61);
  PutText(ed, 32 + shift, 16, LineString(msg::CreditsPressKey), 0x0D);
}

namespace {

// Several files end with the gravest of their endings: a failed start, then
// changes discarded, then changes saved, then nothing left unsaved.
int GraverExit(int a, int b) {
  auto rank = [](int code) { return code == 2 ? 3 : code == 3 ? 2 : code == 1 ? 1 : 0; };
  return rank(b) > rank(a) ? b : a;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The messages start-up leaves for the user once the text is on the screen.
void ShowStartMessages(Editor& ed) {
  for (const std::string& problem : ed.Startup.ConfigProblems)
    ShowMessage(ed, LineString(problem), 1);
  if (ed.Files.SharedNamesTooLong) ShowMessage(ed, LineString(msg::SharedNamesTooLong), 1);
}

// One file (none for an unnamed text) from start-up to its end; the exit code.
int EditOneFile(Editor& ed, const CommandLine& line, const std::string* file) {
  const bool first = ed.Startup.FileNumber == 1;
  SetStartValues(ed);

  if (!ReserveLineTable(ed)) {
    ShowMessage(ed, LineString(msg::NotEnoughMemory), 1);
    ed.Startup.ExitCode = 2;
    FinalExit(ed);
  }

  // Without a safe private directory the shared files are simply not used
  // (empty names), rather than landing in the current directory.
  std::string prefix = SharedFilesPrefix();
  auto shared = [&](const std::string& name) {
    return prefix.empty() ? std::string() : SharedName(ed, prefix + name);
  };
  ed.Files.ClipFile = shared("VeskClip");
  ed.Files.HistoryFile = shared("VeskSS");

  // The configuration file's options first: the command line's come later and win.
  std::string optionText;
  for (const std::string& o : ed.Startup.ConfigOptions) optionText += o + " ";
  for (const std::string& o : line.Options) optionText += o + " ";
  // Taken whole: loading refuses a name the system cannot take.
  ed.Files.FileName = file ? *file : std::string();
  ProcessOptions(ed, optionText);
  if (!ed.Startup.SettingsPrefixGiven) ed.Files.SettingsFile = shared(SettingsFileName(ed));
  ed.Keys.MouseReports = ed.Con.SetMouseReports(MouseWanted(ed));
  // Where an older run kept the settings of this file: under its base name.
  std::string olderSettings;
  if (ed.Startup.Familiar && file && !ed.Files.SettingsFile.empty() &&
      !ed.Startup.ForOtherPrograms) {
    const std::string dir = ed.Startup.SettingsPrefixGiven ? ed.Startup.SettingsPrefix : prefix;
    olderSettings = dir + BaseName(*file) + ".VsIni";
    if (!PathFits(olderSettings)) olderSettings.clear();
  }

  bool newFile = false;
  if (file) {
    if (ed.Startup.LoadKeystrokesAtStart) LoadKeystrokeBufferAtStart(ed);
    // A file handed over by another program is new each time: where the
    // cursor stood in the last one means nothing.
    if (ed.Startup.ForOtherPrograms) ed.Files.SettingsFile.clear();
    if (ed.Startup.ShowCredits && first) {
      DrawCreditsScreen(ed);
      FetchKey(ed, From::KeyboardOnly);
    }
    ClearScreen(ed);
    PlaceCursor(ed, 1, 1);
    newFile = !Exists(*file);
    LoadFile(ed);
    // The name prompt of a failed load may have brought another file.
    if (ed.Files.FileName != *file) newFile = !ed.Files.OnDisk.Known;
  } else {
    FreeAllLines(ed);
  }

  ComputeTabStops(ed);
  ed.Cursor.CursorColumn = ed.Text.LeftMargin();
  ed.Cursor.PointedColumn = ed.Text.LeftMargin();
  ed.Text.Modified = false;
  ed.Cursor.TopLine = 1;
  ed.Cursor.CurrentLine = 1;

  if (ed.Text.Lines.Count() == 0) {
    int n = 1;
    AddLine(ed, ed.Text.MinLineAllocation, n);
  }

  // In familiar mode a new file starts at its beginning, whatever settings
  // a file of that name left behind before.
  if (ed.Startup.Familiar && newFile) {
    ReadHistory(ed);
  } else {
    ReadStartupSettings(ed, olderSettings);
  }
  ReadShorts(ed);
  KeyDefFile(ed, kKeyDefSilent);
  ShowStartMessages(ed);
  // The configuration file's faults are told once, with the first file.
  ed.Startup.ConfigProblems.clear();
  MainLoop(ed);
  return ed.Startup.ExitCode;
}

}  // namespace

int RunEditor(Editor& ed, const std::vector<std::string>& args) {
  const CommandLine line = SplitCommandLine(args);
  ed.Startup.Args = args;
  const size_t count = std::max<size_t>(line.Files.size(), 1);
  ed.Startup.FileCount = static_cast<int>(count);
  int code = 0;
  for (size_t i = 0; i < count; ++i) {
    ed.Startup.FileNumber = static_cast<int>(i) + 1;
    int ended = 2;
    try {
      ended = EditOneFile(ed, line, line.Files.empty() ? nullptr : &line.Files[i]);
    } catch (const ProgramExit& e) {
      ended = e.Code;
    } catch (const ConsoleClosed&) {
      // The terminal went away or the editor was told to end: keep what the
      // user typed, then let the caller restore the terminal. The files
      // after this one are not opened.
      SaveOnHangup(ed);
      throw;
    } catch (const std::exception&) {
      // Whatever went wrong inside, the text is kept beside the file first.
      SaveOnHangup(ed);
      throw;
    }
    code = i == 0 ? ended : GraverExit(code, ended);
    if (ended == 2 || ed.Startup.EndAllFiles) break;
  }
  return code;
}

}  // namespace vesk
