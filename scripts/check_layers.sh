#!/usr/bin/env bash
# The folders of src/ are layers, bottom up, in the order of VESK_LAYERS in
# CMakeLists.txt. A file may include its own folder and those below it, never
# one above: this lists every include that runs upward and fails if there is one.
# Only the terminal session speaks terminfo: its headers appear nowhere else;
# only base/unicode.cpp includes utf8proc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
read -r -a layers < <(sed -n 's/^set(VESK_LAYERS \(.*\))$/\1/p' "$root/CMakeLists.txt")
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[i]}]=$i; done

bad=0
for dir in "$root"/src/*/; do
  own=$(basename "$dir")
  if [ -z "${rank[$own]+x}" ]; then
    echo "src/$own is not a layer in VESK_LAYERS" >&2
    bad=$((bad + 1))
    continue
  fi
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^#include "([a-z_]+)\/.*/\1/' <<<"$text")
    if [ -z "${rank[$target]+x}" ] || ((rank[$target] > rank[$own])); then
      echo "${file#"$root"/}:$line: $text (src/$own includes src/$target, a layer above it)" >&2
      bad=$((bad + 1))
    fi
  done < <(grep -nHE '^#include "[a-z_]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null || true)
done
if grep -rlE '#include <(term|curses|ncurses)\.h>' "$root/src" | grep -v '/src/platform/terminal_'; then
  echo "terminfo headers outside the terminal session (above)" >&2
  bad=$((bad + 1))
fi
if grep -rlE '#include <utf8proc\.h>' "$root/src" | grep -v '/src/base/unicode\.cpp$'; then
  echo "utf8proc outside base/unicode.cpp (above)" >&2
  bad=$((bad + 1))
fi
if ((bad)); then
  echo "layers: $bad include(s) out of order" >&2
  exit 1
fi
echo "layers: ${layers[*]}: no include runs upward"
