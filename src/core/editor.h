#pragma once
// The editor's one state record. Every operation takes it by reference; there
// are no globals, so a test can run as many editors as it likes. Fields are
// grouped by the subsystem that owns them. Each field's start value is the
// initialiser given here; start-up (SetStartValues) sets every group back to
// it and then fills in only what the terminal tells (marked below).

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/continuation.h"
#include "base/line_string.h"
#include "base/memory_budget.h"
#include "base/variant.h"
#include "core/block_state.h"
#include "core/line_table.h"
#include "core/undo_history.h"

namespace vesk {

class Console;

// Start-up and the command line (app/startup).
struct StartupState {
  std::vector<std::string> Args;       // the command line without the program name
  std::string ProgramPath;             // argv[0], for the nested editor
  bool LocaleUtf8 = false;             // the user's locale writes text in UTF-8
  bool ShowCredits = true;             // option -W clears it
  bool AskCodePage = true;             // option -P clears it: no code-page question at loading
  bool LoadKeystrokesAtStart = false;  // option -K
  bool ForOtherPrograms = false;  // option -E: exit 0 when saved or unchanged, no settings file
  int ExitCode = 2;               // the program's exit status when it ends without a save
  // Option -F (-F0 off): the keys and display of other editors on top of the
  // editor's own (Enter splits, Tab types a TAB, Ctrl+S saves, TABs shown wide).
  bool Familiar = false;
  // Option -R (-R0 off): the mouse, where the terminal reports it; by default it comes
  // with familiar mode.
  enum class MouseOption : uint8_t { WithFamiliar, On, Off };
  MouseOption Mouse = MouseOption::WithFamiliar;
  // Option -I: the directory prefix of the settings file, when given.
  bool SettingsPrefixGiven = false;
  std::string SettingsPrefix;
  // Options of the configuration file, taken before those of the command
  // line, and what was wrong with its lines (shown once the editor runs).
  std::vector<std::string> ConfigOptions;
  std::vector<std::string> ConfigProblems;
  // Several files are edited one after another: which one this is (1-based)
  // and how many there are.
  int FileNumber = 1;
  int FileCount = 1;
  // The run ends at once (the emergency exit): the files after this one are not opened.
  bool EndAllFiles = false;
};

// Screen geometry and the rows drawn around the text window (ui).
struct ScreenState {
  int ScreenWidth = 80;                               // set at start-up from the terminal
  int ScreenHeight = 25;                              // set at start-up from the terminal
  static constexpr uint16_t kLengthLimitOff = 0x800;  // the bit of SeparatorCell
  // Character and attribute of the separator row's cells; a settings line.
  uint16_t SeparatorCell = 0x0791;
};

// The choice bar (ui/choice_bar): the menu or question on the top row.
struct ChoiceState {
  int ChoiceSelection = 0;  // the highlighted item; kept between bars of a menu
  int ChoiceCount = 0;      // items of the bar being shown
  // The answer: an item's number, 0 for Esc, 80 for the null key. A position,
  // not a mode, so it stays an int.
  int ChoiceResult = 0;
};

// Cursor, window and marks (text/cursor_moves, text/marks, ui/text_window).
struct CursorState {
  int CurrentLine = 1;
  int TopLine = 1;          // the text line on the window's first row
  int CursorColumn = 1;     // a text column; 1 is the left margin at start-up
  int HorizontalShift = 0;  // text columns scrolled off to the left
  int PageLines = 22;       // rows of the text window; set at start-up from the terminal
  int ScreenRow = 3;        // where the cursor is drawn
  int ScreenColumn = 1;
  bool HalfScreenShift = true;                 // option -J clears it
  bool ColumnMarker = true;                    // option -+ clears it
  std::array<int, 4> PointedLine{};            // [1..3]
  std::array<int, 3> PointedPositionLine{};    // [1..2]
  std::array<int, 3> PointedPositionTop{};     // [1..2]
  std::array<int, 3> PointedPositionColumn{};  // [1..2]
  int PointedColumn = 1;
  // Positions the cursor jumped from, for going back: a ring of 16.
  struct Position {
    int Top = 0;
    int Line = 0;
    int Column = 0;
  };
  std::array<Position, 16> PositionHistory{};
  int PositionHistoryIndex = 0;
};

// Tab stops every width columns from column 1: [1] is the left margin.
constexpr std::array<int, 33> EvenTabStops(int width) {
  std::array<int, 33> stops{};
  stops[1] = 1;
  for (size_t i = 2; i < stops.size(); ++i) stops[i] = stops[i - 1] + width;
  return stops;
}

// A line of 255 blanks that claims the given length.
inline LineString BlankLineOf(int length) {
  LineString s;
  s.PadTo(255);
  s.SetLength(length);
  return s;
}

// The text (core/line_table, the text layer): everything but its lines, so
// that start-up can set it all back while the line table stays reserved.
struct TextValues {
  int MinLineAllocation = 254;  // the allocation a new or loaded line gets at least
  int RightMargin = 254;
  LineString BlankLine = BlankLineOf(254);  // blanks; its length is MinLineAllocation
  bool Modified = false;
  // Set by an operation that failed, tested by its caller right after: a
  // result passed back, not lasting state.
  int ErrorFlag = 0;
  int TabWidth = 8;                                // option -T
  std::array<int, 33> TabStops = EvenTabStops(8);  // [1..32]; [1] is the left margin
  // Program sources (by the file's extension) get their comments coloured.
  enum class Source : uint8_t { Plain = 0, Program = 2 };
  Source SourceMode = Source::Plain;
  int CommentColour = 3;  // option -C
  int LeftMargin() const { return TabStops[1]; }
};

// The lines themselves; Lines.Count() of them hold the text. Undo holds
// the changes made to them (core/undo_history).
struct TextState : TextValues {
  LineTable Lines;
  UndoHistory Undo;
};

// Modes of typing (text/typing).
struct TypingState {
  bool InsertMode = true;       // false: typing overwrites
  bool RussianLayout = false;   // letters typed are taken as the Russian keyboard's
  bool DrawingMode = false;     // build A box drawing with the digit keys
  int WrapShift = 0;            // characters moved on by word wrap (byte, wraps at 256)
  bool LiteralPending = false;  // Ctrl+Q was given: digits collect a character code
  int LiteralCode = 0;          // the code collected so far
};

// The restore ring and the last-state pair (core/restore_ring, text/line_history).
struct HistoryState {
  std::array<LineString, 16> RestoreRing{};  // deleted and changed lines, newest at RestoreIndex
  int RestoreIndex = 255;                    // 255: nothing saved yet
  bool LineSaved = false;  // the current line is already in the ring since the cursor came to it
  std::array<LineString, 2> LastStateLines{};
  std::array<int, 2> LastStateColumns{};
  int LastStateIndex = 1;
};

// Keys as the main loop sees them (app/main_loop).
struct KeyState {
  uint32_t CurrentKey = 0;  // the key event being handled
  int KeyCounter = 0;       // keys since the last automatic save
  int AutoSaveEvery = 0;    // option -M: save after that many keys; 0 never
  // The main loop itself waits for the key (no command, prompt or question
  // is running): the window and the cursor are then in their settled state.
  bool WaitingInMainLoop = false;
  // The mouse (app/mouse): the terminal reports it, and the left button's press that a
  // move may turn into a marked block.
  bool MouseReports = false;
  struct MouseDrag {
    bool Pressed = false;  // the left button went down in the text window
    bool Marking = false;  // it has moved off the cell it went down on
    int Line = 0;          // where it went down: text line and column
    int Column = 0;
  } Drag;
};

// Files and their names (src/files).
struct FileState {
  std::string FileName;
  std::string ClipFile;
  std::string HistoryFile;
  std::string SettingsFile;
  std::string EditOtherName = "keydef.vsk";
  enum class CodePage { KOI8, ASCII, ANSI, UTF8 } FileCodePage = CodePage::KOI8;
  bool LostAtLoad = false;  // lines were cut or dropped when loading: saving asks first
  // A file of this many bytes or more is mapped into memory instead of
  // copied (files/load_save); its first screen is shown before the rest is
  // read.
  uint64_t MapFrom = 64 * 1024 * 1024;
  // Data files of the current directory passed over as unsafe, each told once.
  std::vector<std::string> SkippedDataFiles;

