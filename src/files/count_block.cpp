// Count block.

#include "files/count_block.h"

#include <cstdlib>
#include <string_view>

#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "ui/message_row.h"

namespace vesk {

namespace {

// Fraction digits kept from a box number; a shorter fraction is scaled up to this many, so ".25"
// becomes 25000 units.
constexpr int kFractionDigits = 5;
// Integer digits beyond this could not be added up without overflow.
constexpr int64_t kIntegerLimit = (INT64_MAX / kCountUnits - 9) / 10;

// Position of the first c in t, counted from 1 as LineString indexes; 0 when t lacks it.
int Position(const LineString& t, uint8_t c) {
  for (int i = 1; i <= t.Length(); ++i)
    if (t[i] == c) return i;
  return 0;
}

// Commas group thousands when a dot follows them; dots do when a comma follows.
LineString WithoutGrouping(const LineString& t) {
  const int comma = Position(t, ',');
  const int dot = Position(t, '.');
  uint8_t grouping = 0;
  // Only the first comma and the first dot are compared: "1,234,567.8" has comma 2 and dot 10, so
  // every comma goes, giving "1234567.8"; "1.234,5" loses its dot.
  if (comma > 0 && dot > comma) grouping = ',';
  if (comma > 0 && dot > 0 && dot < comma) grouping = '.';
  // With only one kind of separator, or none, it stays to be read as the decimal separator.
  if (grouping == 0) return t;
  LineString out;
  for (int i = 1; i <= t.Length(); ++i)
    if (t[i] != grouping) out.Append(t[i]);
  return out;
}

}  // namespace

std::optional<int64_t> ReadBoxNumber(const LineString& raw) {
  const LineString t = WithoutGrouping(raw);
  int sign = 1;
  int64_t integer = 0;
  int64_t fraction = 0;
  int fractionDigits = 0;
  bool inFraction = false;
  // Blanks are skipped anywhere, and a '-' anywhere makes the whole number negative.
  for (int k = 1; k <= t.Length(); ++k) {
    const TextCell c = t[k];
    if (c == ' ') continue;
    if (c == '-') {
      sign = -1;
    } else if (c == ',' || c == '.') {
      // After grouping is removed, a second comma or dot means the row is not a number.
      if (inFraction) return std::nullopt;
      inFraction = true;
    } else if (c >= '0' && c <= '9') {
      if (!inFraction) {
        // Checked before the digit is added: integer times ten plus nine then stays at or below
        // INT64_MAX / kCountUnits, so the multiply at the end cannot overflow.
        if (integer > kIntegerLimit) return std::nullopt;
        integer = integer * 10 + (c - '0');
      } else if (fractionDigits < kFractionDigits) {
        fraction = fraction * 10 + (c - '0');
        ++fractionDigits;
      }
    } else if (integer != 0 || fraction != 0) {
      break;
    }
  }
  // "12.5" reads integer 12, fraction 5 with one digit, scaled to 50000, giving 12 * 100000 +
  // 50000 = 1250000.
  for (int d = fractionDigits; d < kFractionDigits; ++d) fraction *= 10;
  return sign * (integer * kCountUnits + fraction);
}

std::string FormatTotal(int64_t units) {
  std::string s;
  if (units < 0) s += '-';
  // Negated as unsigned, so INT64_MIN has a magnitude too.
  const uint64_t v = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  s += std::to_string(v / kCountUnits);
  // Adding kCountUnits and dropping the leading 1 pads to five digits: 50 gives "100050", then
  // "00050", then trimmed "0005".
  std::string fraction = std::to_string(v % kCountUnits + kCountUnits).substr(1);
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return s + "." + fraction;
}

Continuation CountBlock(Editor& ed) {
  const BlockState& b = ed.Blocks;
  // A box with no first line means no box block is marked.
  if (b.BoxFirstLine == 0) {
    ShowMessage(ed, LineString(msg::NoBlock), 1);
    return Continuation::AfterCommand;
  }
  const int width = b.BoxLastColumn - b.BoxFirstColumn + 1;
  int64_t total = 0;
  // Rows past the end of the text are not read.
  for (int n = b.BoxFirstLine; n <= b.BoxLastLine && n <= ed.Text.Lines.Count(); ++n) {
    const LineString line = GetLine(ed, n);
    LineString t;
    for (int k = 0; k < width; ++k) {
      // A wide character the box's edge cuts is a blank, as in a box's copy.
      TextCell c = line.CharAt(b.BoxFirstColumn + k);
      // The first cell being a wide character's tail, or a wide character running past the box's
      // right edge, is read as a blank.
      if ((k == 0 && IsTailCell(c)) || (!IsTailCell(c) && k + CellColumns(c) > width)) c = ' ';
      t.Append(c);
    }
    const std::optional<int64_t> number = ReadBoxNumber(t);
    // Overflow is checked before adding, by the number's sign, so total never leaves int64 range.
    if (!number || (*number > 0 && total > INT64_MAX - *number) ||
        (*number < 0 && total < INT64_MIN - *number)) {
      LineString m(msg::IncorrectData);
      m.Append(t);
      // The offending row is shown followed by character 7, the ASCII bell.
      m.Append(static_cast<uint8_t>(7));
      ShowMessage(ed, m, 1);
      return Continuation::AfterCommand;
    }
    total += *number;
  }
  LineString m(msg::BlockTotal);
  m.Append(FormatTotal(total));
  ShowMessage(ed, m, 22);
  return Continuation::AfterCommand;
}

std::span<const DispatchRow> CountBlockDispatchRows() {
  // Static, so the span returned stays valid for the program's life.
  static const DispatchRow rows[] = {
      {"Alt+Q", "Add up the numbers in the box", CountBlock},
  };
  return rows;
}

}  // namespace vesk
