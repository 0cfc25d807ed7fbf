/*
 * Holds each text the editor shows as an inline constexpr std::string_view in vesk::msg, so every
 * file that includes it shares one definition without a separate source file. Questions spell
 * their answers between '|' marks, numbered from 1, and name Esc where it is one of the answers.
 * Several texts are prefixes, suffixes or halves that callers join with a file name, a number or a
 * key name, so the leading and trailing blanks belong to the wording and must be kept when a text
 * is edited.
 */
#pragma once
// Every text the editor shows, each stored once, byte for byte.

#include <string_view>

namespace vesk::msg {

// Written in capitals with a closing '!'; TooManyLines also tells the user not to save the text as
// it stands.
inline constexpr std::string_view NotEnoughMemory = " NOT ENOUGH MEMORY!";
inline constexpr std::string_view TooManyLines = " TOO MANY LINES! DO NOT SAVE THIS FILE!";
inline constexpr std::string_view NewFile = " New file.";
// Starts without a blank, unlike most of its neighbours.
inline constexpr std::string_view InvalidFileName = "INVALID FILE NAME!";
inline constexpr std::string_view WriteError = " Write error or the file to be saved is read-only!";
inline constexpr std::string_view Saving = " Saving ";
// Why a write failed, followed by the file's name; other failures say WriteError.
inline constexpr std::string_view DiskFull = " Disk full: ";
// Like DiskFull, these end in ": " so that the file name follows after one blank.
inline constexpr std::string_view FileTooLarge = " File too large for this system: ";
inline constexpr std::string_view ReadOnlyFileSystem = " Read-only file system: ";
inline constexpr std::string_view PermissionDenied = " Permission denied: ";
// Split over two source lines only for width; the text is one string ending in ": ".
inline constexpr std::string_view UntrustedLink =
    " Not written: a link another user put in a shared directory: ";
inline constexpr std::string_view UnsafeDataFile =
    " Not used: another user's, or others may write it: ";
// Ends in ": " like the failure texts above, for a location to follow.
inline constexpr std::string_view LookedIn = " Looked in: ";
// The two-answer questions put "1 - yes" first and "2 - no" second.
inline constexpr std::string_view FileExistsQuestion =
    " File exists. Overwrite? | 1 - yes | 2 - no |";
inline constexpr std::string_view OwnFileQuestion =
    " Block over the edited file? | 1 - yes | 2 - no |";
// Writes its third answer as "3 = Esc", where the other questions write "or Esc".
inline constexpr std::string_view SaveQuestion =
    " To save into file ? | 1 - yes | 2 - no | 3 = Esc - continue editing |";
// ShortsOk, KeystrokeFileOk and KeyDefOk share one form: a file name followed by " - OK!".
inline constexpr std::string_view ShortsOk = " shorts.vsk - OK!";

// Credits screen.
inline constexpr std::string_view CreditsMenu = "Menu - F10 or Ctrl+O";
// Both credit lines start and end with a blank.
inline constexpr std::string_view CreditsLine1 =
    " vesktext - a text editor for Russian and English texts and sources ";
inline constexpr std::string_view CreditsLine2 = " KOI8-R, DOS 866 and Windows 1251 ";
inline constexpr std::string_view CreditsPressKey = " Press any key. ";

// Files: the name prompt, unreadable files, a text that lost lines at loading.
inline constexpr std::string_view EnterFileName = " ENTER FILE NAME OR ESC: ";
// FileNotFound and CannotReadFile end in ": " for the file name.
inline constexpr std::string_view FileNotFound = " File not found: ";
inline constexpr std::string_view CannotReadFile = " Cannot read this file, it is left as it is: ";
// Its answer 1 saves the text although lines were cut when it was read.
inline constexpr std::string_view LostAtLoadQuestion =
    " Lines were cut at loading. Save anyway ? | 1 - yes | 2 - no |";

// Cursor movement, bookmarks and line editing.
inline constexpr std::string_view LastLine = " This is the last line. To add a line - F3 or Enter.";
inline constexpr std::string_view NoSuchBookmark = " No such bookmark!";
// Starts with five blanks and ends without one, unlike the prompts that end in a blank.
inline constexpr std::string_view EnterLineNumber = "     Enter line number:";
inline constexpr std::string_view DeleteBlockQuestion =
    " Delete the marked block ? | 1 - yes | 2 - no | 3 or Esc - nothing |";
// Answer 2 and Esc both mean no.
inline constexpr std::string_view DeleteLastLineQuestion =
    " This is the last line. To delete ? | 1 - yes | 2 or Esc - no |";

// Keystroke buffer, abbreviations, key macros.
inline constexpr std::string_view RecordingStarted =
    " Press Shift+F9 again in the end of keystroke sequence.";
inline constexpr std::string_view RecordingStopped = " Buffer recording stopped.";
// Both stop texts end with the same words, " Buffer recording stopped.".
inline constexpr std::string_view TooManyKeystrokes =
    " Too many keystrokes! Buffer recording stopped.";
inline constexpr std::string_view KeystrokeFileOk = " kbdbufer.vsk - OK!";
inline constexpr std::string_view KeyDefOk = " keydef.vsk - OK!";
inline constexpr std::string_view AppropriateLine = " Appropriate line: ";
// Ends in ": " with a blank after it.
inline constexpr std::string_view PressMacroKey = " Press a key for identification of macro: ";
inline constexpr std::string_view SaveMacrosQuestion =
    " To save macros into file ? | 1 yes | 2 or Esc - no |";

// Undo and redo.
inline constexpr std::string_view NothingToUndo = " Nothing to undo.";
inline constexpr std::string_view NothingToRedo = " Nothing to redo.";
// Names the oldest changes, the ones that can no longer be undone.
inline constexpr std::string_view UndoHistoryFull =
    " The undo history is full: the oldest changes can no longer be undone.";

// Blocks, the clipboard file and the block transforms.
inline constexpr std::string_view NoBlock = "No marked block!";
// BadOverlap, like NoBlock above it, has no leading blank.
inline constexpr std::string_view BadOverlap = "Invalid overlap in block operation!";
inline constexpr std::string_view ClipboardNotWritten =
    " The block could not be written to the clipboard file!";
inline constexpr std::string_view BlockTooWide = " The block does not fit into the line!";
// Ends in ": " with a blank after it.
inline constexpr std::string_view EnterFillCharacter = " Enter fill character: ";
// Search and replace, change by file.
inline constexpr std::string_view SearchingFor = " Searching for the string  ";
inline constexpr std::string_view StringNotFound = " String not found.";
inline constexpr std::string_view AllReplacementsDone = " All replacements done.";
inline constexpr std::string_view IgnoreCaseQuestion =
    " To ignore case ? | 1 - yes | 2 - no | 3 or Esc - stop search |";
// Answer 2 limits the replacement to the line block; the text starts without a blank.
inline constexpr std::string_view ReplaceRangeQuestion =
    "Through all the file ? | 1 - yes | 2 - through line block | 3 or Esc - abort |";
inline constexpr std::string_view AskEachQuestion =
    " To ask OK for every case ? | 1 - yes | 2 - no | 3 or Esc - abort |";
// Has four answers, the fourth together with Esc ending the whole process.
inline constexpr std::string_view ToChangeQuestion =
    " To change ? | 1 - yes | 2 - no | 3 - all | 4 or Esc - dismiss process |";
// Starts without a blank.
inline constexpr std::string_view OddNumberOfStrings = "Odd number of strings in file!";

// Menus, keywords and special characters, the key information screen.
inline constexpr std::string_view BoxShiftHint = "  Use keyboard! Shifted arrows left-right.";
// Ends in a blank.
inline constexpr std::string_view LineLengthQuestion = " How many columns per line? ";
inline constexpr std::string_view NoCommandYet = " This command is not in this program.";
inline constexpr std::string_view LiteralHint =
    "Press a letter, or F#, or enter a number, then Enter.";
// A file name, not a message; it is kept with the texts.
inline constexpr std::string_view HelpFileName = "vesktext.hlp";
// The key information screen's first line, around the name of the key that leaves it.
inline constexpr std::string_view KeyInfoHeaderBefore = "  To get back, press ";
// Ends in ". " and a sentence.
inline constexpr std::string_view KeyInfoHeaderAfter =
    ". Now press any key or blank to restore a line.";
// Its second line: the way out that every terminal can send.
inline constexpr std::string_view KeyInfoLeaveAgain =
    "  Or press one key three times running, such as q q q.";
inline constexpr std::string_view KeyInfoRestorePrompt =
    "  Number of a line you want to restore, or some letters to get back, and Enter.";
// The two build texts name the same code page and system and differ only in the kind of keyboard
// they describe.
inline constexpr std::string_view KeyInfoBuildA =
    " Text code page KOI8-R, Linux; keys of terminals that report no modifier state.";
inline constexpr std::string_view KeyInfoBuildB =
    " Text code page KOI8-R, Linux; keys of the Linux console with its modifier state.";
// Its line on undo, the history beside the restore ring listed below it.
inline constexpr std::string_view KeyInfoUndo =
    " Alt+D undoes the last change of the text, again and again; Alt+P redoes it.";
// Safe saving: a file changed behind the editor's back, old copies kept, names too long.
inline constexpr std::string_view FileChangedQuestion =
    " The file was changed by another program. Save anyway ? | 1 - yes | 2 - no |";
// A huge file is read where it lies; another program cut it short meanwhile.
inline constexpr std::string_view FileCutShort =
    " Another program cut the file short: the lines past its new end read as NULs.";
// Ends in ": " for the name of the file that keeps the old text.
inline constexpr std::string_view OldTextKeptIn =
    " The old text could not be put back; it is kept in: ";
inline constexpr std::string_view LeftCopyFound = " A save that was cut off left the old text in: ";
inline constexpr std::string_view NameTooLong = " File name too long for this system!";
inline constexpr std::string_view SharedNamesTooLong =
    " Settings and history files are not used: their names would be too long!";
// Code pages, paragraph formatting, colouring, copies and the block sum.
inline constexpr std::string_view DetectX = " X = ";
// Starts with ':'.
inline constexpr std::string_view DetectQuestion =
    ": recode FROM | 1 - ASCII | 2 - ANSI | 3 or Esc - not to convert |";
inline constexpr std::string_view RecodeAllQuestion =
    " No line block marked - all file! To save it? |1 - yes|2 - no|3 - not to change|";
// Each RecodeFrom question offers the two code pages other than the one in its name, with 3 or Esc
// leaving the text unchanged.
inline constexpr std::string_view RecodeFromAscii =
    "  Recode from: | 1 - ANSI | 2 - koi8-r | 3 or Esc - not to change |";
inline constexpr std::string_view RecodeFromKoi8 =
    "  Recode from: | 1 - ANSI | 2 - ASCII | 3 or Esc - not to change |";
inline constexpr std::string_view RecodeFromAnsi =
    "  Recode from: | 1 - ASCII | 2 - koi8-r | 3 or Esc - not to change |";
// Code page names, each with a leading blank.
inline constexpr std::string_view CodePageAscii = " ASCII";
inline constexpr std::string_view CodePageAnsi = " ANSI";
inline constexpr std::string_view CodePageKoi8 = " KOI8";
inline constexpr std::string_view TabsLeft =
    " Some TABs were left: their lines would pass 255 characters.";
// Offers five numbered answers and no Esc answer.
inline constexpr std::string_view ColoursMenu =
    " Colours | 1 Symbol | 2 Word | 3 Line | 4 To the end of line | 5 = 4 w/o blanks|";
// The three titles end in " |", the form of the answer separators.
inline constexpr std::string_view SymbolTitle = " Symbol: |";
inline constexpr std::string_view SymbolShort =
    "         Ctrl+Q, then any number (and Enter), F# or letter.";
inline constexpr std::string_view ForegroundTitle = " Foreground: |";
inline constexpr std::string_view BackgroundTitle = " Background: |";
// Starts with " ?".
inline constexpr std::string_view BlinkQuestion =
    " ? | 1 - non-blinking | 2 - blinking | 3 or Esc - refusal |";
inline constexpr std::string_view NewPath = " New drive letter or path: ";
// InvalidPath starts without a blank; InvalidPathEnd is a separate " !".
inline constexpr std::string_view InvalidPath = "Invalid drive letter or path: ";
inline constexpr std::string_view InvalidPathEnd = " !";
inline constexpr std::string_view IncorrectData = " Incorrect data for this function: ";
// Ends in "= " with no leading blank.
inline constexpr std::string_view BlockTotal = "Total by the block = ";

// Prompt input line and the file commands.
inline constexpr std::string_view NotAPlainFile = " Not a plain file: ";
inline constexpr std::string_view ReadError = " Read error: ";
inline constexpr std::string_view CannotStartEditor = " The nested editor could not be started: ";

// UTF-8 files.
inline constexpr std::string_view CodePageUtf8 = " UTF-8";
// Answer 1 writes the file in UTF-8 instead of the chosen code page.
inline constexpr std::string_view UnwritableQuestion =
    " The code page lacks characters! |1 - save in UTF-8|2 - back to the text|";

// Familiar mode, the configuration file, several files.
inline constexpr std::string_view Saved = " Saved: ";
// SavedLine is the singular of SavedLines; both start and end with a blank.
inline constexpr std::string_view SavedLine = " line. ";
inline constexpr std::string_view SavedLines = " lines. ";
inline constexpr std::string_view NothingToSave = " No changes to save. ";
inline constexpr std::string_view FileOf = " file ";  // " file 2 of 3 "
inline constexpr std::string_view OfFiles = " of ";
// OptionsFileLine is a prefix that the three ": " suffixes below can follow.
inline constexpr std::string_view OptionsFileLine = " Options file line ";
inline constexpr std::string_view OptionsFileUnknown = ": unknown option ";
inline constexpr std::string_view OptionsFileNotOption = ": not an option: ";
inline constexpr std::string_view OptionsFileUnreadable = " Options file cannot be read: ";
// The one options-file suffix that does not end in a blank.
inline constexpr std::string_view OptionsFileLineTooLong = ": too long; left out";
// The keys the message row names in familiar mode, most needed first: the
// row shows as many as fit.
inline constexpr std::string_view FamiliarHints[][2] = {
    {"^S", "Save"},  {"^Q", "Quit"}, {"F1", "Help"},    {"F10", "Menu"},
    {"^F", "Find"},  {"^G", "Next"}, {"^C", "Copy"},    {"^X", "Cut"},
    {"^V", "Paste"}, {"^A", "All"},  {"Esc", "Unmark"},
};

}  // namespace vesk::msg
