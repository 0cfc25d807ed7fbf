#pragma once
// Loading the edited file, writing it back (F2, automatic saving, saving at
// quit) and the copy written when the editor must end with unsaved changes.

#include <string>

#include "base/continuation.h"

namespace vesk {

struct Editor;
class FileWriter;

// Start-up loading with ed.Files.FileName set: the extension rule, opening or
// creating the file, reading it (with the compact second pass) and the name
// prompt when the name is unusable. A failure of the compact pass ends the
// program with exit code 2. A file that exists but cannot be read is never
// created anew or written: the user is told and asked for another name.
void LoadFile(Editor& ed);
// The extension rule alone (MinLineAllocation, RightMargin, SourceMode, left margin).
void ApplyExtensionRule(Editor& ed);
// The Write command; also used by automatic saving and by quitting. A failed
// save leaves the old file as it was and the text modified.
void SaveText(Editor& ed);
// The F2 key: SaveText, then ExitCode := 0.
Continuation SaveCommand(Editor& ed);
// Automatic saving, called by the main loop once the key counter passed
// AutoSaveEvery (and was set back to 0). After a failed or abandoned save the
// counter is set back further, so the user is not asked again at once.
void AutoSave(Editor& ed);
// The editor must end (hang-up, termination, the terminal gone): when the
// text has unsaved changes, write it to a new file beside the edited one.
void SaveOnHangup(Editor& ed);
// The same, returning the path written ("" when nothing was written): the
// file's name + ".save" (".save.1", ".save.2", ... when taken), else the same
// name in the private shared-files directory; an unnamed text goes to
// "vesktext-<pid>.save" there or in the current directory. Never over an
// existing file; mode 0600. Touches no screen.
std::string WriteHangupCopy(Editor& ed);

// After the editor wrote path other than by saving the text (a block, the
// key macros, the keystroke buffer): when path is the edited file, the text
// no longer matches the file and counts as changed, and the file as it is
// now is the one the next save replaces without asking.
void NoteOwnWrite(Editor& ed, const std::string& path);

// A huge file's lines are read where they lie in it (mapped). When another
// program cut the file short meanwhile, the lines past its new end read as
// NULs: the text no longer matches the file and counts as changed, and the
// user is told once. Called by the main loop before each key.
void NoteLostFileBytes(Editor& ed);

// Control modes of WriteLines: bytes below 32 kept, written as blanks, or
// written as "#" and their decimal value.
constexpr int kKeepControls = 0;
constexpr int kControlsAsBlanks = 2;
constexpr int kControlsAsNumbers = 4;

// Writes lines first..last (nothing when first > last) to the file at path,
// each without its trailing blanks and NULs and followed by LF, with " Saving "
// on the message row. The file is replaced without risking its old content
// (see ReplaceFile), or appended to. On failure shows the write-error message
// and returns false.
bool WriteLines(Editor& ed, int first, int last, const std::string& path, int controlMode,
                bool append = false);
// The same lines into an open writer, touching no screen; false on a failed write.
bool WriteTextLines(const Editor& ed, int first, int last, FileWriter& out, int controlMode);

}  // namespace vesk
