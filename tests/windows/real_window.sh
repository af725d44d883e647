#!/usr/bin/env bash
# The zipped folder, unpacked in a new place and started under Wine on a virtual
# X screen, used as a user does, by keys: a sample with kana typed, Enter, F4,
# a file name typed into Windows' own save dialog, the completion message
# closed, the program closed through its menu. The exported document is then
# checked; a screenshot of the listed window is kept.
#   real_window.sh ZIP SCREENSHOT      (WINEPREFIX: the tests' Wine prefix)
set -euo pipefail
sample="Glyphane かなカナ 漢字 123"

# Every step waits for the state it needs (a window shown, focused or gone, the
# list painted, the menu open, the process ended), polling within a generous
# limit: a loaded machine only makes it take longer, never skip a step.

# Runs the command until it succeeds, for up to $1 seconds; fails otherwise.
wait_until() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# The id of a visible window whose title matches $1 and which is not $2.
visible_named() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -v "^${2:-none}\$" | head -1 || true
}

# Waits up to $2 seconds for a visible window whose title matches $1 (and which
# is not $3); prints its id.
window_named() {
  local id="" end=$((SECONDS + $2))
  while [ -z "$id" ] && [ "$SECONDS" -lt "$end" ]; do
    id=$(visible_named "$1" "${3:-}")
    [ -n "$id" ] || sleep 0.2
  done
  echo "$id"
}

is_shown() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

is_gone() {
  ! is_shown "$1"
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Gives the window the keyboard and waits until it has it.
focus() {
  xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
  wait_until 30 has_focus "$1"
}

# The program's visible windows (the main window, its dialogs and popups),
# by their class, which Wine names after the executable.
program_windows() {
  xdotool search --onlyvisible --class 'glyphane' 2>/dev/null | sort || true
}

# A popup of the program (a window the window manager does not place: the
# menu) is shown beside the windows it had before ($1).
popup_open() {
  local w
  for w in $(comm -13 <(echo "$1") <(program_windows)); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}

# The process has ended (a zombie not yet reaped has ended too).
process_gone() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}

# A digest of the window's lower part (the list and the status line, below the
# sample box with its blinking caret).
list_digest() {
  import -window "$1" -gravity south -crop 100%x70%+0+0 +repage rgb:- 2>/dev/null | md5sum
}

# The list differs from $2 and has kept still for a second or more.
last_digest=""
still_since=0
list_painted() {
  local now
  now=$(list_digest "$1")
  if [ "$now" = "$2" ] || [ "$now" != "${last_digest:-}" ]; then
    last_digest=$now
    still_since=$SECONDS
    return 1
  fi
  [ $((SECONDS - still_since)) -ge 2 ]
}

fail() {
  echo "$1"
  echo "windows shown:"
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "  $w: $(xdotool getwindowname "$w" 2>/dev/null)"
  done
  import -window root "$WORK/failed.png" 2>/dev/null && cp "$WORK/failed.png" "${SHOT%.png}-failed.png" || true
  tail -n 40 "$WORK/out.log" 2>/dev/null || true
  exit 1
}

