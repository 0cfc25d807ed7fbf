#include "ui/choice_bar.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/key_event.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "platform/console.h"
#include "ui/cells.h"
#include "ui/key_input.h"
#include "ui/message_row.h"
#include "ui/status_line.h"
#include "ui/text_window.h"

namespace vesk {

namespace {

constexpr int kNullAnswer = 80;
constexpr int kNoAnswer = 255;

// The keys that take the highlighted item, and those that give the null
// answer (build A only).
const NamedKeys& EnterKeys() {
  static const NamedKeys keys({"Enter", "Enter~2"}, {"Enter", "Enter~2", "Alt+A", "Enter~3"});
  return keys;
}
const NamedKeys& NullKeys() {
  static const NamedKeys keys({"Ctrl+Space", "Ctrl+Space~2"}, {});
  return keys;
}

int RowWidth(const Editor& ed) {
  return std::clamp(std::min(ed.Screen.ScreenWidth, ed.Con.Width()), 0, kMaxScreenWidth);
}

// Applies one key to the bar; true for the null answer, which ends the bar
// whatever the number of items.
bool Decode(Editor& ed) {
  ChoiceState& sc = ed.Choice;
  uint32_t key = ed.Keys.CurrentKey;
  if (key == key::Esc) {
    sc.ChoiceResult = 0;
  } else if (EnterKeys().Has(ed.Variant, key)) {
    sc.ChoiceResult = sc.ChoiceSelection;
  } else if (key >= key::F1 && key <= key::F12) {
    sc.ChoiceResult = static_cast<int>(key - key::F1) + 1;
  } else if (key == key::Home) {
    sc.ChoiceSelection = 1;
  } else if (key == key::End) {
    sc.ChoiceSelection = sc.ChoiceCount;
  } else if (key == key::Left) {
    sc.ChoiceSelection = sc.ChoiceSelection == 1 ? sc.ChoiceCount : sc.ChoiceSelection - 1;
  } else if (key == key::Right) {
    sc.ChoiceSelection = sc.ChoiceSelection == sc.ChoiceCount ? 1 : sc.ChoiceSelection + 1;
  } else if (NullKeys().Has(ed.Variant, key)) {
    sc.ChoiceResult = kNullAnswer;
    return true;
  } else {
    sc.ChoiceResult = static_cast<int>(key & 0xFF) - '0';
  }
  return false;
}

// The item under a left-button press on row 1 (items lie from their "|" up to the next
// one); 0 for any other mouse event.
int ClickedItem(const MouseReport& m, const std::array<int, 257>& bar, int bars, int width) {
  if (m.Action != MouseAction::Press || m.Button != MouseButton::Left || m.Row != 1 ||
      m.Column > width)
    return 0;
  for (int k = 1; k < bars; ++k)
    if (m.Column >= bar[static_cast<size_t>(k)] && m.Column < bar[static_cast<size_t>(k + 1)])
      return k;
  return 0;
}

}  // namespace

void DrawBarRow(Editor& ed, const LineString& text, int row, uint8_t attribute) {
  int width = RowWidth(ed);
  LineString s = text;
  s.PadTo(width);
  DrawEntry0(ed, s, row);
  if (row < 1 || row > ed.Con.Height()) return;
  Cell* cells = &ed.Con.At(row, 1);
  for (int x = 0; x < width; ++x)
    if (CellChar(cells[x]) >= 32) cells[x] = WithAttr(cells[x], attribute);
}

void ChoiceBar(Editor& ed, const LineString& items, const LineString& shortcuts, uint8_t titleAttr,
               uint8_t shortcutAttr, uint8_t selectedAttr, uint8_t itemAttr) {
  ChoiceState& sc = ed.Choice;
  if (!shortcuts.Empty()) DrawBarRow(ed, shortcuts, 2, shortcutAttr);

  std::array<int, 257> bar{};  // bar[k]: position of the k-th "|"
  int bars = 0;
  for (int i = 1; i <= items.Length(); ++i)
    if (items[i] == '|') bar[static_cast<size_t>(++bars)] = i;
  sc.ChoiceCount = std::max(bars - 1, 0);
  // A selection left outside this bar (another bar's, or none yet) starts
  // at the first item, so that the highlight and Enter name a real item.
  if (sc.ChoiceCount > 0 && (sc.ChoiceSelection < 1 || sc.ChoiceSelection > sc.ChoiceCount))
    sc.ChoiceSelection = 1;

  int width = RowWidth(ed);
  uint8_t selected = static_cast<uint8_t>(selectedAttr + 128);
  for (;;) {
    DrawBarRow(ed, items, 1, itemAttr);
    Cell* row = &ed.Con.At(1, 1);
    auto setAttr = [&](int x, uint8_t a) { row[x - 1] = WithAttr(row[x - 1], a); };
    int titleEnd = bars > 0 ? bar[1] - 1 : items.Length();
    for (int x = 1; x <= std::min(titleEnd, width); ++x) setAttr(x, titleAttr);
    if (sc.ChoiceCount > 0) {
      size_t k = static_cast<size_t>(sc.ChoiceSelection);
      for (int x = bar[k]; x <= std::min(bar[k + 1], width); ++x)
        if (CellAttr(row[x - 1]) == itemAttr) setAttr(x, selected);
    }
    FlushScreen(ed, false);
    sc.ChoiceResult = kNoAnswer;
    const bool mouseBefore = ed.Con.DeliverMouse(true);
    FetchKey(ed, From::KeyboardOnly);
    ed.Con.DeliverMouse(mouseBefore);
    if (const std::optional<MouseReport> m = MouseFromEvent(ed.Keys.CurrentKey)) {
      // A click on an item chooses it as Enter on it would; the rest of the mouse is ignored.
      const int k = ClickedItem(*m, bar, bars, width);
      if (k == 0) continue;
      sc.ChoiceSelection = k;
      sc.ChoiceResult = k;
      ed.Keys.CurrentKey = key::Enter;
      break;
    }
    if (Decode(ed)) break;
    if (sc.ChoiceResult >= 0 && sc.ChoiceResult <= sc.ChoiceCount) break;
  }
  DrawStatusLine(ed);
  DrawMessageRow(ed);
}

bool AnsweredWithEnter(const Editor& ed) { return EnterKeys().Has(ed.Variant, ed.Keys.CurrentKey); }

}  // namespace vesk
