#include "input/abbreviations.h"

#include <algorithm>
#include <charconv>

#include "base/characters.h"
#include "base/key_event.h"
#include "base/key_names.h"
#include "base/messages.h"
#include "core/editor.h"
#include "core/line_table.h"
#include "core/restore_ring.h"
#include "core/word_at_cursor.h"
#include "files/data_files.h"
#include "platform/console.h"
#include "text/line_history.h"
#include "text/typing.h"
#include "ui/cells.h"
#include "ui/key_input.h"
#include "ui/message_row.h"
#include "ui/stored_text.h"

namespace vesk {

namespace {

using Way = MacroState::ExtendWay;

// The offer goes through the text upwards: as it started, or turned round.
bool GoesUp(Way way) { return way == Way::Up || way == Way::DownTurnedUp; }

constexpr uint8_t kBel = 7;
constexpr uint8_t kNoExpansionBlank = 8;  // an expansion ending in it gets no blank
constexpr uint8_t kUnfindable = 0xB2;     // hides an occurrence that does not count
constexpr uint32_t kBackslash = 0x00002B5C;

// The key that takes one more character of the offer: the key the offer
// began with, "\", or Ctrl+\ in familiar mode (where "\" types itself).
uint32_t OneMoreKey(const Editor& ed) {
  static const NamedKey ctrlBackslash("Ctrl+\\");
  return ed.Startup.Familiar ? ctrlBackslash.In(ed.Variant) : kBackslash;
}

// ExtendPosition after an offer ended: Esc ends the whole search; any other
// key ends it and is then handled as a command.
constexpr int kExtendEscape = -255;
constexpr int kExtendOtherKey = 0x7FFF;

// Sources of a candidate.
constexpr int kFromText = 0;
constexpr int kFromTextLowerCase = 1;
constexpr int kFromTemplate = 3;

constexpr int kCandidateColumn = 22;
constexpr int kCandidateWidth = 53;
constexpr int kIndexColumn = 76;

// Position of the first occurrence of w in s from position from on; 0 when none.
int Find(const LineString& s, const LineString& w, int from) {
  const size_t at = s.Cells().find(w.Cells(), static_cast<size_t>(from - 1));
  return at == std::basic_string_view<TextCell>::npos ? 0 : static_cast<int>(at) + 1;
}

bool BeginsWith(const LineString& s, const LineString& w) {
  return s.Cells().substr(0, static_cast<size_t>(w.Length())) == w.Cells();
}

LineString Slice(const LineString& s, int from, int to) {  // from..to-1
  LineString out;
  for (int i = from; i < to && i <= s.Length(); ++i) out.Append(s[i]);
  return out;
}

// Just past the character at p and its tail cells.
int CharacterEnd(const LineString& s, int p) {
  ++p;
  while (p <= s.Length() && IsTailCell(s[p])) ++p;
  return p;
}

// One search of the Extend command: the word and where the cursor stood.
struct Search {
  LineString Word;
  int Line;
  int Column;
};

void ShowCandidate(Editor& ed, int from) {
  MacroState& m = ed.Macros;
  ShowMessage(ed, LineString(msg::AppropriateLine), 22);
  const int last = std::min(TextLength(m.ExtendText), from + kCandidateWidth);
  // A wide character at the field's end is shown whole or not at all.
  LineString shown = Slice(m.ExtendText, from, last + 1);
  ShortenWhole(shown, kCandidateWidth);
  PutText(ed, kCandidateColumn, 2, shown, 0x1E);
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, m.ExtendIndex);
  (void)ec;
  std::string number(digits, end);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  const int width = std::min(ed.Screen.ScreenWidth, ed.Con.Width());
  LineString index(number);
  index.SetLength(std::min(index.Length(), width - kIndexColumn + 1));
  if (index.Length() > 0)
    PutText(ed, kIndexColumn, 2, index,
            static_cast<uint8_t>(10 + m.ExtendLowerCase + static_cast<int>(m.ExtendDirection)));
}

// Whether the occurrence of the word at s begins a word and extends it by at
// least two characters; start and end get the part that would be typed.
bool Counts(const LineString& text, const LineString& w, int s, int& start, int& end) {
  const TextCell before = s > 1 ? text[s - 1] : ' ';
  if (s != 1 && before > 0x29 && !IsDelimiter(before)) return false;
  end = text.Length();
  for (int i = s; i <= text.Length(); ++i)
    if (text[i] == ' ') {
      end = i;
      break;
    }
  if (end <= s + 2) return false;
  start = s + w.Length();
  // A word of KOI8-R's letters is offered without its last two (its ending).
  if (IsKoi8Cell(w[1]) && w[1] >= 0x80) {
    end -= 2;
    if (end == start) end = start + 1;
  }
  // A wide character is typed whole or not at all.
  while (end > start && IsTailCell(text.CharAt(end))) --end;
  return end > start;
}

// Shows the candidate in ExtendText (source as above) and acts on the user's
// key; ExtendPosition tells the search how to go on.
void OfferCandidate(Editor& ed, const Search& search, const LineString& w, int source) {
  KeyState& k = ed.Keys;
  MacroState& m = ed.Macros;
  const bool fromTemplate = source == kFromTemplate;
  if (!fromTemplate) {
    m.ExtendText = GetLine(ed, m.ExtendIndex);
    // The word being typed must not offer itself: the search sees a blank at the cursor.
    if (m.ExtendIndex == search.Line && search.Column <= m.ExtendText.Length())
      m.ExtendText[search.Column] = ' ';
  }
  // Where the search in the line goes on: past each occurrence already seen,
  // even when the word itself holds the character that hides occurrences.
  int from = 1;
  for (;;) {
    int s = 1;
    int start = w.Length() + 1;
    int end = m.ExtendText.Length() + 1;
    if (!fromTemplate) {
      const LineString& text = m.ExtendText;
      s = Find(source == kFromTextLowerCase ? LowCaseString(text) : text, w, from);
      if (s == 0) {
        ed.Macros.ExtendPosition = 0;
        return;
      }
      from = s + 1;
      if (!Counts(m.ExtendText, w, s, start, end)) {
        m.ExtendText[s] = kUnfindable;
        continue;
      }
    }
    ShowCandidate(ed, s);
    FetchKey(ed, From::KeyboardOnly);
    const uint32_t key = k.CurrentKey;
    bool nextInLine = false;
    if (key == key::Enter) {
      InsertString(ed, Slice(m.ExtendText, start, end));
      ed.Macros.ExtendPosition = end;
    } else if (key == OneMoreKey(ed)) {
      const int next = CharacterEnd(m.ExtendText, start);
      InsertString(ed, Slice(m.ExtendText, start, next));
      ed.Macros.ExtendPosition = next;
    } else if (key == key::BackSpace) {
      ed.Macros.ExtendPosition = 0;
      nextInLine = !fromTemplate;
    } else if (key == key::Down) {
      if (m.ExtendDirection == Way::Up) m.ExtendDirection = Way::UpTurnedDown;
      if (m.ExtendDirection == Way::Down) m.ExtendDirection = Way::DownTurnedUp;
      ed.Macros.ExtendPosition = 0;
    } else if (key == key::Up) {
      ed.Macros.ExtendPosition = 0;
      if (m.ExtendDirection == Way::DownTurnedUp) {
        m.ExtendDirection = Way::Down;
      } else if (m.ExtendDirection == Way::UpTurnedDown) {
        m.ExtendDirection = Way::Up;
      } else {
        nextInLine = !fromTemplate;
      }
    } else if (key == key::Esc) {
      ed.Macros.ExtendPosition = kExtendEscape;
    } else {
      ed.Macros.ExtendPosition = kExtendOtherKey;
    }
    DrawMessageRow(ed);
    if (!nextInLine) return;
    m.ExtendText[s] = kUnfindable;
  }
}

}  // namespace

