#!/usr/bin/env bash
# Sets up, builds and runs every test: once normally (g++), once under
# AddressSanitizer and UndefinedBehaviorSanitizer (clang), and each fuzz
# target for a short while. The sanitized tests and the fuzz targets share one
# clang build, so the library is compiled twice, not three times.
#   scripts/test.sh           everything (CI runs this)
#   scripts/test.sh --quick   only the normal tests, rebuilt incrementally
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --quick ]; then
  exec "$root/scripts/quick_test.sh"
fi
"$root/scripts/setup.sh"
jobs=$(nproc)
# The end-to-end tests mostly wait for the programs (the editor shows some
# messages for seconds): twice as many at once as there are processors keeps
# the processors busy.
test_jobs=$((2 * jobs))
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# src/ reads as layers: no include runs upward, and only the terminal session
# speaks terminfo.
"$root/scripts/check_layers.sh"
# Every file laid out as .clang-format and .editorconfig say.
"$root/scripts/check_format.sh"

echo "== tests"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
echo "== built in ${SECONDS}s"
(cd "$root/build" && ctest --output-on-failure -j"$test_jobs")

echo "== tests done at ${SECONDS}s"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize="$root/build-sanitize"
cmake -S "$root" -B "$sanitize" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DVESK_SANITIZE=ON -DVESK_FUZZ=ON -DVESK_TESTS=ON >/dev/null
cmake --build "$sanitize" -j"$jobs"
echo "== built at ${SECONDS}s"
(cd "$sanitize" && ctest --output-on-failure -j"$test_jobs")

echo "== tests done at ${SECONDS}s"
echo "== fuzz targets, a short run each (scripts/fuzz.sh SECONDS for a longer one)"
VESK_FUZZ_BUILD="$sanitize" "$root/scripts/fuzz.sh" "${VESK_FUZZ_SECONDS:-5}"
echo "== all done in ${SECONDS}s"
