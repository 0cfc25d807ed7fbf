#pragma once
// The clipboard commands: blocks into the clipboard file and back
// (core/clipboard_file has its format).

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

}  // namespace vesk