void ReadShorts(Editor& ed) {
  const std::string found = FindDataFile(ed, kShortsFileName);
  if (found.empty()) return;
  MacroState& m = ed.Macros;
  m.Abbreviations.clear();
  m.Templates.clear();
  ReadDataFileLines(
      found,
      [&](const LineString& line) {
        if (static_cast<size_t>(line.Length()) >= ed.Memory.LargestFreeBlock()) return false;
        const bool abbreviation =
            line.Cells().find(TextCell{kBel}) != std::basic_string_view<TextCell>::npos;
        std::vector<LineString>& list = abbreviation ? m.Abbreviations : m.Templates;
        // A template is typed as it stands; an abbreviation keeps its BEL and
        // loses the rest of its control characters when it is expanded.
        if (list.size() < kShortsListLimit) list.push_back(abbreviation ? line : TypableText(line));
        // Nothing more can be taken once both lists are full.
        return m.Abbreviations.size() < kShortsListLimit || m.Templates.size() < kShortsListLimit;
      },
      true);
}

LineString TypableText(const LineString& s) {
  LineString out;
  for (int i = 1; i <= s.Length(); ++i)
    if (s[i] == '\t' || (s[i] >= 0x20 && s[i] != 0x7F)) out.Append(s[i]);
  return out;
}