if [ "${1:-}" = --on-screen ]; then
  # Runs inside xvfb-run (whose server keeps its key map: -noreset). As on a
  # Japanese keyboard with its input method, each kana and kanji of the sample
  # and of the file's name has a key of its own before Wine reads the keyboard:
  # Wine lags behind a key that xdotool remaps while it runs.
  spare=($(xmodmap -pke | sed -n 's/^keycode *\([0-9]*\) =$/\1/p'))
  n=0
  for c in $(LC_ALL=C.UTF-8 python3 -c 'import sys; print(" ".join(sorted({"U%04X" % ord(c) for c in "".join(sys.argv[1:]) if ord(c) > 127})))' "$sample" "$EXPORT_WINDOWS_PATH"); do
    xmodmap -e "keycode ${spare[$n]} = $c $c"
    n=$((n + 1))
  done
  cd "$FOLDER"
  wine glyphane.exe >"$WORK/out.log" 2>&1 &
  program=$!
  main=$(window_named '^Glyphane$' 120)
  [ -n "$main" ] || fail "no window titled Glyphane came up"
  focus "$main" || fail "the main window did not take the keyboard"

  empty=$(list_digest "$main")
  LC_ALL=C.UTF-8 xdotool type --delay 60 "$sample"
  xdotool key Return
  wait_until 120 list_painted "$main" "$empty" || fail "the list was not painted"
  import -window root "$SHOT"

  xdotool key F4
  dialog=$(window_named '^名前を付けて保存$' 120)
  [ -n "$dialog" ] || fail "no save dialog titled 名前を付けて保存 (Windows' own, in Japanese)"
  focus "$dialog" || fail "the save dialog did not take the keyboard"
  # The file name box has the focus; a whole Windows path is typed into it.
  xdotool key ctrl+a
  LC_ALL=C.UTF-8 xdotool type --delay 30 "$EXPORT_WINDOWS_PATH"
  xdotool key Return
  wait_until 120 test -s "$EXPORT_TO" || fail "the export wrote no file"
  done_box=$(window_named '^Glyphane$' 120 "$main")
  [ -n "$done_box" ] || fail "no completion message"
  focus "$done_box" || fail "the completion message did not take the keyboard"
  xdotool key Return
  wait_until 60 is_gone "$done_box" || fail "the completion message did not close"

  focus "$main" || fail "the main window did not take the keyboard back"
  before=$(program_windows)
  xdotool key alt+o
  wait_until 60 popup_open "$before" || fail "the menu 操作 did not open"
  xdotool key x
  wait_until 120 is_gone "$main" || fail "the program did not close through its menu"
  wait_until 120 process_gone "$program" || fail "the program's process did not end"
  echo "closed through its menu"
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

# Mark the templates beside the executable, so the export shows which it read.
printf '<!-- unpacked header -->\r\n' >>"$FOLDER/defhead"
printf '<!-- unpacked footer -->\r\n' >>"$FOLDER/deffoot"

# As on a Japanese Windows, a Japanese font among the system's fonts (Wine has
# none of its own), and the program's fonts found through its own configuration.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf \
  "$WINEPREFIX/drive_c/windows/Fonts/"
unset FONTCONFIG_FILE

# Drive Z: is this machine's root.
# The file's name in kana and kanji, of the sample's own characters: keys are
# given to at most a few characters (Wine drops the higher spare keycodes).
export EXPORT_TO="$WORK/かなカナ 漢字.html"
export EXPORT_WINDOWS_PATH="Z:${EXPORT_TO//\//\\}"
xvfb-run -a -s "-noreset -screen 0 1280x800x24" bash "$0" --on-screen

out=$EXPORT_TO
head -c 3 "$out" | grep -q '<!D' || { echo "the document does not start with the header template"; exit 1; }
grep -q $'<!-- unpacked header -->\r$' "$out" || { echo "the header beside the executable was not used"; exit 1; }
tail -n1 "$out" | grep -q $'<!-- unpacked footer -->\r$' || { echo "the footer beside the executable was not used"; exit 1; }
# Every line ends in CR LF, as on Linux.
if grep -q $'[^\r]$' "$out" || grep -q $'^$' "$out"; then
  echo "a line of the document does not end in CR LF"
  exit 1
fi
rows=$(grep -c '<TR>' "$out" || true)
echo "rows exported: $rows"
[ "$rows" -ge 2 ] || { echo "the document lists no fonts"; exit 1; }
grep -q "$sample" "$out" || { echo "the typed sample is not in the document, in UTF-8"; exit 1; }
grep -q 'IPAゴシック' "$out" || { echo "the Japanese font of the system is not listed under its Japanese name"; exit 1; }
echo "real window under Wine: ok"
