// Key rows of the block commands. Commands end with AfterCommand, which
// draws the whole window again, unless their row says otherwise.

#include "text/blocks_commands.h"

#include <cstdint>

#include "base/key_names.h"
#include "core/editor.h"
#include "text/block_transforms.h"
#include "text/blocks.h"
#include "text/box_extend.h"
#include "text/clipboard.h"

namespace vesk {

namespace {

using C = Continuation;

// Run adapts a void operation to a dispatch handler. It calls Op and returns the continuation
// fixed as a template argument: AfterCommand unless the row names RestoreMessageRow (Alt+L, Alt+M,
// Alt+G) or Redraw (Alt+Ins, Alt+Del).
template <void (*Op)(Editor&), C Next = C::AfterCommand>
C Run(Editor& ed) {
  Op(ed);
  return Next;
}

// Alt+B grows the box to the cursor's column on the current line. With a line block marked,
// ExtendBox grows the line block instead.
C ExtendBoxAtCursor(Editor& ed) {
  ExtendBox(ed, ed.Cursor.CursorColumn);
  return C::AfterCommand;
}

// Only the low 16 bits of the current key reach WordAsBox, which tells Alt+Z from Alt+X and Alt+V
// by them. The bits above, where ShiftHeld reads the Shift state, are dropped.
C WordAsBoxCommand(Editor& ed) {
  WordAsBox(ed, static_cast<int>(ed.Keys.CurrentKey & 0xFFFF));
  return C::AfterCommand;
}

// There is one instantiation per mark choice: CopyCommand<true> serves Alt+K, which keeps the
// mark, and CopyCommand<false> serves Alt+C.
template <bool KeepMark>
C CopyCommand(Editor& ed) {
  CopyBlockCommand(ed, KeepMark);
  return C::AfterCommand;
}

// Each transform row fixes its Conversion as a template argument, so ConvertBlock gets it without
// a separate function per row.
template <Conversion K>
C Convert(Editor& ed) {
  ConvertBlock(ed, K);
  return C::AfterCommand;
}

// A row holds a key name, its help text and its handler, with a fourth name on kNoKey rows that
// have no key of their own. Several keys share one handler: Shift+End and Alt+E, the three word
// keys, and Ctrl+C with Shift+Ins.
const DispatchRow kRows[] = {
    // Marking.
    {"Alt+L", "Mark lines: the line block grows to the current line",
     Run<ExtendLineBlock, C::RestoreMessageRow>},
    {"Alt+B", "Mark a box: the box grows to the cursor", ExtendBoxAtCursor},
    {"Shift+End", "Mark a box from the cursor to the end of the line", Run<BoxToLineEnd>},
    {"Alt+E", "Mark a box from the cursor to the end of the line", Run<BoxToLineEnd>},
    {"Alt+N", "Mark the line's text as a box", Run<LineAsBox>},
    {"Alt+Z", "Mark the word as a box, one column short", WordAsBoxCommand},
    {"Alt+X", "Mark the word as a box", WordAsBoxCommand},
    {"Alt+V", "Mark the word as a box", WordAsBoxCommand},

    // Operations.
    {"Alt+K", "Copy the block to the cursor and keep the mark", CopyCommand<true>},
    {"Alt+C", "Copy the block to the cursor", CopyCommand<false>},
    {"Alt+M", "Move the block to the cursor", Run<MoveBlock, C::RestoreMessageRow>},
    {"Alt+G", "Delete the block", Run<DeleteBlock, C::RestoreMessageRow>},
    {"Alt+Ins", "Indent the line block by one blank", Run<IndentBlock, C::Redraw>},
    {"Alt+Del", "Unindent the line block by one character", Run<UnindentBlock, C::Redraw>},
    {"Alt+/", "Go to the block", Run<WhereBlock>},

    // The clipboard file.
    {"Ctrl+X", "Cut the block to the clipboard file", Run<CutToClipboard>},
    {"Ctrl+C", "Copy the block to the clipboard file", Run<CopyToClipboard>},
    {"Shift+Ins", "Copy the block to the clipboard file", Run<CopyToClipboard>},
    {"Ctrl+V", "Paste the clipboard file at the cursor", Run<PasteClipboard>},

    // Transforms.
    {"Shift+F3", "Latin to Cyrillic layout in the block or word",
     Convert<Conversion::LatinToCyrillic>},
    {"Shift+F4", "Cyrillic to Latin layout in the block or word",
     Convert<Conversion::CyrillicToLatin>},
    {"Shift+F5", "Upcase the block or word", Convert<Conversion::Upcase>},
    {"Shift+F6", "Downcase the block or word", Convert<Conversion::Downcase>},
    {"Alt+F", "Fill the box with a character", Run<FillBox>},
    {"Ctrl+F5", "Capital letter at the cursor", Run<CursorCapital>},
    {"Ctrl+F6", "Small letter at the cursor", Run<CursorSmall>},
    {"Alt+F5", "Capital first letter of the word", Run<WordStartCapital>},
    {"Alt+F6", "Small first letter of the word", Run<WordStartSmall>},
    // The folded forms build B's reader makes of Esc, then F5 or F6.
    {kNoKey, "Capital first letter of the word", Run<WordStartCapital>, "Esc-F5"},
    {kNoKey, "Small first letter of the word", Run<WordStartSmall>, "Esc-F6"},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const DispatchRow> BlockDispatchRows() { return kRows; }

}  // namespace vesk
