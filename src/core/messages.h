/*
 * Holds the fixed texts for messages, prompts, questions and the credits screen as constexpr
 * string_views. Leading and trailing spaces are part of each text.
 */
#pragma once
// Every text the editor shows, each stored once, byte for byte.

#include <string_view>

namespace vesk::msg {

// Being inline constexpr, each constant is one object shared by every file that includes this
// header.
inline constexpr std::string_view NotEnoughMemory = " NOT ENOUGH MEMORY!";
// The text itself warns against saving, so it is meant for a text already found to be damaged.
inline constexpr std::string_view TooManyLines = " TOO MANY LINES! DO NOT SAVE THIS FILE!";
inline constexpr std::string_view NewFile = " New file.";
inline constexpr std::string_view InvalidFileName = "INVALID FILE NAME!";
inline constexpr std::string_view WriteError = " Write error or the file to be saved is read-only!";
inline constexpr std::string_view Saving = " Saving ";
// The numbered answers are only what is shown; which keys answer the question is decided where the
// text is used.
inline constexpr std::string_view SaveQuestion =
    " To save into file ? | 1 - yes | 2 - no | 3 = Esc - continue editing |";
inline constexpr std::string_view ShortsOk = " shorts.vsk - OK!";

// Credits screen.
inline constexpr std::string_view CreditsMenu = "Menu - F10";
// The credits lines carry their own padding spaces, so their shown width comes from the text
// alone.
inline constexpr std::string_view CreditsLine1 =
    " vesktext - a text editor for Russian and English texts and sources ";
inline constexpr std::string_view CreditsLine2 = " KOI8-R, DOS 866 and Windows 1251 ";
inline constexpr std::string_view CreditsPressKey = " Press any key. ";

// Files: the name prompt, unreadable files, a text that lost lines at loading.
inline constexpr std::string_view EnterFileName = " ENTER FILE NAME OR ESC: ";
inline constexpr std::string_view FileNotFound = " File not found: ";
inline constexpr std::string_view CannotReadFile = " Cannot read this file, it is left as it is: ";
// It offers only yes and no, unlike SaveQuestion, which also offers going back to editing.
inline constexpr std::string_view LostAtLoadQuestion =
    " Lines were cut at loading. Save anyway ? | 1 - yes | 2 - no |";

// Cursor movement, bookmarks and line editing.
inline constexpr std::string_view LastLine = " This is the last line. To add a line - F3 or Enter.";
inline constexpr std::string_view NoSuchBookmark = " No such bookmark!";
inline constexpr std::string_view EnterLineNumber = "     Enter line number:";
// This text pairs 3 with Esc as a do-nothing answer, while DeleteLastLineQuestion pairs Esc with
// 2.
inline constexpr std::string_view DeleteBlockQuestion =
    " Delete the marked block ? | 1 - yes | 2 - no | 3 or Esc - nothing |";
inline constexpr std::string_view DeleteLastLineQuestion =
    " This is the last line. To delete ? | 1 - yes | 2 or Esc - no |";

// Blocks, the clipboard file and the block transforms.
inline constexpr std::string_view NoBlock = "No marked block!";
inline constexpr std::string_view BadOverlap = "Invalid overlap in block operation!";
inline constexpr std::string_view ClipboardNotWritten = " The block could not be written to the clipboard file!";
inline constexpr std::string_view BlockTooWide = " The block does not fit into the line!";
inline constexpr std::string_view EnterFillCharacter = " Enter fill character: ";

// Prompt input line and the file commands.
inline constexpr std::string_view NotAPlainFile = " Not a plain file: ";
inline constexpr std::string_view ReadError = " Read error: ";
inline constexpr std::string_view CannotStartEditor = " The nested editor could not be started: ";

}  // namespace vesk::msg
