#!/usr/bin/env bash
# Sets up, builds and starts Turnscope; arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
TURNSCOPE_BUILD_TARGET=turnscope bash scripts/build.sh
exec "${TURNSCOPE_BUILD_DIR:-build}/src/turnscope" "$@"
