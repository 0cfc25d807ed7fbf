#pragma once
// What the editor needs to know about a Unicode character: how many screen
// columns it takes, where one user-perceived character (a grapheme cluster)
// ends, its simple case forms, whether it counts as a letter, digit or word
// character, and whether it must be shown as a visible placeholder instead of
// being sent to the terminal. The data come from utf8proc, which no other
// file includes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// ---- Placeholders ----

// Why a character is not sent to the terminal as it is.
enum class Hidden : uint8_t {
  No,
  Control,    // C0 controls, DEL, C1 controls
  Format,     // invisible format characters: bidirectional marks, embeddings,
              // overrides and isolates, zero-width space and joiners, word
              // joiner, byte order mark, tags
  Separator,  // the line and paragraph separators U+2028, U+2029
  Invalid,    // noncharacters, unassigned code points, surrogates, values
              // past U+10FFFF
  RawByte,    // a byte kept from a file that was not valid in its encoding
};

struct Placeholder {
  Hidden Why = Hidden::No;
  char32_t Glyph = 0;  // what to show instead (one column); 0 when Why is No
};

// The glyphs, each one column wide in every terminal font that has them:
// C0 controls and DEL the control pictures U+2400..U+241F and U+2421 (so NUL
// shows as a small "NUL"); C1 controls the black diamond U+25C6; format
// characters the middle dot U+00B7; U+2028 the return arrow U+21B5 and U+2029
// the pilcrow U+00B6; invalid code points the white square U+25A1; raw bytes
// the replacement character U+FFFD. The caller draws them in a colour of their
// own, so that a placeholder never reads as the character it looks like.
Placeholder PlaceholderOf(char32_t cp);
inline bool IsHidden(char32_t cp) { return PlaceholderOf(cp).Why != Hidden::No; }
// As IsHidden for the character at i of one grapheme cluster, except that in a
// cluster that begins with a pictograph (an emoji sequence) the zero-width
// joiners and tag characters are part of the picture.
bool IsHiddenInCluster(std::u32string_view cluster, size_t i);

// ---- Width ----

// Screen columns of one character as a terminal shows it: 0 for combining
// marks and other characters drawn on the one before; 2 for wide East Asian
// characters and most emoji; 1 otherwise, East Asian ambiguous ones included.
// A hidden character takes its placeholder's column.
int CharWidth(char32_t cp);
// Columns of one grapheme cluster as drawn: the sum of the widths of its
// characters, as terminals count them (they place each character on its own,
// whatever the cluster), the joiners of an emoji sequence taking none. A
// cluster never takes no column: one that begins with a mark (at the start of
// a line, after a control) is drawn on kMarkBase and takes its column.
int ClusterWidth(std::u32string_view cluster);
constexpr char32_t kMarkBase = 0x25CC;  // the dotted circle
// Columns of a run of characters, cluster by cluster.
int TextWidth(std::u32string_view text);

// ---- Grapheme clusters ----

// Cluster boundaries of characters fed in order, one at a time: for a text
// that arrives in pieces or is stored in another form.
class ClusterBreaker {
 public:
  // Whether a cluster begins with cp (true for the first character fed).
  bool BreakBefore(char32_t cp);
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  char32_t previous_ = 0;
  int32_t state_ = 0;
};

// Where the cluster that begins at i ends (i < text.size()): the start of the
// next one, or text.size().
size_t NextClusterStart(std::u32string_view text, size_t i);
// The start of the cluster that holds the character before i (0 < i <=
// text.size()): the cursor's step left.
size_t PreviousClusterStart(std::u32string_view text, size_t i);

// ---- Case ----

// Simple (one character to one character) case mappings; a character without
// the form comes back unchanged.
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
char32_t ToTitle(char32_t cp);
// Whole texts, character by character (positions and lengths stay). Lower
// case writes a capital sigma that ends a word as the final sigma.
void UpperCaseText(std::u32string& text);
void LowerCaseText(std::u32string& text);

// ---- Classes ----

bool IsLetter(char32_t cp);  // a letter of any script
bool IsDigit(char32_t cp);   // a decimal digit of any script
bool IsMark(char32_t cp);    // a combining mark
// A character words are made of: letters, combining marks and numbers of any
// script (the connector "_" and other punctuation are not).
bool IsWordCharacter(char32_t cp);

// The Unicode version of the data, for the key information screen and tests.
std::string_view UnicodeVersion();

}  // namespace vesk
