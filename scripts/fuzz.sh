#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a while
# over its seed corpus, fuzz/corpus/<target>/ (copied, so the repository's
# corpus stays small). A run of a minute or more starts also from what the
# long runs learnt, fuzz/grown/<target>/; short runs (the CI's) take the
# seeds alone, as replaying the grown corpus alone takes longer than they last.
#   scripts/fuzz.sh [seconds per target, default 10] [target ...]
# A long run: scripts/fuzz.sh 3600 load_fuzz
# The documented long run keeps what it learnt: with VESK_FUZZ_KEEP=1 the
# inputs that reached new code are merged (minimised by libFuzzer) into
# fuzz/grown/<target>/, to be committed, so the next long run starts there:
#   VESK_FUZZ_KEEP=1 scripts/fuzz.sh 3600
# A crash stops the run; its input is kept in build-fuzz/findings/ and should
# become a test.
# VESK_FUZZ_JOBS=n runs n targets at once (default: one a processor); the
# documented long run starts them all together at a low priority:
#   VESK_FUZZ_KEEP=1 VESK_FUZZ_JOBS=11 nice -n 19 scripts/fuzz.sh 3600
# VESK_FUZZ_BUILD=dir uses a build directory already set up with clang and
# -DVESK_FUZZ=ON (scripts/test.sh passes its sanitized build) instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
shift || true
build=${VESK_FUZZ_BUILD:-$root/build-fuzz}

if [ -z "${VESK_FUZZ_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVESK_FUZZ=ON -DVESK_TESTS=OFF >/dev/null
fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/findings"
# An input that runs longer than this is a hang. Eleven targets at the lowest
# priority beside a build may wait seconds for a processor: 30 by default.
timeout=${VESK_FUZZ_TIMEOUT:-30}
# One target a processor at a time; each leaves its log and its outcome.
run_target() {
  local t=$1 work="$build/corpus/$1" log="$build/$1.log"
  mkdir -p "$work"
  cp -n "$root/fuzz/corpus/$t/"* "$work/" 2>/dev/null || true
  if ((seconds >= 60)); then cp -n "$root/fuzz/grown/$t/"* "$work/" 2>/dev/null || true; fi
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout="$timeout" -rss_limit_mb=2048 \
      -artifact_prefix="$build/findings/$t-" -print_final_stats=1 "$work" >"$log" 2>&1; then
    echo ok >"$build/$t.outcome"
  else
    echo fault >"$build/$t.outcome"
  fi
}
jobs=${VESK_FUZZ_JOBS:-$(nproc)}
running=0
for t in "${targets[@]}"; do
  rm -f "$build/$t.outcome"
  run_target "$t" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

total=0
for t in "${targets[@]}"; do
  log="$build/$t.log"
  if [ "$(cat "$build/$t.outcome" 2>/dev/null)" != ok ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $t found a fault (input in $build/findings/)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # libFuzzer's last status line: "#N DONE cov: C ft: F corp: ..."
  cov=$(sed -n 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*cov: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  echo "fuzz: $t: ${runs:-0} executions in ${seconds}s, coverage ${cov:-?} edges, nothing found"
  total=$((total + ${runs:-0}))
  if [ "${VESK_FUZZ_KEEP:-}" = 1 ]; then
    kept="$root/fuzz/grown/$t"
    mkdir -p "$kept"
    before=$(find "$kept" -type f | wc -l)
    # A generous timeout: on a busy machine one input may take a while.
    if "$build/fuzz/$t" -merge=1 -max_len=4096 -timeout=60 -rss_limit_mb=2048 "$kept" \
      "$build/corpus/$t" >"$build/$t.merge.log" 2>&1; then
      after=$(find "$kept" -type f | wc -l)
      echo "fuzz: $t: $((after - before)) inputs kept in fuzz/grown/$t"
    else
      echo "fuzz: $t: the corpus could not be merged (see $build/$t.merge.log)" >&2
    fi
  fi
done
echo "fuzz: $total executions in all"
