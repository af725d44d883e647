#!/usr/bin/env bash
# The zipped folder, unpacked in a new place, started under Wine on a virtual
# X screen: the window must come up with its title and stay up; a screenshot is
# kept beside the build.
#   program_starts.sh ZIP SCREENSHOT
set -euo pipefail
zip=$1
shot=$2
work=$(mktemp -d)
trap 'WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
test -f "$folder/glyphane.exe"

export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
: "${WINEPREFIX:?the tests' Wine prefix}"
cd "$folder"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wine glyphane.exe >"'"$work"'/out.log" 2>&1 &
  for i in $(seq 60); do
    sleep 1
    id=$(xdotool search --name "^Glyphane" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
  done
  [ -n "$id" ] || { echo "no window came up"; cat "'"$work"'/out.log"; exit 1; }
  sleep 5
  import -window root "'"$shot"'"
  xdotool search --name "^Glyphane" >/dev/null || { echo "the window went away"; exit 1; }
  echo "window up: $(xdotool getwindowname "$id")"
'
