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

template <void (*Op)(Editor&), C Next = C::AfterCommand>
C Run(Editor& ed) {
  Op(ed);
  return Next;
}

C ExtendBoxAtCursor(Editor& ed) {
  ExtendBox(ed, ed.Cursor.CursorColumn);
  return C::AfterCommand;
}

C WordAsBoxCommand(Editor& ed) {
  WordAsBox(ed, static_cast<int>(ed.Keys.CurrentKey & 0xFFFF));
  return C::AfterCommand;
}

template <bool KeepMark>
C CopyCommand(Editor& ed) {
  CopyBlockCommand(ed, KeepMark);
  return C::AfterCommand;
}

template <Conversion K>
C Convert(Editor& ed) {
  ConvertBlock(ed, K);
  return C::AfterCommand;
}

const DispatchRow kRows[] = {
    // Marking.
    {"Alt+L", "Mark lines: the line block grows to the current line", 0x03082600, 0x09081200,
     Run<ExtendLineBlock, C::RestoreMessageRow>},
    {"Alt+B", "Mark a box: the box grows to the cursor", 0x03083000, 0x09081900, ExtendBoxAtCursor},
    {"Shift+End", "Mark a box from the cursor to the end of the line", 0x000802FF, 0x0C0325CB,
     Run<BoxToLineEnd>},
    {"Alt+E", "Mark a box from the cursor to the end of the line", 0x03081200, 0x09082C00,
     Run<BoxToLineEnd>},
    {"Alt+N", "Mark the line's text as a box", 0x03083100, 0x09082400, Run<LineAsBox>},
    {"Alt+Z", "Mark the word as a box, one column short", 0x03082C00, 0x09081400, WordAsBoxCommand},
    {"Alt+X", "Mark the word as a box", 0x03082D00, 0x09082100, WordAsBoxCommand},
    {"Alt+V", "Mark the word as a box", 0x03082F00, 0x09082200, WordAsBoxCommand},

    // Operations.
    {"Alt+K", "Copy the block to the cursor and keep the mark", 0x03082500, 0x09081600,
     CopyCommand<true>},
    {"Alt+C", "Copy the block to the cursor", 0x03082E00, 0x09082F00, CopyCommand<false>},
    {"Alt+M", "Move the block to the cursor", 0x03083200, 0x09082500,
     Run<MoveBlock, C::RestoreMessageRow>},
    {"Alt+G", "Delete the block", 0x03082200, 0x09083000, Run<DeleteBlock, C::RestoreMessageRow>},
    {"Alt+Ins", "Indent the line block by one blank", 0x0308A200, 0x0808A200,
     Run<IndentBlock, C::Redraw>},
    {"Alt+Del", "Unindent the line block by one character", 0x0308A300, 0x0808A300,
     Run<UnindentBlock, C::Redraw>},
    {"Alt+/", "Go to the block", 0x000835FF, 0x09083500, Run<WhereBlock>},

    // The clipboard file.
    {"Ctrl+X", "Cut the block to the clipboard file", 0x00002D18, 0x00042D18, Run<CutToClipboard>},
    {"Ctrl+C", "Copy the block to the clipboard file", 0x00002E03, 0x00042E03,
     Run<CopyToClipboard>},
    {"Shift+Ins", "Copy the block to the clipboard file", 0x000803FF, 0x0D041BBD,
     Run<CopyToClipboard>},
    {"Ctrl+V", "Paste the clipboard file at the cursor", 0x00002F16, 0x00042F16,
     Run<PasteClipboard>},

    // Transforms.
    {"Shift+F3", "Latin to Cyrillic layout in the block or word", 0x0008E3FF, 0x0203FF03,
     Convert<Conversion::LatinToCyrillic>},
    {"Shift+F4", "Cyrillic to Latin layout in the block or word", 0x0008E4FF, 0x0203FF04,
     Convert<Conversion::CyrillicToLatin>},
    {"Shift+F5", "Upcase the block or word", 0x0008E5FF, 0x0203FF05, Convert<Conversion::Upcase>},
    {"Shift+F6", "Downcase the block or word", 0x0008E6FF, 0x0203FF06,
     Convert<Conversion::Downcase>},
    {"Alt+F", "Fill the box with a character", 0x03082100, 0x09081E00, Run<FillBox>},
    {"Ctrl+F5", "Capital letter at the cursor", 0x0008F5FF, 0x0D041FB3, Run<CursorCapital>},
    {"Ctrl+F6", "Small letter at the cursor", 0x0008F6FF, 0x0D0414B4, Run<CursorSmall>},
    {"Alt+F5", "Capital first letter of the word", 0x000F8938, 0x0208FF05, Run<WordStartCapital>},
    {"Alt+F6", "Small first letter of the word", 0x000F8A39, 0x0208FF06, Run<WordStartSmall>},
    // The folded forms build B's reader makes of Esc, then F5 or F6.
    {"Word start capital, folded", "Capital first letter of the word", kNoEvent, 0x100710F1,
     Run<WordStartCapital>},
    {"Word start small, folded", "Small first letter of the word", kNoEvent, 0x100713F2,
     Run<WordStartSmall>},
};

}  // namespace

std::span<const DispatchRow> BlockDispatchRows() { return kRows; }

}  // namespace vesk
