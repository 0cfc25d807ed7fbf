#!/usr/bin/env bash
# The side-by-side comparison with nano, vim and ne: bench/compare/run.sh [compare.py options]
# Installs what is missing (as root, with apt-get), builds both programs, runs every workload.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=()
for tool in nano vim ne python3; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing: ${missing[*]}; run as root to install them with apt-get" >&2
    exit 1
  fi
  echo "installing ${missing[*]} ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi
"$root/scripts/setup.sh" >/dev/null
build="$root/build-compare"
echo "building vesktext ..." >&2
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vesktext vesktext-console >/dev/null
exec python3 "$root/bench/compare/compare.py" --programs "$build" "$@"
