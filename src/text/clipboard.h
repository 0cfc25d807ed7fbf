#pragma once
// The clipboard file, through which blocks pass between editors of the same
// user: a kind line ("L" line block, "B" box), then the block's lines (each
// without trailing blanks and ended by a line feed) or the box's rows (each
// exactly the box's width, separated by line feeds, the last without one).

#include <string>

#include "base/line_string.h"

namespace vesk {

struct Editor;

// The clipboard file's content for the marked block; empty without a block.
std::string ClipboardContent(const Editor& ed);

// Ctrl+C, Shift+Ins: the block into the clipboard file, then unmarked.
void CopyToClipboard(Editor& ed);
// Ctrl+X: the same, then the block is deleted.
void CutToClipboard(Editor& ed);
// Ctrl+V: the clipboard's lines or box rows typed in at the cursor,
// replacing a marked block of the same kind.
void PasteClipboard(Editor& ed);

// The first row of the block in the clipboard file (its second line, cut at
// 255 bytes; empty when the block has no row). False when the file is
// missing, unreadable or holds no block.
bool ReadClipboardFirstRow(Editor& ed, LineString& row);
// Replaces the clipboard file with a one-row box holding row (a copied
// prompt answer); false, without a message, when it cannot be written.
bool WriteClipboardRow(Editor& ed, const LineString& row);

}  // namespace vesk
