#pragma once
// The prompt answers of earlier runs and the last search mode, kept in the
// shared history file.

namespace vesk {

struct Editor;

void ReadHistory(Editor& ed);
void WriteHistory(Editor& ed);

}  // namespace vesk
