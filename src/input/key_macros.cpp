/*
 * Keeps keyboard macros: each of the 256 key numbers may hold a text, with a bit in MacroKeys
 * telling which are bound. A bound key types its text, and an unbound one prompts for a
 * definition. The keydef file holds one "number text" line per macro: reading parses each line
 * with ParseKeyDefLine and binds it with BindMacro, and writing builds the whole text with
 * KeyDefFileText and replaces the file in one go. MacrosChanged is set only by definitions made at
 * the prompt and cleared only by a successful write, so SaveMacrosQuestion asks only while such
 * definitions are unsaved.
 */
#include "input/key_macros.h"

#include "base/command.h"
#include "base/messages.h"
#include "core/editor.h"
#include "files/data_files.h"
#include "files/load_save.h"
#include "files/name_prompt.h"
#include "input/abbreviations.h"
#include "input/keystroke_buffer.h"
#include "platform/file_io.h"
#include "text/typing.h"
#include "ui/cells.h"
#include "ui/choice_bar.h"
#include "ui/key_input.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"
#include "ui/stored_text.h"

namespace vesk {

namespace {

constexpr long kKeyNumberLimit = 65535;  // larger numbers are not key numbers

// A line that does not parse is skipped. A text at least as long as the free memory stops the
// read. In KeyDefFile, the result decides whether the file beside the program is tried next.
bool ReadKeyDefLines(Editor& ed, const std::string& path) {
  return ReadDataFileLines(path, [&](const LineString& line) {
    int k = 0;
    LineString text;
    if (!ParseKeyDefLine(line, k, text)) return true;
    if (static_cast<size_t>(text.Length()) >= ed.Memory.Free()) return false;
    BindMacro(ed, k, text);
    return true;
  });
}

const DispatchRow kRows[] = {
    {"Shift+F9", "Begin or end recording the keystroke buffer", ToggleRecording},
    {"F9", "Play the keystroke buffer", PlayBuffer},
    {"Esc-F9", "Write the keystroke buffer to a file", WriteKeystrokeBuffer},
    {"Ctrl+F9", "Read the keystroke buffer from a file", ReadKeystrokeBuffer},
    {"Space", "Expand the abbreviation before the cursor, else type a blank", SpaceKey},
    {"\\", "Extend the word before the cursor from the templates and the text", ExtendCommand},
};

}  // namespace

std::span<const DispatchRow> MacroDispatchRows() { return kRows; }

// The number is the scan byte; a scan byte of 0xFF means the character byte is used instead. The
// Russian layout adds 128 modulo 256, so 0x3B becomes 0xBB and 0xC0 becomes 0x40.
int MacroKeyNumber(const Editor& ed, uint32_t event) {
  int k = static_cast<int>((event >> 8) & 0xFF);
  if (k == 0xFF) k = static_cast<int>(event & 0xFF);
  if (ed.Typing.RussianLayout) k = (k + 0x80) & 0xFF;
  return k;
}

Continuation MacroKey(Editor& ed) {
  const int k = MacroKeyNumber(ed, ed.Keys.CurrentKey);
  if (ed.Macros.MacroKeys.test(static_cast<size_t>(k))) {
    PlayMacro(ed, k);
  } else {
    DefineMacro(ed, k);
  }
  return Continuation::Redraw;
}

void PlayMacro(Editor& ed, int k) {
  if (k < 0 || k > 255 || !ed.Macros.MacroKeys.test(static_cast<size_t>(k))) return;
  // A copy: typing must not depend on the table while it runs.
  const LineString text = TypableText(ed.Macros.MacroTexts[static_cast<size_t>(k)]);
  InsertString(ed, text);
}

// An error flag or an empty answer leaves the key as it was. The text must be shorter than the
// free memory.
void DefineMacro(Editor& ed, int k) {
  LineString answer;
  PromptInput(ed, answer, kPromptMacroWord);
  if (ed.Text.ErrorFlag != 0 || answer.Empty()) return;
  if (ed.Memory.Free() > static_cast<size_t>(answer.Length())) {
    ed.Macros.MacrosChanged = true;
    BindMacro(ed, k, answer);
  } else {
    ShowMessage(ed, LineString(msg::NotEnoughMemory), 1);
  }
}

void BindMacro(Editor& ed, int k, const LineString& text) {
  if (k < 0 || k > 255) return;
  ed.Macros.MacroTexts[static_cast<size_t>(k)] = text;
  ed.Macros.MacroKeys.set(static_cast<size_t>(k));
}

// The digits before the first blank are the number and the rest of the line is the text, so "12 "
// gives an empty text. A number above 65535, a non-digit, a leading blank or no blank at all
// rejects the line. The number is taken modulo 256, so "300 abc" binds key 44.
bool ParseKeyDefLine(const LineString& line, int& k, LineString& text) {
  int blank = 1;
  while (blank <= line.Length() && line[blank] != ' ') ++blank;
  if (blank > line.Length() || blank == 1) return false;
  long number = 0;
  for (int i = 1; i < blank; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    number = number * 10 + static_cast<long>(line[i] - '0');
    if (number > kKeyNumberLimit) return false;
  }
  k = static_cast<int>(number % 256);
  text = LineString();
  text.Append(line.Data() + blank + 1, line.Length() - blank);
  return true;
}

std::string KeyDefFileText(const Editor& ed) {
  // KOI8-R bytes as always, unless a macro holds a character KOI8-R lacks:
  // then UTF-8 after the marker line (which older programs pass over as no
  // macro of theirs).
  bool utf8 = false;
  // Both loops start at 1, so key 0 is never written, even when it is bound.
  for (size_t k = 1; k <= 255; ++k)
    if (ed.Macros.MacroKeys.test(k) && !AllKoi8(ed.Macros.MacroTexts.at(k))) utf8 = true;
  std::string out;
  if (utf8) {
    out += kUtf8MarkerLine;
    out += '\n';
  }
  for (size_t k = 1; k <= 255; ++k) {
    if (!ed.Macros.MacroKeys.test(k)) continue;
    out += std::to_string(k);
    out += ' ';
    out += StoredBytes(ed.Macros.MacroTexts.at(k), utf8);
    out += '\n';
  }
  return out;
}

void KeyDefFile(Editor& ed, int mode) {
  std::string name = kKeyDefFileName;
  // The silent read uses only a file that FindDataFile locates, and it never prompts.
  if (mode == kKeyDefSilent) {
    name = FindDataFile(ed, name);
    if (name.empty()) return;
  }
  for (;;) {
    // The silent read tries the file without the prompt's messages.
    bool open = mode == kKeyDefSilent || OpenWithPrompt(ed, name, mode);
    if (open && mode == kKeyDefWrite) {
      const std::string text = KeyDefFileText(ed);
      ReplaceOptions options;
      options.CreateMode = static_cast<int>(OwnDataFileMode());
      const int err = ReplaceFile(
          name, [&](FileWriter& out) { return out.Write(text) && out.Flush(); }, &options);
      if (err == 0) {
        NoteOwnWrite(ed, name);
        // Only a file really written takes the question at exit away.
        ed.Macros.MacrosChanged = false;
        return;
      }
      ShowMessage(ed, WriteErrorMessage(ed, err, name), 1);
      // A failed write shows its error and prompts again with the same name.
      continue;
    }
    // Texts that others could have put into the file are not taken.
    if (open && mode != kKeyDefSilent && !AcceptDataFile(ed, name)) open = false;
    if (open) {
      if (mode == kKeyDefRead) ShowMessage(ed, LineString(msg::KeyDefOk), 1);
      if (ReadKeyDefLines(ed, name)) return;
    }
    // Not there: the file of that name beside the program, once.
    const std::string found = FindDataFile(ed, kKeyDefFileName);
    // Checking found == name stops the loop when the file beside the program is the one that just
    // failed.
    if (found.empty() || found == name) return;
    name = found;
  }
}

void SaveMacrosQuestion(Editor& ed) {
  if (!ed.Macros.MacrosChanged) return;
  // Choice 1 is preselected, and only that answer writes the file.
  ed.Choice.ChoiceSelection = 1;
  ChoiceBar(ed, LineString(msg::SaveMacrosQuestion), LineString(), kQuestionColours);
  if (ed.Choice.ChoiceResult == 1) KeyDefFile(ed, kKeyDefWrite);
}

Continuation MacroForPressedKey(Editor& ed) {
  ShowMessage(ed, LineString(msg::PressMacroKey), 22);
  FetchKey(ed, From::KeyboardOnly);
  DrawMessageRow(ed);
  // The key fetched replaces CurrentKey, which MacroKey then reads.
  return MacroKey(ed);
}

Continuation ReadKeyDefCommand(Editor& ed) {
  KeyDefFile(ed, kKeyDefRead);
  return Continuation::KeepScreen;
}

Continuation WriteKeyDefCommand(Editor& ed) {
  KeyDefFile(ed, kKeyDefWrite);
  return Continuation::KeepScreen;
}

}  // namespace vesk