bool ExpandAbbreviation(Editor& ed) {
  CursorState& c = ed.Cursor;
  const LineString line = CurrentLineText(ed);
  if (line.CharAt(c.CursorColumn - 1) == ' ' || ((ed.Keys.CurrentKey >> 8) & 0xFF) == 0)
    return false;
  LineString w;
  WordAtCursor(ed, w, 1);
  if (w.Empty()) return false;
  for (const LineString& e : ed.Macros.Abbreviations) {
    const int p = static_cast<int>(e.Cells().find(TextCell{kBel})) + 1;
    if (p < 2 || p - 1 != w.Length() || !BeginsWith(e, w)) continue;
    LineString x = Slice(e, p + 1, e.Length() + 1);
    c.CursorColumn -= w.Length();
    if (ed.Typing.InsertMode) {
      SaveLineForRestore(ed, c.CurrentLine);
      DeleteChars(ed, c.CurrentLine, c.CursorColumn, w.Length());
    }
    if (x.Length() > 0 && x[x.Length()] == kNoExpansionBlank) {
      x.SetLength(x.Length() - 1);
    } else {
      x.Append(' ');
    }
    InsertString(ed, TypableText(x));
    return true;
  }
  return false;
}

void ExtendWord(Editor& ed) {
  MacroState& m = ed.Macros;
  LineString typed;
  WordAtCursor(ed, typed, 1);
  Search search{LineString(), ed.Cursor.CurrentLine, ed.Cursor.CursorColumn};
  for (int i = 1; i <= typed.Length(); ++i)
    if (typed[i] > 0x29) search.Word.Append(typed[i]);
  LineString w = search.Word;
  if (w.Empty()) return;

  m.ExtendDirection = Way::Up;
  const int templates = static_cast<int>(m.Templates.size());
  for (int i = 1; i >= 1 && i <= templates;) {
    const LineString& t = m.Templates[static_cast<size_t>(i - 1)];
    if (!(t == w) && BeginsWith(t, w)) {
      m.ExtendText = t;
      m.ExtendIndex = i;
      OfferCandidate(ed, search, w, kFromTemplate);
      if (m.ExtendPosition > 0) return;
      if (m.ExtendPosition < 0) {
        m.ExtendPosition = 0;
        return;
      }
    }
    i += m.ExtendDirection == Way::Up ? 1 : -1;
  }

  m.ExtendLowerCase = 0;
  m.ExtendIndex = search.Line;
  m.ExtendDirection = Way::Up;
  while (m.ExtendIndex >= 1 && m.ExtendIndex <= ed.Text.Lines.Count()) {
    OfferCandidate(ed, search, w, m.ExtendLowerCase == 0 ? kFromText : kFromTextLowerCase);
    if (m.ExtendPosition >= 1) break;
    if (m.ExtendPosition < 0) {
      m.ExtendPosition = 0;
      break;
    }
    m.ExtendIndex += GoesUp(m.ExtendDirection) ? -1 : 1;
    if (m.ExtendIndex == 0) {
      m.ExtendDirection = Way::Down;
      m.ExtendIndex = search.Line + 1;
    }
    if (m.ExtendIndex > ed.Text.Lines.Count() && m.ExtendLowerCase == 0) {
      m.ExtendIndex = search.Line;
      m.ExtendDirection = Way::Up;
      w = LowCaseString(w);
      m.ExtendLowerCase = 1;
    }
  }
}

Continuation SpaceKey(Editor& ed) {
  if (ExpandAbbreviation(ed)) return Continuation::Redraw;
  return TypeCharacter(ed, ' ');
}

Continuation ExtendCommand(Editor& ed) {
  MacroState& m = ed.Macros;
  if (m.ExtendPosition >= 1 && m.ExtendPosition <= m.ExtendText.Length()) {
    const int next = CharacterEnd(m.ExtendText, m.ExtendPosition);
    InsertString(ed, Slice(m.ExtendText, m.ExtendPosition, next));
    m.ExtendPosition = next;
    return Continuation::RestoreMessageRow;
  }
  m.ExtendPosition = 0;
  ExtendWord(ed);
  if (m.ExtendPosition == kExtendOtherKey) {
    m.ExtendPosition = 0;
    m.RedispatchKey = true;
  }
  return Continuation::Redraw;
}

Continuation RereadShorts(Editor& ed) {
  ReadShorts(ed);
  return Continuation::Redraw;
}

Continuation RereadShortsWithMessage(Editor& ed) {
  ReadShorts(ed);
  ShowMessage(ed, LineString(msg::ShortsOk), 1);
  return Continuation::Redraw;
}

}  // namespace vesk
