#!/usr/bin/env bash
# Sets up, builds and opens the editor: scripts/run.sh [options] [file]
# VESKTEXT_PROGRAM=vesktext-console opens the Linux-console program instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${VESKTEXT_PROGRAM:-vesktext}
"$root/scripts/setup.sh"
echo "building $program ..." >&2
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=OFF >/dev/null
# Only the program that is opened, with the build's progress on the way.
cmake --build "$root/build" -j"$(nproc)" --target "$program" >&2
exec "$root/build/$program" "$@"
