#!/usr/bin/env bash
# Sets up, builds and starts Turnscope; arguments go to the program.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs the program's main job
# headless instead: the batch export of the sample object through the sample template
# into build/sample/output, or, with arguments, the batch export they name
# (bash scripts/run.sh -t <template.tscr> <folder>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${TURNSCOPE_BUILD_DIR:-build}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  TURNSCOPE_BUILD_TARGET=turnscope bash scripts/build.sh
  exec "$build/src/turnscope" "$@"
fi

# The batch export never opens a window, so the off-screen platform serves.
export QT_QPA_PLATFORM=offscreen
if [ $# -gt 0 ]; then
  TURNSCOPE_BUILD_TARGET=turnscope bash scripts/build.sh
  exec "$build/src/turnscope" -x "$@"
fi

TURNSCOPE_BUILD_TARGET="turnscope turnscope_sample_images" bash scripts/build.sh
case "$build" in /*) out_root=$build ;; *) out_root=$root/$build ;; esac
images="$out_root/sample/images"
output="$out_root/sample/output"
echo "No display: exporting the sample object in $images"
"$build/src/turnscope" -x -t "$root/scripts/sample-template.tscr" "$images"
echo "Output: $output/index.html"
