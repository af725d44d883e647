#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its tests need,
# skipping any that are already there, and makes the sources of the libraries
# that are cross-built (Qt, FreeType, HarfBuzz, ICU) reachable by apt-get source.
# Safe to run again and again.
set -euo pipefail

packages=(
  # the cross compiler and the resource compiler, and the native tools the
  # cross builds of the libraries run (Qt's moc, rcc and uic among them)
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  cmake ninja-build make pkg-config dpkg-dev g++ perl python3 gperf
  qt6-base-dev qt6-base-dev-tools icu-devtools
  # what goes into the folder: Qt's Japanese texts, the icon made from the PNGs,
  # and the zip
  qt6-translations-l10n icoutils zip unzip
  # running and checking it: Wine, and the version record read back
  wine wine64 python3-pefile
  # the tests: GoogleTest's sources (built for Windows), and the fonts they
  # give Wine and the program
  googletest fonts-ipafont-gothic python3-fonttools
  # the program started on a virtual X screen, found, photographed and typed
  # into: xmodmap gives each kana a key of its own, and the Japanese locale is
  # compiled from the locales package's sources for Wine to run in
  xvfb xdotool imagemagick x11-xserver-utils locales
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get source needs deb-src lines; they are added beside the deb lines apt
# already uses, in a file of their own.
src_list=/etc/apt/sources.list.d/glyphane-windows-src.sources
updated=no
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] && sed -n 's/^Types: deb$/Types: deb-src/; /^\(Types\|URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' "$f"
  done >"$tmp"
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$src_list"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp"
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/glyphane-windows-src.list
  fi
  rm -f "$tmp"
  $sudo apt-get update -q
  updated=yes
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  [ "$updated" = yes ] || $sudo apt-get update -q
  # apt may be busy with another install on a shared machine: wait for it
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The cross compiler's POSIX-threads flavour: std::thread and std::mutex need it.
for tool in x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++; do
  current=$(readlink -f "/usr/bin/$tool" || true)
  case "$current" in
    *-posix) ;;
    *) $sudo update-alternatives --set "$tool" "/usr/bin/$tool-posix" >/dev/null ;;
  esac
done
