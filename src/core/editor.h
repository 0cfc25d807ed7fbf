#pragma once
// The editor's one state record. Every operation takes it by reference; there
// are no globals, so a test can run as many editors as it likes. Fields are
// grouped by the subsystem that owns them.

#include <array>
#include <bitset>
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
#include "core/line_table.h"

namespace vesk {

class Console;

// Start-up and the command line.
struct StartupState {
  std::vector<std::string> Args;  // the command line without the program name
  std::string ProgramPath;        // argv[0], for the nested editor
  std::string OptionText;
  bool ShowCredits = true;
  bool AskCodePage = true;
  bool LoadKeystrokesAtStart = false;  // option -K
  bool ForOtherPrograms = false;  // option -E: exit 0 when saved or unchanged, no settings file
  int ExitCode = 2;
};

// Screen geometry and the rows drawn around the text window.
struct ScreenState {
  int ScreenWidth = 80;
  int ScreenHeight = 25;
  int CellPointer = 0;  // linear index of the cell SetCellPointer chose
  static constexpr uint16_t kLengthLimitOff = 0x800;  // the bit of SeparatorCell
  uint16_t SeparatorCell = 0x0791;
};

// Cursor, window and marks.
struct CursorState {
  int CurrentLine = 1;
  int TopLine = 1;
  int CursorColumn = 1;
  int HorizontalShift = 0;
  int PageLines = 22;
  int ScreenRow = 3;
  int ScreenColumn = 1;
  int RedrawTop = 0;
  bool HalfScreenShift = true;                 // option -J clears it
  bool ColumnMarker = true;                    // option -+ clears it
  std::array<int, 4> PointedLine{};            // [1..3]
  std::array<int, 3> PointedPositionLine{};    // [1..2]
  std::array<int, 3> PointedPositionTop{};     // [1..2]
  std::array<int, 3> PointedPositionColumn{};  // [1..2]
  int PointedColumn = 1;
  struct Position {
    int Top = 0;
    int Line = 0;
    int Column = 0;
  };
  std::array<Position, 16> PositionHistory{};
  int PositionHistoryIndex = 0;
};

// Blocks.
struct BlockState {
  int LineBlockFirst = 0;
  int LineBlockLast = 0;
  int BoxFirstLine = 0;
  int BoxLastLine = 0;
  int BoxFirstColumn = 0;
  int BoxLastColumn = 0;
};

// The text, its layout rules and its modes.
struct TextState {
  LineTable Lines;
  int LineCount = 0;
  int MinLineAllocation = 254;
  int RightMargin = 254;
  LineString BlankLine;  // blanks; its length is MinLineAllocation
  bool Modified = false;
  int ErrorFlag = 0;
  int TabWidth = 8;
  std::array<int, 33> TabStops{};  // [1..32]; [1] is the left margin
  int SourceMode = 0;              // 2 for program sources
  int CommentColour = 3;
  int LeftMargin() const { return TabStops[1]; }
};

// The restore ring and the last-state pair.
struct HistoryState {
  std::array<LineString, 16> RestoreRing{};
  int RestoreIndex = 255;  // 255: nothing saved yet
  bool LineSaved = false;
  std::array<LineString, 2> LastStateLines{};
  std::array<int, 2> LastStateColumns{};
  int LastStateIndex = 1;
};

// Keys as the main loop sees them.
struct KeyState {
  uint32_t CurrentKey = 0;
  // A key press read ahead and handed back: the next ReadKey returns it.
  bool HasUnread = false;
  uint32_t Unread = 0;
  int UngetLast = 0;
  bool ReplacePending = false;
  int KeyCounter = 0;
  int AutoSaveEvery = 0;
  // The main loop itself waits for the key (no command, prompt or question
  // is running): the window and the cursor are then in their settled state.
  bool WaitingInMainLoop = false;
};

// Files and their names.
struct FileState {
  std::string FileName;
  std::string ClipFile;
  std::string HistoryFile;
  std::string SettingsFile;
  std::string KeyDefFileName = "keydef.vsk";
  std::string EditOtherName = "keydef.vsk";
  enum class CodePage { KOI8, ASCII, ANSI, UTF8 } FileCodePage = CodePage::KOI8;
  bool CompactLoad = false;
  bool LostAtLoad = false;  // lines were cut or dropped when loading: saving asks first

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

