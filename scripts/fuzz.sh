#!/usr/bin/env bash
# `make fuzz`: each fuzz target for SECONDS, from the seed corpus in
# tests/fuzz/corpus, as many at a time as the machine has cores (each target is
# one process on one core). A target's log is in build/fuzz/NAME.log, a crashing
# input in build/fuzz/crashes/NAME-*; a target that fails prints its log's end
# and the run fails once all have ended.
# Usage: fuzz.sh SECONDS TARGET...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=$1
shift
build=$root/build/fuzz
mkdir -p "$build/crashes"

failures=$build/.failed-targets
rm -f "$failures"

run_one() {
  local t=$1
  mkdir -p "$build/corpus/$t"
  if "$build/tests/fuzz/fuzz_$t" "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" \
      -max_total_time="$seconds" -artifact_prefix="$build/crashes/$t-" -print_final_stats=1 \
      2>"$build/$t.log"; then
    echo "fuzz: $t for $seconds s: $(grep -E '^stat::number_of_executed_units' "$build/$t.log" || true)"
  else
    echo "fuzz: $t FAILED; the end of its log:"
    tail -40 "$build/$t.log"
    echo "$t" >>"$failures"
  fi
}

slots=$(nproc)
for t in "$@"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  run_one "$t" &
done
wait
if [ -s "$failures" ]; then
  echo "fuzz: failed: $(tr '\n' ' ' <"$failures")"
  exit 1
fi
