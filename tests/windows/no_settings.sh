#!/usr/bin/env bash
# After the program has run in the tests' Wine prefix through an export with
# Windows' own save dialog (windows.real_window), the user's registry holds no
# value of Qt's: the program keeps no settings, and neither may Qt's dialogs for
# it (they write their history, sidebar and view below HKCU\Software\QtProject
# as they are destroyed). Qt's registry settings do make the empty key
# HKCU\Software\QtProject\OrganizationDefaults when the dialog reads them as it
# is made; that key alone is let pass.
#   no_settings.sh PREFIX
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all
# The registry is on disk once Wine's server has ended.
wineserver --wait
test -f "$prefix/user.reg"
kept=$(awk '/^\[/ { inside = ($0 ~ /QtProject/); if (inside && $0 !~ /^\[Software\\\\QtProject(\\\\OrganizationDefaults)?\]/) print; next }
            inside && /^[@"]/ { print }' "$prefix/user.reg")
if [ -n "$kept" ]; then
  echo "Qt's settings were written into the registry:"
  echo "$kept"
  exit 1
fi
echo "no Qt settings in the registry"
