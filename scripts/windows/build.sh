#!/usr/bin/env bash
# `make windows`: Glyphane for 64-bit Windows, cross-built here, as a zip of a
# folder to unpack anywhere and run: dist/glyphane-VERSION-windows-x64.zip.
#   1. installs the Debian packages the cross build needs (setup-deps.sh);
#   2. builds Qt, FreeType, HarfBuzz, ICU and fontconfig for Windows once per
#      machine, into a cache outside the work tree (build-deps.sh);
#   3. builds the program with the mingw-w64 toolchain file into build/windows;
#   4. gathers the executable, its templates, DLLs, Qt plugins and texts into
#      the folder, and zips it (package.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${GLYPHANE_WINDOWS_BUILD:-$root/build/windows}
testing=${GLYPHANE_WINDOWS_TESTING:-OFF}

bash "$root/scripts/windows/setup-deps.sh"
prefix=$(bash "$root/scripts/windows/build-deps.sh" | tail -1)

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DGLYPHANE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING="$testing" >/dev/null
nice -n 10 cmake --build "$build" --target glyphane -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
bash "$root/scripts/windows/package.sh" "$build" "$prefix" "$root/dist/glyphane-$version-windows-x64"
