#!/usr/bin/env bash
# Installs the Debian packages that a command needs, skipping any that are
# already there. Safe to run again and again.
#   setup-deps.sh run    what building and running the program needs
#   setup-deps.sh test   that, and everything the tests, sanitizer and fuzz
#                        builds, benchmarks and screenshot need (the default)
#   setup-deps.sh bench  that, and the fonts of a Japanese desktop that the
#                        benchmarks' "desktop" set lists, and the profilers
set -euo pipefail
mode=${1:-test}

run_packages=(
  # build: compiler, CMake, Ninja, Qt 6 Widgets, fontconfig, FreeType, HarfBuzz, ICU
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libicu-dev
  # run: a Japanese font so the interface is legible, the file-manager opener,
  # and Qt's own texts (dialog buttons and labels) in Japanese
  fontconfig fonts-ipafont-gothic xdg-utils qt6-translations-l10n
)
test_packages=(
  libgtest-dev
  # real-window runs, fixture fonts, desktop-file and metainfo checks, browser engine
  xvfb xdotool x11-utils imagemagick python3-fonttools
  # WOFF2 fixture fonts: fontTools compresses them with Brotli
  python3-brotli
  # a window manager on the virtual screen: real windows get frames, as on a desktop
  openbox
  desktop-file-utils appstream chromium
  # fonts the tests and the screenshot draw with: CJK in several styles, emoji,
  # DejaVu; pango-view draws reference text
  fonts-noto-cjk fonts-ipafont-mincho fonts-dejavu-core fonts-noto-color-emoji pango1.0-tools
  # sanitizer and fuzzing builds
  clang libclang-rt-14-dev
  # icons: PNG sizes drawn from the SVG by scripts/render-icons.sh
  librsvg2-bin
  # benchmarks: the plot
  gnuplot-nox
  # the printed list's PDF read back: its text, fonts and pages as pictures
  poppler-utils
)

# The "desktop" font set of the benchmarks (bench/desktop_fonts.py lists these
# packages' own folders), and the profilers of docs/bench/profile.md.
bench_packages=(
  fonts-noto-cjk fonts-noto-cjk-extra fonts-noto-core fonts-ipafont fonts-ipaexfont fonts-vlgothic
  fonts-takao-gothic fonts-dejavu fonts-liberation2 fonts-urw-base35 fonts-noto-color-emoji
  linux-perf valgrind
  # a variable font (not in the desktop set), for the sheet bench's axis steps
  fonts-inter-variable
)

case "$mode" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 [run|test|bench]" >&2; exit 2 ;;
esac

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
# Another install on the machine holds the lock for a while: wait for it.
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
