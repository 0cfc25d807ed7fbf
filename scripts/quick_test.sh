#!/usr/bin/env bash
# The edit-and-test loop: rebuilds build/ incrementally (through ccache when
# it is installed) and runs the normal tests, without the sanitized build and
# the fuzz targets. scripts/test.sh runs everything.
#   scripts/quick_test.sh [ctest options, e.g. -R Typing]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --quick
jobs=$(nproc)
build="$root/build"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ] ||
  { ((${#launcher[@]})) && ! grep -q '^CMAKE_CXX_COMPILER_LAUNCHER:.*ccache' "$build/CMakeCache.txt"; }; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=ON "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$jobs"
# The end-to-end tests mostly wait for the programs: twice as many at once as
# there are processors.
cd "$build" && ctest --output-on-failure -j$((2 * jobs)) "$@"
