#!/usr/bin/env bash
# Sets up, builds and runs every test: once normally, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

# src/ reads as layers: no include runs upward, and only the terminal session
# speaks terminfo.
"$root/scripts/check_layers.sh"

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

echo "== tests"
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=ON
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_TESTS=ON
echo "== fuzz targets, a short run each (scripts/fuzz.sh SECONDS for a longer one)"
"$root/scripts/fuzz.sh" "${VESK_FUZZ_SECONDS:-10}"
