#!/usr/bin/env bash
# With no display to show a window on, the program says so in one line on
# standard error and ends, instead of Qt's page of platform-plugin messages.
set -u
program=$1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
echo "exit code: $status"
echo "output: $out"
[ "$status" -eq 1 ] || { echo "expected exit code 1"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
grep -q 'no display' <<<"$out" || { echo "expected it to say there is no display"; exit 1; }
