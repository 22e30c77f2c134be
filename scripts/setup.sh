#!/usr/bin/env bash
# Installs everything Turnscope needs to build and test on Debian 12.
# Runs as root, non-interactive; installs only packages that are missing.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6 modules
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6opengl6-dev
  qt6-svg-dev qt6-multimedia-dev qt6-serialport-dev qt6-connectivity-dev
  qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtqml-workerscript
  qml6-module-qt-labs-lottieqt
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev qt6-5compat-dev
  qt6-image-formats-plugins qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-websockets-dev
  # the symbol font of the tag-symbol picker
  fonts-symbola
  # libraries
  libquazip1-qt6-dev libcmark-dev libqrcodegencpp-dev liblcms2-dev libtiff-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libssl-dev
  # USB cameras
  libusb-1.0-0-dev
  # the desktop's secret store, where the cloud sign-in keeps its tokens
  qtkeychain-qt6-dev
  # tests and benchmarks
  libbenchmark-dev libgl-dev xvfb xauth
  # the gate check, which reads the sources as the compiler does, through libclang
  libclang-dev
  # the pair of connected pseudo-terminals the turntable scripts' serial port tests talk over
  socat
  # other tools that write and check image files in the image format tests
  libtiff-tools pngcheck imagemagick
  # the colour and scaling tools the image tests and benchmarks compare against
  liblcms2-utils libvips-tools libjpeg-turbo-progs
  # the load generator and the reference server of the preview server's benchmark
  wrk nginx-light
  # the gettext tools that check written translation templates and make catalogues of them
  gettext
  # the browser the player tests drive headless
  chromium
)

missing=()
# Node.js runs the checks of the generated player scripts; a machine may carry
# its own build, so Debian's is only installed where there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Browser libraries of the HTML5 outputs and the browser driver of the player tests, at the
# versions pinned in the lock file; installed into a git-ignored node_modules folder, where
# the build picks them up. Skipped when the lock file has not changed since the last install.
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/src/resources/npm"
if [ -f "$npm_dir/package-lock.json" ] && \
   ! cmp -s "$npm_dir/package-lock.json" "$npm_dir/node_modules/.package-lock.json.installed" 2>/dev/null; then
  if (cd "$npm_dir" && npm ci --omit=optional --no-audit --no-fund --loglevel=error); then
    cp "$npm_dir/package-lock.json" "$npm_dir/node_modules/.package-lock.json.installed"
  else
    echo "setup: npm ci failed; outputs will lack lottie-web and pdf.js, and the player tests skip" >&2
  fi
fi
