#!/usr/bin/env bash
# After the program has run in the tests' Wine prefix (windows.real_window, and
# the platform and window tests before it), the user's profile holds no file
# written since the prefix was made: the fonts are Windows' own lists, and no
# font cache of the program's is kept there (fontconfig kept one in
# %LOCALAPPDATA%\fontconfig).
#   no_font_cache.sh PREFIX
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver --wait
test -f "$prefix/.made"
written=$(find "$prefix/drive_c/users" -type f -newer "$prefix/.made" -path '*/AppData/*')
if [ -n "$written" ]; then
  echo "written into the user's profile:"
  echo "$written"
  exit 1
fi
echo "nothing written into the user's profile"
