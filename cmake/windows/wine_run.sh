#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest, as its emulator:
#   wine_run.sh WINE PROGRAM [ARGUMENTS...]
# A program that crashes fails, whatever status it ends with. Wine says so on
# its standard error ("wine: Unhandled page fault ... starting debugger...")
# and its crash debugger prints the exception and a backtrace; but when the
# crash is in a thread of a program whose main thread is waiting, the debugger
# ends the process with status 0, which ctest takes for a pass with the rest of
# the suite never run.
set -uo pipefail
wine=$1
shift
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# Standard error through tee, standard output as it is.
{ "$wine" "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2; } 3>&1
status=${PIPESTATUS[0]}
if grep -q '^wine: Unhandled ' "$errors"; then
  echo "wine_run: $1 crashed (status $status): $(grep -m1 '^wine: Unhandled ' "$errors")" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
