#!/usr/bin/env bash
# Starts the real program in a real X window under a private Xvfb, with a
# window manager (openbox) where one is installed, finds the window titled
# "Glyphane", checks its outer size and place (frame included), types a sample,
# presses Enter, saves a screenshot of the window, closes it through its menu
# (Alt+O, X) and checks the exit code.
#   real_window.sh PROGRAM SCREENSHOT.png [SAMPLE]
# With EXPORT_TO set to a path, it also exports through F4, typing that path into
# the save dialog and closing the completion message with Enter. The program runs
# with a home and a configuration folder of its own, which must stay empty: it
# keeps no settings, and neither may Qt's dialogs for it.
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND"' ERR
program=$1
screenshot=$2
sample=${3:-Sphinx of black quartz 123}

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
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
  [ "$(wc -l <"$work/display")" -ge 1 ] && break # the number and its line end
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

is_gone() {
  ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Gives the window the keyboard and waits until it has it.
focus() {
  xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
  wait_for 300 has_focus "$1"
}

# The window's list, below the sample box (whose caret blinks), has changed
# from what it showed before Enter and holds still between two looks.
list_cut() {
  convert "$1" -gravity south -crop 100%x70%+0+0 +repage "$2"
}
list_painted() {
  import -window "$window" "$work/now.png"
  list_cut "$work/now.png" "$work/now-list.png"
  local changed still
  changed=$(compare -metric AE "$work/before-list.png" "$work/now-list.png" null: 2>&1 || true)
  [ "${changed%%.*}" -ge 1000 ] 2>/dev/null || return 1
  still=$(compare -metric AE "$work/last-list.png" "$work/now-list.png" null: 2>&1 || true)
  cp "$work/now-list.png" "$work/last-list.png"
  [ "$still" = "0" ]
}

# The program's visible windows that the window manager does not place (its
# menus) are more than $1.
popups() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r w; do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"
  done | wc -l
}
more_popups_than() {
  [ "$(popups)" -gt "$1" ]
}

# The server answers once the display's number is written in full.
wait_for 300 sh -c 'xdpyinfo >/dev/null 2>&1' || { echo "Xvfb does not answer on $DISPLAY"; cat "$work/xvfb.log"; exit 1; }

# A window manager frames the windows as on a desktop; it is up once it has
# named itself on the root window.
framed=""
if command -v openbox >/dev/null; then
  # with a home of its own: the program's must stay empty
  HOME="$work/wm" XDG_CONFIG_HOME="$work/wm/config" XDG_CACHE_HOME="$work/wm/cache" openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_for 600 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
    || { echo "openbox did not start"; cat "$work/wm.log"; exit 1; }
  framed=yes
fi

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Glyphane$' | head -n1 || true)
[ -n "$window" ] || { echo "no window titled Glyphane"; cat "$work/app.log"; exit 1; }

# The outer size, frame included, is the designed 443 x 314 at 10,10: the
# client area as the X server has it, widened by the frame the window manager
# declares (_NET_FRAME_EXTENTS: left, right, top, bottom).
outer() {
  local x y w h l=0 r=0 t=0 b=0 extents
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $NF} /Absolute upper-left Y/ {print "y=" $NF}
                                       /^ *Width:/ {print "w=" $NF} /^ *Height:/ {print "h=" $NF}')"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  echo "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t)) (frame $l,$r,$t,$b)"
}
if [ -n "$framed" ]; then
  wait_for 100 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || true
  for _ in $(seq 100); do
    seen=$(outer)
    [ "${seen%% *}" = "443x314+10+10" ] && break
    sleep 0.1
  done
  echo "outer geometry: $seen"
  [ "${seen%% *}" = "443x314+10+10" ] || { echo "the window's outer size is not 443x314 at 10,10"; exit 1; }
fi

focus "$window" || { echo "the window did not take the keyboard"; exit 1; }

# Characters typed through a remapped key (kana, kanji) can be lost while the
# program takes in the first keymap change: type once, clear the box, type again.
LC_ALL=C.UTF-8 xdotool type --delay 30 "$sample"
xdotool key ctrl+a BackSpace
LC_ALL=C.UTF-8 xdotool type --delay 30 "$sample"
import -window "$window" "$work/before.png"
list_cut "$work/before.png" "$work/before-list.png"
cp "$work/before-list.png" "$work/last-list.png"
xdotool key Return
wait_for 600 list_painted || true
import -window "$window" "$screenshot"

# The list must have changed what the window shows.
changed=$(compare -metric AE "$work/before.png" "$screenshot" null: 2>&1 || true)
echo "pixels changed by the list: $changed"
if [ "${changed%%.*}" -lt 1000 ] 2>/dev/null; then
  echo "the window did not change after Enter"
  exit 1
fi

if [ -n "${EXPORT_TO:-}" ]; then
  rm -f "$EXPORT_TO" # a file from an earlier run is no sign of this export
  xdotool key F4
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name '^名前を付けて保存$' | head -n1)
  [ -n "$dialog" ] || { echo "no save dialog titled 名前を付けて保存 (Qt's Japanese texts)"; exit 1; }
  focus "$dialog" || { echo "the save dialog did not take the keyboard"; exit 1; }
  xdotool key ctrl+a
  LC_ALL=C.UTF-8 xdotool type --delay 20 "$EXPORT_TO"
  xdotool key Return
  for _ in $(seq 100); do
    [ -f "$EXPORT_TO" ] && break
    sleep 0.1
  done
  [ -f "$EXPORT_TO" ] || { echo "the export wrote no file"; cat "$work/app.log"; exit 1; }
  done_box=""
  for _ in $(seq 150); do
    done_box=$(xdotool search --onlyvisible --name '^Glyphane$' | grep -v "^$window\$" | head -n1 || true)
    [ -n "$done_box" ] && break
    sleep 0.1
  done
  [ -n "$done_box" ] || { echo "no completion message"; exit 1; }
  focus "$done_box" || { echo "the completion message did not take the keyboard"; exit 1; }
  xdotool key Return
  wait_for 300 is_gone "$done_box" || { echo "the completion message did not close"; exit 1; }
  focus "$window" || { echo "the window did not take the keyboard back"; exit 1; }
fi

before_menu=$(popups)
xdotool key alt+o
wait_for 300 more_popups_than "$before_menu" || { echo "the menu did not open"; exit 1; }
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

# Nothing kept: no file in the home or configuration folder (Qt's file dialog
# would write QtProject.conf there as it is destroyed).
kept=$(find "$HOME" -type f)
if [ -n "$kept" ]; then
  echo "files written into the home folder:"
  echo "$kept"
  exit 1
fi
