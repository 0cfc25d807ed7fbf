// Character properties from utf8proc: widths, placeholders, grapheme
// clusters, case and classes.

#include "base/unicode.h"

#include <utf8proc.h>

#include "base/utf8.h"

namespace vesk {

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

const utf8proc_property_t& Props(char32_t cp) {
  return *utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
}

utf8proc_category_t Category(char32_t cp) {
  return static_cast<utf8proc_category_t>(Props(cp).category);
}

int Boundclass(char32_t cp) { return static_cast<int>(Props(cp).boundclass); }

bool IsTag(char32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }

// Whether a cluster boundary surely lies before text[k] (0 < k), whatever
// the version of the segmentation rules: after a control and before one,
// around a kept byte, and before a base character that nothing before it
// can join (no prefix, mark or joiner before it, no Hangul leading consonant
// before a syllable).
bool SureBoundary(std::u32string_view text, size_t k) {
  if (IsRawByte(text[k - 1]) || IsRawByte(text[k])) return true;
  const int before = Boundclass(text[k - 1]);
  const int at = Boundclass(text[k]);
  if (before == UTF8PROC_BOUNDCLASS_CR) return at != UTF8PROC_BOUNDCLASS_LF;
  if (before == UTF8PROC_BOUNDCLASS_CONTROL || before == UTF8PROC_BOUNDCLASS_LF) return true;
  if (at == UTF8PROC_BOUNDCLASS_CONTROL || at == UTF8PROC_BOUNDCLASS_CR ||
      at == UTF8PROC_BOUNDCLASS_LF)
    return true;
  if (before == UTF8PROC_BOUNDCLASS_PREPEND || before == UTF8PROC_BOUNDCLASS_EXTEND ||
      before == UTF8PROC_BOUNDCLASS_ZWJ)
    return false;
  switch (at) {
    case UTF8PROC_BOUNDCLASS_OTHER:
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
      return true;
    case UTF8PROC_BOUNDCLASS_L:
    case UTF8PROC_BOUNDCLASS_LV:
    case UTF8PROC_BOUNDCLASS_LVT:
      return before != UTF8PROC_BOUNDCLASS_L;
    default:
      return false;
  }
}

// The terminal's own width of a character that is shown as it is. Terminals
// count with the C library's widths; where utf8proc's differ, by a rule the C
// library follows for a whole class, the C library's are taken.
int ShownWidth(char32_t cp) {
  const utf8proc_property_t& p = Props(cp);
  // Spacing marks (the vowel signs of Indic scripts) take a column.
  if (p.category == UTF8PROC_CATEGORY_MC) return 1;
  // The number signs that stand before digits (the only visible format
  // characters but the soft hyphen) are drawn in a column of their own.
  if (p.category == UTF8PROC_CATEGORY_CF && p.boundclass == UTF8PROC_BOUNDCLASS_PREPEND) return 1;
  // The vowel and final consonant of a Hangul syllable spelt in jamo join
  // the two columns of its first consonant.
  if (p.boundclass == UTF8PROC_BOUNDCLASS_V || p.boundclass == UTF8PROC_BOUNDCLASS_T) return 0;
  const int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
  return w < 0 ? 0 : w > 2 ? 2 : w;
}

// Letters and other characters that have case, for the final sigma.
bool IsCased(char32_t cp) {
  const auto c = Category(cp);
  return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_LT;
}

// Characters a word may hold between its cased letters (marks, apostrophes).
bool IsCaseIgnorable(char32_t cp) {
  const auto c = Category(cp);
  return c == UTF8PROC_CATEGORY_MN || c == UTF8PROC_CATEGORY_ME || c == UTF8PROC_CATEGORY_CF ||
         c == UTF8PROC_CATEGORY_LM || c == UTF8PROC_CATEGORY_SK || cp == U'\'' || cp == 0x2019;
}

}  // namespace

Placeholder PlaceholderOf(char32_t cp) {
  if (cp < 0x20) return {Hidden::Control, 0x2400 + cp};
  if (cp < 0x7F) return {};
  if (cp == 0x7F) return {Hidden::Control, 0x2421};
  if (cp < 0xA0) return {Hidden::Control, 0x25C6};
  if (IsRawByte(cp)) return {Hidden::RawByte, 0xFFFD};
  if (cp > 0x10FFFF) return {Hidden::Invalid, 0x25A1};
  if (cp == 0x2028) return {Hidden::Separator, 0x21B5};
  if (cp == 0x2029) return {Hidden::Separator, 0x00B6};
  switch (Category(cp)) {
    case UTF8PROC_CATEGORY_CN:  // unassigned and noncharacters
    case UTF8PROC_CATEGORY_CS:
      return {Hidden::Invalid, 0x25A1};
    case UTF8PROC_CATEGORY_CF:
      // The soft hyphen shows as a hyphen, and the Arabic and Kaithi number
      // signs that stand before digits are visible: only the invisible rest.
      if (cp == 0xAD || Boundclass(cp) == UTF8PROC_BOUNDCLASS_PREPEND) return {};
      return {Hidden::Format, 0x00B7};
    default:
      return {};
  }
}

