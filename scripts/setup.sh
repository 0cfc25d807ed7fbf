#!/usr/bin/env bash
# Installs what building and testing need, when it is missing (Debian, as root).
#   scripts/setup.sh           for everything scripts/test.sh runs
#   scripts/setup.sh --quick   for the quick loop: no clang, but ccache
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
pkgs=(g++ cmake make pkg-config libncurses-dev libutf8proc-dev libgtest-dev libvterm-dev libbenchmark-dev ncurses-term git)
if [ "${1:-}" = --quick ]; then
  pkgs+=(ccache)  # rebuilds of what was built before come from its cache
else
  pkgs+=(clang libclang-rt-dev)  # the sanitized tests and the fuzz targets (libFuzzer)
  pkgs+=(clang-format)            # the layout check
fi
for pkg in "${pkgs[@]}"; do
  have_pkg "$pkg" || need+=("$pkg")
done
if ((${#need[@]})); then
  if [ "$(id -u)" != 0 ]; then
    echo "setup: missing packages: ${need[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
