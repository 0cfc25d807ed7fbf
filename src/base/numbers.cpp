/*
 * Skips spaces and tabs at both ends, reads an optional sign and one to nine decimal digits, and
 * returns the value only if it lies within [low, high].
 */
#include "base/numbers.h"

namespace vesk {

std::optional<long> ParseNumber(std::string_view s, long low, long high) {
  size_t i = 0, e = s.size();
  while (i < e && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (e > i && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  bool negative = false;
  if (i < e && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // A sign with no digits fails here, and the nine-digit limit keeps v at most 999999999, which
  // any long holds.
  if (i == e || e - i > 9) return std::nullopt;
  long v = 0;
  for (; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v < low || v > high) return std::nullopt;
  return v;
}

}  // namespace vesk
