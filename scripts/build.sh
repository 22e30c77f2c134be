#!/usr/bin/env bash
# Installs what is missing, then configures and builds Turnscope in ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=${TURNSCOPE_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja ${TURNSCOPE_CMAKE_ARGS:-}
fi
cmake --build "$build" ${TURNSCOPE_BUILD_TARGET:+--target $TURNSCOPE_BUILD_TARGET}
