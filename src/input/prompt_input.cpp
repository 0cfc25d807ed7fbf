/*
 * Reads a one-line answer on screen row 2, starting at column 28, redrawing it after every key and
 * leaving on Enter or Esc, which set ed.Text.ErrorFlag to 0 or 1. The search and replacement modes
 * first show their label in the message row. Editing keys move the cursor or delete inside the
 * answer. Printable keys are inserted at the cursor. The message row is redrawn on the way out.
 */
#include "input/prompt_input.h"

#include <algorithm>

#include "core/editor.h"
#include "input/key_event.h"
#include "input/key_reader.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/message_row.h"
#include "text/characters.h"

namespace vesk {

namespace {

constexpr int kRow = 2;
constexpr int kFirstColumn = 28;
constexpr uint8_t kAnswerAttr = 0x5A;

}  // namespace

// A first form of the prompt: edits the answer with the plain keys.
void PromptInput(Editor& ed, LineString& answer, int mode) {
  const int width = std::min(ed.Screen.ScreenWidth, ed.Con.Width());
  if (mode == kPromptSearch) ShowMessage(ed, LineString("      Enter search string: "), 22);
  if (mode == kPromptReplacement) ShowMessage(ed, LineString(" Enter replacement string: "), 22);
  int column = kFirstColumn;
  bool started = false;
  // The column of the answer's last character: an empty answer gives 27, so End puts the cursor on
  // column 28.
  auto answerEnd = [&] { return kFirstColumn - 1 + answer.Length(); };
  for (;;) {
    for (int c = kFirstColumn; c < width; ++c) PutCell(ed, c, kRow, ' ', 0x07);
    for (int i = 1; i <= answer.Length() && kFirstColumn + i - 1 <= width; ++i)
      PutCell(ed, kFirstColumn + i - 1, kRow, answer[i], kAnswerAttr);
    FlushScreen(ed, false);
    // A cursor past the screen's right edge is kept on its last column.
    PlaceCursor(ed, std::min(column, width), kRow);
    ReadKey(ed);
    const uint32_t key = ed.Keys.CurrentKey;
    uint8_t ch = static_cast<uint8_t>(key);
    const uint8_t shift = static_cast<uint8_t>(key >> 16);
    const uint8_t kind = static_cast<uint8_t>(key >> 24);
    if (key == key::Esc) {
      ed.Text.ErrorFlag = 1;
      break;
    }
    if (ch == 0x0D) {
      ed.Text.ErrorFlag = 0;
      break;
    }
    // The 1-based index in the answer under the cursor: column 28 gives 1.
    const int at = column - kFirstColumn + 1;
    switch (key) {
      case key::BackSpace:
        if (column > kFirstColumn) {
          --column;
          answer.Erase(at - 1, 1);
        }
        started = true;
        continue;
      case key::Del:
        answer.Erase(at, 1);
        started = true;
        continue;
      case key::Home:
        column = kFirstColumn;
        started = true;
        continue;
      case key::End:
        column = answerEnd() + 1;
        continue;
      case key::Left:
        if (column > kFirstColumn) --column;
        started = true;
        continue;
      case key::Right:
        if (column <= answerEnd()) ++column;
        started = true;
        continue;
      default:
        break;
    }
    // Events with a nonzero kind byte, with shift bits 0x0C set, or with a control byte are
    // dropped.
    if (kind != 0 || (shift & 0x0C) != 0 || ch < 0x20 || ch == 0x7F) continue;
    if (ed.Text.RussianLayout) ch = LatinToCyrillic(ch);
    // When no editing key came first and the cursor is at the start, the first typed character
    // replaces the previous answer.
    if (!started && column == kFirstColumn) answer.SetLength(0);
    started = true;
    // With a width of 80, this stops insertion at 52 characters, since 28 + 52 reaches the width.
    if (answerEnd() + 1 >= width) continue;
    LineString one;
    one.Append(ch);
    answer.Insert(at, one);
    ++column;
  }
  DrawMessageRow(ed);
}

}  // namespace vesk
