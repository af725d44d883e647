#!/usr/bin/env bash
# Makes the tests' Wine prefix anew: a fresh prefix sees only the fonts of the
# configuration it starts with, and the fonts given, put in its own fonts folder;
# a font given as --user FILE is installed for the user alone, as Windows
# installs one without administrator rights: in the user's fonts folder and the
# user's font list in the registry. The prefix's .made is touched last.
#   wine_prefix.sh PREFIX [FONT_FILE | --user FONT_FILE]...
set -euo pipefail
prefix=$1
shift
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
wineboot --init >/dev/null 2>&1
wineserver --wait
test -f "$prefix/system.reg"
# A program that crashes ends at once, with the crash debugger's backtrace on
# its standard error: on a display, the debugger's crash dialog would wait for a
# click that never comes, until the test's timeout.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
system=()
while [ $# -gt 0 ]; do
  if [ "$1" = --user ]; then
    local_appdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
    folder=$(winepath -u "$local_appdata\\Microsoft\\Windows\\Fonts" 2>/dev/null)
    mkdir -p "$folder"
    cp "$2" "$folder/"
    wine reg add 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v "$(basename "$2" .ttf) (TrueType)" \
      /d "$local_appdata\\Microsoft\\Windows\\Fonts\\$(basename "$2")" /f >/dev/null 2>&1
    shift 2
  else
    system+=("$1")
    shift
  fi
done
set -- "${system[@]}"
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
fi
wineserver --wait
touch "$prefix/.made"
echo "wine prefix ready: $prefix"