  // UTF-8 files (files/utf8_files): the text in memory stays KOI8-R.
  struct Utf8State {
    // The code page a new, empty or all-ASCII file is written in (KOI8 or
    // UTF8): option -U, else the settings line.
    CodePage NewFileCodePage = CodePage::KOI8;
    bool NewCodePageByOption = false;
    // The loaded file had no byte of 128 or more (or was new): NewFileCodePage decides.
    bool PlainText = true;
    // UTF-8 holding characters KOI8-R lacks, kept as its bytes: saving checks
    // that the text is still UTF-8 and Re-coding leaves it alone.
    bool Unconverted = false;
    // The file began with a byte order mark, written back before the first line.
    bool Bom = false;
  } Utf8;
};

// Prompt answers kept between runs, and the search they feed.
struct PromptState {
  std::array<LineString, 16> PromptHistory{};
  int PromptHistoryIndex = 0;
};

// Search and replace, and change by file. The search string and its case
// rule live with the prompt answers (PromptState), which the history file keeps.
struct SearchState {
  LineString ReplaceFind;
  LineString ReplaceWith;
  int ReplaceCaseMode = 0;  // as SearchMode; 0 asks once per replacement
  int ReplaceRange = 1;     // 15 or 1: the whole text; 241: the line block
  int AskEach = 241;        // 15: ask for every occurrence; 241: replace without asking
  int ReplaceRun = 0;       // 15: the replace command; 30: change by file
  int LastMatchLine = 0;
  int LastMatchColumn = 0;
  // The position and mode the replacement gives back at its finish.
  int SavedTopLine = 0;
  int SavedLine = 0;
  int SavedColumn = 0;
  bool SavedInsertMode = true;
  std::string ChangeFileName;  // the pair file used last
  LineString SearchString;
  int SearchMode = 0;
};

// Paragraph formatting.
struct FormatState {
  int JustifyMode = 7;   // 1: right-justify the reflowed lines
  int JustifySteps = 0;  // word steps spent on the line being justified
};

// The seams to the platform that tests replace.
struct PlatformHooks {
  // Starts a program with an argument list on the same terminal and waits
  // for it; returns its exit status, or -1 when it could not be started.
  std::function<int(const std::vector<std::string>&)> RunProgram;
  // Milliseconds a timed message stays when no key comes.
  int TimedMessageMs = 3000;
};

// Keystroke buffer, abbreviations and completion, key macros.
struct MacroState {
  // Keystroke buffer: slots [1..32]; a slot whose character and scan bytes
  // are both 0 is the end mark.
  std::array<uint32_t, 33> KeystrokeSlots{};
  int RecordCount = 0;     // 0: not recording; k: the next key goes into slot k
  int PlayIndex = 0;       // 0: not playing; k: the next key comes from slot k
  bool PlayedKey = false;  // the key being handled came from the buffer

  // shorts.vsk: lines with a BEL are abbreviations, the others templates.
  std::vector<LineString> Abbreviations;  // at most 100
  std::vector<LineString> Templates;      // at most 100
  // The candidate being offered by the Extend command.
  LineString ExtendText;
  int ExtendIndex = 0;
  int ExtendDirection = 0;  // 0 up, 2 down (natural); 4 and 1 their reversals
  int ExtendLowerCase = 0;
  // The key that ended an offer is to be handled again as a command.
  bool RedispatchKey = false;

  // Key macros, by macro key number: only the keys that have one.
  std::map<size_t, LineString> MacroTexts;
  std::bitset<256> MacroKeys;
  int ExtendPosition = 0;
  bool MacrosOn = true;
  bool MacrosChanged = false;
};

// The choice bar (ui/choice_bar): its items and the answer.
struct ChoiceState {
  int ChoiceSelection = 0;
  int ChoiceCount = 0;
  int ChoiceResult = 0;
};

// Modes of typing (text/typing).
struct TypingState {
  bool InsertMode = true;
  bool RussianLayout = false;
  bool DrawingMode = false;  // build A box drawing with the digit keys
  int WrapShift = 0;         // characters moved on by word wrap (byte, wraps at 256)
  bool LiteralPending = false;
  int LiteralCode = 0;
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
