#!/usr/bin/env bash
# Makes the tests' Wine prefix anew: a fresh prefix sees only the fonts of the
# configuration it starts with, and the fonts given, put in its own fonts folder.
#   wine_prefix.sh PREFIX [FONT_FILE]...
set -euo pipefail
prefix=$1
shift
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
wineboot --init >/dev/null 2>&1
wineserver --wait
test -f "$prefix/system.reg"
if [ $# -gt 0 ]; then
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp "$@" "$prefix/drive_c/windows/Fonts/"
  # A raster font is loaded by its entry in the registry's font list, as an
  # installed one has (Wine loads no .fon file of the folder without it).
  for font in "$@"; do
    case $font in
      *.fon)
        name=$(basename "$font" .fon)
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v "$name" /d "$(basename "$font")" /f \
          >/dev/null 2>&1
        ;;
    esac
  done
  wineserver --wait
fi
echo "wine prefix ready: $prefix"
