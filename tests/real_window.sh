#!/usr/bin/env bash
# Starts the real program in a real X window under a private Xvfb, finds the
# window titled "Glyphane", types a sample, presses Enter, saves a screenshot of
# the window, closes it through its menu (Alt+O, X) and checks the exit code.
#   real_window.sh PROGRAM SCREENSHOT.png [SAMPLE]
# With EXPORT_TO set to a path, it also exports through F4, typing that path into
# the save dialog and closing the completion message with Enter.
set -euo pipefail
program=$1
screenshot=$2
sample=${3:-Sphinx of black quartz 123}

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the given descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Glyphane$' | head -n1 || true)
[ -n "$window" ] || { echo "no window titled Glyphane"; cat "$work/app.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5

# Characters typed through a remapped key (kana, kanji) can be lost while the
# program takes in the first keymap change: type once, clear the box, type again.
LC_ALL=C.UTF-8 xdotool type --delay 30 "$sample"
xdotool key ctrl+a BackSpace
LC_ALL=C.UTF-8 xdotool type --delay 30 "$sample"
import -window "$window" "$work/before.png"
xdotool key Return
sleep 2
import -window "$window" "$screenshot"

# The list must have changed what the window shows.
changed=$(compare -metric AE "$work/before.png" "$screenshot" null: 2>&1 || true)
echo "pixels changed by the list: $changed"
if [ "${changed%%.*}" -lt 1000 ] 2>/dev/null; then
  echo "the window did not change after Enter"
  exit 1
fi

if [ -n "${EXPORT_TO:-}" ]; then
  xdotool key F4
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name '^名前を付けて保存$' | head -n1)
  [ -n "$dialog" ] || { echo "no save dialog titled 名前を付けて保存 (Qt's Japanese texts)"; exit 1; }
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key ctrl+a
  LC_ALL=C.UTF-8 xdotool type --delay 20 "$EXPORT_TO"
  xdotool key Return
  for _ in $(seq 100); do
    [ -f "$EXPORT_TO" ] && break
    sleep 0.1
  done
  [ -f "$EXPORT_TO" ] || { echo "the export wrote no file"; cat "$work/app.log"; exit 1; }
  done_box=$(timeout 15 xdotool search --sync --onlyvisible --name '^Glyphane$' | grep -v "^$window\$" | head -n1)
  [ -n "$done_box" ] || { echo "no completion message"; exit 1; }
  xdotool windowfocus --sync "$done_box"
  xdotool key Return
  sleep 0.5
  xdotool windowfocus --sync "$window"
fi

xdotool key alt+o
sleep 0.5
xdotool key x
status=0
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "the program did not close through its menu"
  exit 1
fi
wait "$app_pid" || status=$?
app_pid=""
echo "exit code: $status"
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/app.log"
  exit 1
fi
