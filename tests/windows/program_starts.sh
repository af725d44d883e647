#!/usr/bin/env bash
# The zipped folder, unpacked in a new place, started under Wine on a virtual
# X screen: the window must come up with its title and stay up; a screenshot is
# kept.
#   program_starts.sh ZIP SCREENSHOT      (WINEPREFIX: the tests' Wine prefix)
set -euo pipefail
if [ "${1:-}" = --on-screen ]; then
  # Runs inside xvfb-run: start the program, wait for its window, photograph it.
  cd "$FOLDER"
  wine glyphane.exe >"$WORK/out.log" 2>&1 &
  id=""
  for _ in $(seq 60); do
    sleep 1
    id=$(xdotool search --name '^Glyphane' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
  done
  if [ -z "$id" ]; then
    echo "no window came up"
    cat "$WORK/out.log"
    exit 1
  fi
  sleep 5
  import -window root "$SHOT"
  xdotool search --name '^Glyphane' >/dev/null || { echo "the window went away"; exit 1; }
  echo "window up: $(xdotool getwindowname "$id")"
  exit 0
fi

zip=$1
export SHOT=$2
: "${WINEPREFIX:?the Wine prefix of the tests}"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
export WORK
WORK=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
unzip -q "$zip" -d "$WORK"
export FOLDER
FOLDER=$(find "$WORK" -mindepth 1 -maxdepth 1 -type d)
test -f "$FOLDER/glyphane.exe"
# As on a Japanese Windows, a Japanese font among the system's fonts (Wine has
# none of its own), and the program's fonts found through its own configuration.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf \
  "$WINEPREFIX/drive_c/windows/Fonts/"
unset FONTCONFIG_FILE
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --on-screen