  // Safe saving: the edited file as it was on disk when loaded or last saved,
  // so that a change by another program is noticed before it is overwritten.
  struct DiskState {
    bool Known = false;
    std::string Path;
    uint64_t Device = 0, Inode = 0;
    int64_t Size = 0, ModifiedSec = 0, ModifiedNsec = 0;
    uint32_t Mode = 0;
  } OnDisk;
  // A shared-file name did not fit the system's limits: those files are not used.
  bool SharedNamesTooLong = false;
  // File commands: the name Write block and Get file offer (FileName when
  // empty at the moment of use, then the user's last answer).
  std::string TransferName;
  // The last line Get file inserted, while the next key may still take the
  // lines out again (Unget); 0 otherwise.
  int UngetLast = 0;

  // UTF-8 files (files/utf8_files).
  struct Utf8State {
    // The code page a new, empty or all-ASCII file is written in (KOI8 or
    // UTF8): option -U, else the settings line, else the locale's (UTF-8
    // under a UTF-8 locale).
    CodePage NewFileCodePage = CodePage::KOI8;
    bool NewCodePageByOption = false;
    // The code page came from -U or -U0 (now or in an earlier session), not
    // from the locale.
    bool NewCodePageChosen = false;
    // The loaded file had no byte of 128 or more (or was new): NewFileCodePage decides.
    bool PlainText = true;
    // The file began with a byte order mark, written back before the first line.
    bool Bom = false;
  } Utf8;
};

// Prompt answers, kept between runs in the history file (ui/prompt_history).
struct PromptState {
  std::array<LineString, 16> PromptHistory{};
  int PromptHistoryIndex = 0;
};

// Search and replace, and change by file (files/search_replace, files/replace,
// files/change_by_file). The history file keeps SearchString and SearchMode.
struct SearchState {
  LineString SearchString;
  // The case rule, a byte (find_string.h names its values): above 0 as a
  // signed byte ignores case, 0 is not chosen yet. The history file keeps
  // whatever byte it holds, so it is no closed set of modes.
  int SearchMode = 0;
  LineString ReplaceFind;
  LineString ReplaceWith;
  int ReplaceCaseMode = 0;  // as SearchMode; 0 asks once per replacement
  enum class Range { WholeText, LineBlock };
  Range ReplaceRange = Range::WholeText;
  enum class Asking { EachOccurrence, Never };  // whether to confirm each replacement
  Asking AskEach = Asking::Never;
  enum class Run { None, Replace, ChangeByFile };  // which command drives the replacement
  Run ReplaceRun = Run::None;
  // The occurrence handled last: a search that comes back to it stops.
  int LastMatchLine = 0;
  int LastMatchColumn = 0;
  // The position and mode the replacement gives back at its finish.
  int SavedTopLine = 0;
  int SavedLine = 0;
  int SavedColumn = 0;
  bool SavedInsertMode = true;
  std::string ChangeFileName;  // the pair file used last
};

// Paragraph formatting (text/paragraph).
struct FormatState {
  enum class Justify { None, Right };  // Right: right-justify the reflowed lines
  Justify JustifyMode = Justify::None;
  int JustifySteps = 0;  // word steps spent on the line being justified
};

// The seams to the platform that tests replace (set by app/program).
struct PlatformHooks {
  // Starts a program with an argument list on the same terminal and waits
  // for it; returns its exit status, or -1 when it could not be started.
  std::function<int(const std::vector<std::string>&)> RunProgram;
  // Milliseconds a timed message stays when no key comes.
  int TimedMessageMs = 3000;
  // The time in milliseconds, for what depends on a pause between keys.
  std::function<long long()> NowMs = [] {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
  };
};

// The input layer (src/input): keystroke buffer, abbreviations and the
// Extend offer, key macros.
struct MacroState {
  // Keystroke buffer: slots [1..32]; a slot whose character and scan bytes
  // are both 0 is the end mark.
  std::array<uint32_t, 33> KeystrokeSlots{};
  int RecordCount = 0;  // 0: not recording; k: the next key goes into slot k
  int PlayIndex = 0;    // 0: not playing; k: the next key comes from slot k

