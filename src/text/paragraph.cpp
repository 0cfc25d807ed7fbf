// Paragraph reflow, right justification, the line-length prompt and TAB
// expansion. Lines change only through the line primitives and the line
// commands (join, split, justify to a column).

#include "text/paragraph.h"

#include <algorithm>

#include "base/characters.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "text/line_editing.h"
#include "text/line_history.h"
#include "text/typing.h"
#include "ui/message_row.h"
#include "ui/prompt_input.h"

namespace vesk {

namespace {

constexpr int kMaxJustifySteps = 254;
constexpr int kTabStep = 8;
constexpr uint8_t kTab = 9;

bool IsBlankLine(const Editor& ed, int n) { return TextLength(GetLine(ed, n)) == 0; }

// First non-blank character at the paragraph indent, or a TAB at the left margin.
bool BeginsParagraph(const Editor& ed, int n) {
  const LineString s = GetLine(ed, n);
  return FirstNonBlank(s) == ed.Text.TabStops[2] || s.CharAt(ed.Text.LeftMargin()) == kTab;
}

// Runs of two or more blanks become one blank.
LineString SqueezeBlanks(const LineString& s) {
  LineString out;
  const int end = s.LastNonBlank();
  for (int i = 1; i <= end; ++i) {
    if (s[i] == ' ' && i > 1 && s[i - 1] == ' ') continue;
    out.Append(s[i]);
  }
  return out;
}

// The first line of the paragraph at or after the cursor.
int FindParagraphStart(const Editor& ed) {
  int n = ed.Cursor.CurrentLine;
  const int count = ed.Text.Lines.Count();
  while (IsBlankLine(ed, n) && n < count) ++n;
  while (n > 1 && !IsBlankLine(ed, n) && !BeginsParagraph(ed, n)) --n;
  if (IsBlankLine(ed, n) && n < count) ++n;
  return n;
}

// Every line of the paragraph with single blanks, the first at the paragraph
// indent and the others at the left margin.
void NormaliseLines(Editor& ed, int first) {
  CursorState& c = ed.Cursor;
  int column = ed.Text.TabStops[2];
  for (int n = first; n <= ed.Text.Lines.Count(); ++n) {
    if (n > first && (IsBlankLine(ed, n) || BeginsParagraph(ed, n))) break;
    SaveLineForRestore(ed, n);
    ReplaceLine(ed, SqueezeBlanks(GetLine(ed, n)), n);
    c.CurrentLine = n;
    JustifyToCursor(ed, column);
    column = ed.Text.LeftMargin();
  }
  ed.History.LineSaved = true;
  c.CurrentLine = first;
}

// Joins as many words of the next line as fit. The cursor goes right after
// the text with room for a blank; without that room nothing is joined, since
// the join keeps only what stands before the cursor and would drop the line's
// last character. A line ending in a colour code is not joined either: the
// words would go after the code, or the code would be dropped.
void JoinNextWords(Editor& ed, int s, int oldColumn) {
  CursorState& c = ed.Cursor;
  const int L = ed.Text.LeftMargin();
  const int R = ed.Text.RightMargin;
  if (L == 1 && s + 2 <= R) {
    c.CursorColumn = s + 2;
  } else if (L > 1 && s < R) {
    c.CursorColumn = s + 1;
  } else {
    c.CursorColumn = s;
  }
  if (c.CursorColumn == oldColumn || c.CursorColumn <= s) return;
  if (GetLine(ed, c.CurrentLine).LastNonBlank() > s) return;
  JoinLine(ed);
}

// The rest of a line longer than the margin goes to a new line, from the
// first word that does not fit.
void SplitOverlong(Editor& ed) {
  CursorState& c = ed.Cursor;
  const int R = ed.Text.RightMargin;
  const LineString line = CurrentLineText(ed);
  if (TextLength(line) <= R) return;
  c.CursorColumn = R;
  if (line.CharAt(R + 1) != ' ') c.CursorColumn = PreviousWordStart(line, R);
  c.CursorColumn = WordEndRight(line, c.CursorColumn, 0);
  // A split before the line's first word would only move the whole line down,
  // and the next round would do the same again, without end.
  if (c.CursorColumn <= R + 2 && c.CursorColumn > FirstNonBlank(line)) SplitLine(ed);
}

void JustifyCurrentLine(Editor& ed) {
  LineString w = CurrentLineText(ed);
  if (RightJustifyLine(w, ed.Text.RightMargin, ed.Format.JustifySteps))
    ReplaceLine(ed, w, ed.Cursor.CurrentLine);
}

bool ParseNumber(const LineString& s, int& n) {
  const std::string all = s.Str();
  std::string_view v = all;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.empty() || v.size() > 6) return false;
  n = 0;
  for (char ch : v) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
  }
  return true;
}

