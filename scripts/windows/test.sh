#!/usr/bin/env bash
# `make test-windows`: the Windows build with its tests (tests/windows), run by
# ctest under Wine in a private prefix made inside the build folder; then the
# folder's zip as `make windows` makes it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${GLYPHANE_WINDOWS_BUILD:-$root/build/windows}

GLYPHANE_WINDOWS_TESTING=ON bash "$root/scripts/windows/build.sh"
nice -n 10 cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure --timeout 600
