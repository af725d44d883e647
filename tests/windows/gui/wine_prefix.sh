#!/usr/bin/env bash
# Makes a Wine prefix for the windows' tests (../wine_prefix.sh), with Wine's
# null display driver: on Qt's Windows platform the windows are real Windows
# windows, which Wine makes with no display only through that driver.
#   wine_prefix.sh PREFIX          (FONTCONFIG_FILE: the fonts the prefix sees)
#   wine_prefix.sh --end PREFIX    ends what Wine still runs there
set -euo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
if [ "$1" = --end ]; then
  # With the null driver, Wine's desktop process stays up after the tests.
  WINEPREFIX=$2 wineserver -k 2>/dev/null || true
  exit 0
fi
prefix=$1
bash "$(dirname "${BASH_SOURCE[0]}")/../wine_prefix.sh" "$prefix"
export WINEPREFIX=$prefix
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver --wait
grep -q '"Graphics"="null"' "$prefix/user.reg"
echo "display driver: null"
