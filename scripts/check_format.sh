#!/usr/bin/env bash
# Checks the layout of the project's own files: C++ as .clang-format says,
# and what .editorconfig says for every text file (LF line ends, a final line
# feed, no trailing blanks, no tab indentation). data/, fuzz/corpus/ and fuzz/grown/ hold
# bytes and are left alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bad=0

mapfile -t cxx < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' \
  'fuzz/*.h' 'bench/*.cpp' 'bench/*.h')
if ! clang-format --dry-run --Werror "${cxx[@]}" 2>/tmp/vesk-format.$$; then
  grep -E '^[^ ].*: (warning|error):' /tmp/vesk-format.$$ | cut -d: -f1 | sort -u |
    sed 's/$/: not as .clang-format lays it out (clang-format -i)/' >&2
  bad=1
fi
rm -f /tmp/vesk-format.$$

while IFS= read -r f; do
  [ -f "$f" ] && [ -s "$f" ] || continue
  grep -Iq . "$f" || continue  # binary
  if grep -qE '[[:blank:]]$' "$f"; then
    grep -nE '[[:blank:]]$' "$f" | head -3 | sed "s|^|$f:|;s|$| (trailing blanks)|" >&2
    bad=1
  fi
  if grep -qP '^\t' "$f"; then
    grep -nP '^\t' "$f" | head -3 | sed "s|^|$f:|;s|$| (tab indentation)|" >&2
    bad=1
  fi
  if grep -q $'\r' "$f"; then
    echo "$f: CR line ends" >&2
    bad=1
  fi
  if [ "$(tail -c1 "$f" | od -An -tx1 | tr -d ' ')" != 0a ]; then
    echo "$f: no line feed at the end" >&2
    bad=1
  fi
done < <(git ls-files | grep -vE '^(data|fuzz/corpus|fuzz/grown)/')

if ((bad)); then
  echo "format: fix the files above" >&2
  exit 1
fi
echo "format: every file as .clang-format and .editorconfig say"
