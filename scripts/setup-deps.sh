#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Glyphane need,
# skipping any that are already there. Safe to run again and again.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libicu-dev
  libgtest-dev
  # run: a Japanese font so the interface is legible, and the file-manager opener
  fontconfig fonts-ipafont-gothic xdg-utils
  # tests: real-window run, fixture fonts, desktop-file and metainfo checks, browser engine
  xvfb xdotool x11-utils imagemagick python3-fonttools
  desktop-file-utils appstream chromium
  # sanitizer and fuzzing builds
  clang libclang-rt-14-dev
  # icons: PNG sizes drawn from the SVG by scripts/render-icons.sh
  librsvg2-bin
  # benchmarks: the plot
  gnuplot-nox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
