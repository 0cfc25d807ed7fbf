#!/usr/bin/env bash
# Sets up, builds and opens the editor: scripts/run.sh [options] [file]
# VESKTEXT_PROGRAM=vesktext-console opens the Linux-console program instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
echo "building vesktext ..." >&2
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target vesktext vesktext-console >/dev/null
exec "$root/build/${VESKTEXT_PROGRAM:-vesktext}" "$@"
