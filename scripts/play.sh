#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and starts it in a window.
# Arguments are passed to the desktop program (for example --frame 1080x2160).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target brindlewick_desktop
exec build/default/hosts/desktop/brindlewick_desktop "$@"
