#!/usr/bin/env bash
# Makes the tests' Wine prefix anew: a fresh prefix sees only the fonts of the
# configuration it starts with.
set -euo pipefail
prefix=$1
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
wineboot --init >/dev/null 2>&1
wineserver --wait
test -f "$prefix/system.reg"
echo "wine prefix ready: $prefix"