Continuation FormatWith(Editor& ed, FormatState::Justify mode) {
  ed.Format.JustifyMode = mode;
  FormatParagraph(ed);
  if (ed.Cursor.CurrentLine < ed.Cursor.TopLine) ed.Cursor.TopLine = ed.Cursor.CurrentLine;
  return Continuation::Redraw;
}

}  // namespace

bool RightJustifyLine(LineString& w, int r, int& steps) {
  r = std::max(r, 1);
  w.PadTo(r);
  steps = 0;
  while (w[r] == ' ') {
    int c = FirstNonBlank(w);
    if (c == 0) return false;
    // A line of one word has no gap to widen, and text that starts past the
    // margin has none before it: either way the pass would never end.
    if (c >= TextLength(w) || c >= r) return false;
    while (w[r] == ' ' && c < TextLength(w) && c < r) {
      c = WordEndRight(w, c, 0);
      if (++steps > std::max(kMaxJustifySteps, r)) return false;
      if (c < r && !IsDelimiter(w[c - 1])) {
        // The blank comes from the end of w; text there is never pushed off.
        if (w[w.Length()] != ' ') return false;
        w.SetLength(w.Length() - 1);
        w.Insert(c, LineString(" "));
        ++c;
      }
    }
  }
  return true;
}

void FormatParagraph(Editor& ed) {
  TextState& t = ed.Text;
  CursorState& c = ed.Cursor;
  const int L = t.LeftMargin();
  const int R = t.RightMargin;
  const bool insertMode = ed.Typing.InsertMode;
  ed.Typing.InsertMode = true;

  const int first = FindParagraphStart(ed);
  c.CurrentLine = first;
  c.CursorColumn = t.TabStops[2];
  NormaliseLines(ed, first);

  while (c.CurrentLine < t.Lines.Count()) {
    const int next = c.CurrentLine + 1;
    if (c.CursorColumn <= R && (IsBlankLine(ed, next) || BeginsParagraph(ed, next))) break;
    const int s = TextLength(CurrentLineText(ed));
    JoinNextWords(ed, s, c.CursorColumn);
    SplitOverlong(ed);
    const int now = TextLength(CurrentLineText(ed));
    if (now != s && now <= R) continue;  // more may fit now
    if (c.CurrentLine >= t.Lines.Count()) break;
    if (ed.Format.JustifyMode == FormatState::Justify::Right) JustifyCurrentLine(ed);
    ++c.CurrentLine;
    c.CursorColumn = L;
    JustifyToCursor(ed, L);
  }

  if (c.CurrentLine < t.Lines.Count()) ++c.CurrentLine;
  c.CursorColumn = L;
  ed.History.LineSaved = false;
  ed.Typing.InsertMode = insertMode;
}

Continuation FormatNoJustify(Editor& ed) { return FormatWith(ed, FormatState::Justify::None); }
Continuation FormatRightJustify(Editor& ed) { return FormatWith(ed, FormatState::Justify::Right); }

bool SetFormatLength(Editor& ed) {
  for (;;) {
    ShowMessage(ed, LineString(msg::LineLengthQuestion), 22);
    LineString answer;
    PromptInput(ed, answer, kPromptPlain);
    if (ed.Text.ErrorFlag != 0) return false;
    if (answer.LastNonBlank() == 0) return false;
    int n = 0;
    if (ParseNumber(answer, n) && n > 1 && n <= ed.Text.MinLineAllocation) {
      ed.Text.RightMargin = n;
      return true;
    }
  }
}

void ExpandTabs(Editor& ed) {
  TextState& t = ed.Text;
  t.Modified = true;
  for (int n = 1; n <= t.Lines.Count(); ++n) {
    LineString w = GetLine(ed, n);
    bool changed = false;
    for (int j = 1; j < w.Length(); ++j) {
      if (w[j] != kTab) continue;
      w[j] = ' ';
      while (j % kTabStep != 0) {
        ++j;
        w.Insert(j, LineString(" "));
      }
      changed = true;
    }
    if (changed) ReplaceLine(ed, w, n);
  }
}

Continuation ExpandTabsCommand(Editor& ed) {
  ExpandTabs(ed);
  return Continuation::Redraw;
}

std::span<const DispatchRow> ParagraphDispatchRows() {
  static const DispatchRow rows[] = {
      {"Ctrl+Shift+F", "Format the paragraph, right-justified", FormatRightJustify},
  };
  return rows;
}

}  // namespace vesk
