#!/usr/bin/env bash
# A Windows program that crashes in the tests' Wine prefix, on a display, run
# as ctest runs the Windows tests (CMAKE_CROSSCOMPILING_EMULATOR): it ends at
# once, with a failing status and the crash debugger's account of it (the
# exception and a backtrace) in its output, instead of waiting on the crash
# dialog until the test's timeout or passing with status 0.
#   crash_ends.sh PREFIX CRASH_PROBE_EXE EMULATOR...
set -uo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all
probe=$2
shift 2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
timeout 60 xvfb-run -a "$@" "$probe" >"$out" 2>&1
status=$?
cat "$out"
if [ "$status" -eq 124 ]; then
  echo "the crashed program was still waiting after 60 s"
  exit 1
fi
[ "$status" -ne 0 ] || { echo "the crash ended with status 0"; exit 1; }
grep -q '^crash probe started' "$out" || { echo "the probe did not start"; exit 1; }
grep -q 'Unhandled exception: page fault on write access to 0x0000000000000000' "$out" &&
  grep -q '^Backtrace:' "$out" || { echo "no account of the crash in the output"; exit 1; }
echo "the crash ended the program at once, with status $status"