bool IsHiddenInCluster(std::u32string_view cluster, size_t i) {
  const char32_t cp = cluster[i];
  if (!IsHidden(cp)) return false;
  if (i > 0 && (cp == kZeroWidthJoiner || IsTag(cp)) &&
      Boundclass(cluster[0]) == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC)
    return false;
  return true;
}

int CharWidth(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return 1;  // the common case, without a look-up
  return IsHidden(cp) ? 1 : ShownWidth(cp);
}

int ClusterWidth(std::u32string_view cluster) {
  int w = 0;
  for (size_t i = 0; i < cluster.size(); ++i)
    w += IsHiddenInCluster(cluster, i) ? 1 : ShownWidth(cluster[i]);
  // A mark with no base is drawn on kMarkBase.
  return w == 0 && !cluster.empty() ? 1 : w;
}

int TextWidth(std::u32string_view text) {
  int w = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t next = NextClusterStart(text, i);
    w += ClusterWidth(text.substr(i, next - i));
    i = next;
  }
  return w;
}

bool ClusterBreaker::BreakBefore(char32_t cp) {
  if (!started_) {
    started_ = true;
    previous_ = cp;
    state_ = 0;
    return true;
  }
  // A kept byte is no character: nothing joins it, before or after.
  if (IsRawByte(previous_) || IsRawByte(cp)) {
    previous_ = cp;
    state_ = 0;
    return true;
  }
  const bool brk = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous_),
                                                    static_cast<utf8proc_int32_t>(cp), &state_);
  previous_ = cp;
  return brk;
}

size_t NextClusterStart(std::u32string_view text, size_t i) {
  ClusterBreaker b;
  b.BreakBefore(text[i]);
  size_t j = i + 1;
  while (j < text.size() && !b.BreakBefore(text[j])) ++j;
  return j;
}

size_t PreviousClusterStart(std::u32string_view text, size_t i) {
  // Back to a boundary known without looking further back, then forward.
  size_t k = i - 1;
  while (k > 0 && !SureBoundary(text, k)) --k;
  for (;;) {
    const size_t next = NextClusterStart(text, k);
    if (next >= i) return k;
    k = next;
  }
}

char32_t ToUpper(char32_t cp) {
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

char32_t ToLower(char32_t cp) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

char32_t ToTitle(char32_t cp) {
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(cp)));
}

void UpperCaseText(std::u32string& text) {
  for (char32_t& c : text) c = ToUpper(c);
}

void LowerCaseText(std::u32string& text) {
  constexpr char32_t kCapitalSigma = 0x03A3;
  constexpr char32_t kFinalSigma = 0x03C2;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kCapitalSigma) {
      text[i] = ToLower(text[i]);
      continue;
    }
    // Final when a cased letter comes before it and none after it, the
    // marks and apostrophes of the word passed over. Letters before i are
    // lower case already, which keeps them cased.
    size_t b = i;
    while (b > 0 && IsCaseIgnorable(text[b - 1])) --b;
    size_t a = i + 1;
    while (a < text.size() && IsCaseIgnorable(text[a])) ++a;
    const bool final = b > 0 && IsCased(text[b - 1]) && !(a < text.size() && IsCased(text[a]));
    text[i] = final ? kFinalSigma : ToLower(text[i]);
  }
}

bool IsLetter(char32_t cp) {
  const auto c = Category(cp);
  return c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_LO;
}

bool IsDigit(char32_t cp) { return Category(cp) == UTF8PROC_CATEGORY_ND; }

bool IsMark(char32_t cp) {
  const auto c = Category(cp);
  return c >= UTF8PROC_CATEGORY_MN && c <= UTF8PROC_CATEGORY_ME;
}

bool IsWordCharacter(char32_t cp) {
  const auto c = Category(cp);
  return c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_NO;
}

std::string_view UnicodeVersion() { return utf8proc_unicode_version(); }

}  // namespace vesk
