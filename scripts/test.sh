#!/usr/bin/env bash
# Sets up, builds and runs every test. Extra arguments go to ctest (for example -R config/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/build.sh
build=${TURNSCOPE_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
# The embedded browser refuses to start as root inside its own sandbox.
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
