// The restore ring and the last-state pair. Slots are never moved: the ring
// index walks forward on each save and backward on each re-insertion.

#include "text/line_history.h"

#include <algorithm>

#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/line_edits.h"
#include "ui/stored_text.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

constexpr int kSlots = 16;
constexpr int kNothingSaved = 255;
constexpr int kListedCharacters = 75;

// Inserts text above the current line. The cursor's line number is passed by
// copy: a failed insertion must not move the cursor up (or onto line 0).
bool InsertAboveCurrent(Editor& ed, const LineString& text) {
  int n = ed.Cursor.CurrentLine;
  AddLine(ed, text.Length(), n);
  ed.History.LineSaved = false;
  if (ed.Text.ErrorFlag > 0) return false;
  ReplaceLine(ed, text, ed.Cursor.CurrentLine);
  return true;
}

}  // namespace

Continuation RestoreLikeBeforeEntering(Editor& ed) {
  const HistoryState& h = ed.History;
  if (h.LineSaved && h.RestoreIndex >= 0 && h.RestoreIndex < kSlots) {
    ReplaceLine(ed, h.RestoreRing[static_cast<size_t>(h.RestoreIndex)], ed.Cursor.CurrentLine);
    RedrawCurrentLine(ed);
  }
  return Continuation::Reposition;
}

Continuation RestoreNextChangedLine(Editor& ed) {
  HistoryState& h = ed.History;
  h.RestoreIndex %= kSlots;
  if (InsertAboveCurrent(ed, h.RestoreRing[static_cast<size_t>(h.RestoreIndex)])) {
    // From slot 0 the next use takes slot 15 (255 mod 16).
    h.RestoreIndex = h.RestoreIndex > 0 ? h.RestoreIndex - 1 : kNothingSaved;
  }
  return Continuation::AfterCommand;
}

Continuation CancelLastChange(Editor& ed) {
  const HistoryState& h = ed.History;
  if (!h.LineSaved) return Continuation::AfterCommand;
  const auto j = static_cast<size_t>(1 - h.LastStateIndex);
  ReplaceLine(ed, h.LastStateLines[j], ed.Cursor.CurrentLine);
  ed.Cursor.CursorColumn = std::max(h.LastStateColumns[j], 1);
  return Continuation::AfterCommand;
}

std::array<RestoreListEntry, 16> RestoreListEntries(const Editor& ed) {
  const HistoryState& h = ed.History;
  const int newest = h.RestoreIndex < kSlots ? h.RestoreIndex : kSlots - 1;
  std::array<RestoreListEntry, 16> list;
  for (int i = 0; i < kSlots; ++i) {
    const int slot = (newest - i + kSlots) % kSlots;
    const LineString& s = h.RestoreRing[static_cast<size_t>(slot)];
    std::string text = slot < 10 ? " " : "";
    text += std::to_string(slot);
    text += ": ";
    LineString shown(text);
    LineString first = s;
    ShortenWhole(first, kListedCharacters);
    shown.Append(first);
    text += s.Str().substr(0, kListedCharacters);
    list[static_cast<size_t>(i)] = {slot, std::move(text), std::move(shown)};
  }
  return list;
}

void InsertRestoreSlot(Editor& ed, int k) {
  if (k < 0 || k >= kSlots) return;
  InsertAboveCurrent(ed, ed.History.RestoreRing[static_cast<size_t>(k)]);
}

}  // namespace vesk