  // shorts.vsk: lines with a BEL are abbreviations, the others templates.
  std::vector<LineString> Abbreviations;  // at most 100
  std::vector<LineString> Templates;      // at most 100
  // The candidate being offered by the Extend command.
  LineString ExtendText;
  int ExtendIndex = 0;
  // The way the offer goes through the text: up or down as it started, or
  // turned round by the arrow keys. The values are part of the colour the
  // offer's index is shown in.
  enum class ExtendWay : uint8_t { Up = 0, DownTurnedUp = 1, Down = 2, UpTurnedDown = 4 };
  ExtendWay ExtendDirection = ExtendWay::Up;
  int ExtendLowerCase = 0;  // 1: the second pass, with the word in lower case
  // Above 0 while the characters of an accepted candidate are typed: the next
  // to type; below 0 how the offer ended (abbreviations.cpp).
  int ExtendPosition = 0;
  // The key that ended an offer is to be handled again as a command.
  bool RedispatchKey = false;

  // Key macros, by macro key number: only the keys that have one.
  std::map<size_t, LineString> MacroTexts;
  std::bitset<256> MacroKeys;
  bool MacrosOn = true;        // the macro keys play their texts
  bool MacrosChanged = false;  // a macro was defined since keydef.vsk was read or saved
};

struct Editor {
  Editor(Console& console, Build build) : Con(console), Variant(build) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Console& Con;
  Build Variant;
  MemoryBudget Memory;
  PlatformHooks Platform;

  StartupState Startup;
  ScreenState Screen;
  ChoiceState Choice;
  CursorState Cursor;
  BlockState Blocks;
  TextState Text;
  TypingState Typing;
  HistoryState History;
  KeyState Keys;
  FileState Files;
  PromptState Prompt;
  SearchState Search;
  MacroState Macros;
  FormatState Format;
};

}  // namespace vesk
