#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, the libraries Glyphane stands on, from
# Debian's own source packages: expat, zlib, libpng, FreeType, HarfBuzz,
# fontconfig, ICU and Qt's base module (core, gui, widgets, print support,
# testlib and the windows and offscreen platform plugins, with the host tools of
# Debian's qt6-base-dev-tools).
#
# Each library is built once per machine into a folder of its own under
#   ${GLYPHANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/glyphane-windows}
# named by its source version and a hash of its recipe below, of the toolchain
# file, the cross compiler's version and the folders of the libraries it is
# built on; a later run finds it there and builds nothing. The last line printed
# on standard output is the list of those folders, separated by ';', for
# GLYPHANE_WINDOWS_PREFIX. Everything else goes to standard error, and each
# build's output to a log in its folder.
#
# Runs at the lowest priority: the machine is shared.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
cache=${GLYPHANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/glyphane-windows}
jobs=${GLYPHANE_WINDOWS_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32

renice -n 19 -p $$ >/dev/null 2>&1 || true

# The source versions. Qt's and ICU's must be those whose host tools are
# installed.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
icu_version=$(dpkg-query -W -f='${Version}' icu-devtools)
declare -A version=(
  [expat]=2.5.0-1+deb12u2
  [zlib]=1:1.2.13.dfsg-1
  [libpng1.6]=1.6.39-2+deb12u5
  [freetype]=2.12.1+dfsg-5+deb12u4
  [harfbuzz]=6.0.0+dfsg-3
  [fontconfig]=2.14.1-4
  [icu]=$icu_version
  [qt6-base]=$qt_version
)
declare -A depends=(
  [expat]=""
  [zlib]=""
  [libpng1.6]="zlib"
  [freetype]="zlib libpng1.6"
  [harfbuzz]="freetype"
  [fontconfig]="expat zlib libpng1.6 freetype" # and what freetype2.pc requires
  [icu]=""
  [qt6-base]="zlib libpng1.6 freetype harfbuzz"
)
order=(expat zlib libpng1.6 freetype harfbuzz fontconfig icu qt6-base)

log() { echo "windows deps: $*" >&2; }

common_hash=$( { cat "$toolchain"; $triple-g++-posix --version | head -1; } | sha256sum | cut -c1-12)

# build_NAME is the recipe of each library, NAME spelt as a shell function's name.
function_of() { local name=${1//-/_}; echo "${name//./_}"; }

declare -A prefix
key_of() {
  local name=$1 recipe
  recipe=$(declare -f "build_$(function_of "$name")")
  # and the helper it builds with
  [[ $recipe == *cmake_cross* ]] && recipe+=$(declare -f cmake_cross)
  local parts="${version[$name]} $common_hash $recipe"
  for d in ${depends[$name]}; do parts+=" ${prefix[$d]}"; done
  echo "$name-${version[$name]//[:+~]/_}-$(printf '%s' "$parts" | sha256sum | cut -c1-12)"
}

# cmake_cross SOURCE BUILD [cmake options]: configures, builds and installs a
# CMake project for Windows into $out.
cmake_cross() {
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DGLYPHANE_WINDOWS_PREFIX="$deps_prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=ON "$@"
  cmake --build "$build" -j"$jobs"
  cmake --install "$build"
}

# Unpacks Debian's source package, with Debian's patches applied, into
# $work/source, unless an interrupted build left it there.
fetch_source() {
  local name=$1
  if [ ! -f "$work/source/.unpacked" ]; then
    rm -rf "$work/source"
    mkdir -p "$work/source"
    (cd "$work/source" && apt-get source -q "$name=${version[$name]}" >&2) \
      || { log "$name ${version[$name]} not in the archive; taking its newest source";
           (cd "$work/source" && apt-get source -q "$name" >&2); }
    touch "$work/source/.unpacked"
  fi
  src=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d | head -1)
}

# Debian's security patches test XML_DTD's value, as the autotools header defines
# it; CMake's header defines it empty.
build_expat() {
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat/expat_config.h.cmake"
  cmake_cross "$src/expat" "$work/build" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
}

# Debian's source leaves out win32/, whose version record the CMake build
# compiles into the DLL: a bare one stands in. Its pkg-config file goes beside
# the other libraries' (lib/pkgconfig), where theirs are looked for.
build_zlib() {
  mkdir -p "$src/win32"
  [ -f "$src/win32/zlib1.rc" ] || printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' >"$src/win32/zlib1.rc"
  cmake_cross "$src" "$work/build" -DINSTALL_PKGCONFIG_DIR="$out/lib/pkgconfig"
}

# PNG for FreeType's colour bitmap glyphs (CBDT, sbix) and Qt's images.
build_libpng1_6() {
  cmake_cross "$src" "$work/build" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
}

# With zlib and PNG (colour bitmap glyphs); without bzip2 and Brotli, so
# bzip2-compressed PCF and WOFF2 files are out.
build_freetype() {
  cmake_cross "$src" "$work/build" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_harfbuzz() {
  cmake_cross "$src" "$work/build" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_BUILD_TESTS=OFF
}

build_fontconfig() {
  mkdir -p "$work/build"
  cd "$work/build"
  PKG_CONFIG_LIBDIR="$deps_pkgconfig" PKG_CONFIG_PATH="" \
    "$src/configure" --host=$triple --prefix="$out" --disable-static --enable-shared \
    --disable-docs --disable-nls --disable-cache-build
  make -j"$jobs"
  make install
}

# ICU's cross build runs ICU's tools on this machine: Debian's own, of the same
# version (icu-devtools), stand in for a native build of them. The host side is
# only configured, for the two files that describe it to the cross build. The
# data are packed from the prebuilt archive in the source.
# The program uses ICU for character and line breaks, bidi, normalisation and
# scripts; Windows sorts the catalogue. Collation, formatting, transliteration,
# regular expressions, code pages, IDNA, sentence break exceptions and
# registered services are left out (nearly all of the i18n library), in the
# installed uconfig.h too, so that what is built on it sees the same
# configuration. Built for size (-Os), as Qt is.
build_icu() {
  local options=(--disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio)
  local off
  for off in COLLATION FORMATTING TRANSLITERATION REGULAR_EXPRESSIONS CONVERSION LEGACY_CONVERSION IDNA SERVICE \
             FILTERED_BREAK_ITERATION; do
    sed -i "s/^#   define UCONFIG_NO_$off 0\$/#   define UCONFIG_NO_$off 1/" "$src/source/common/unicode/uconfig.h"
    grep -q "^#   define UCONFIG_NO_$off 1\$" "$src/source/common/unicode/uconfig.h"
  done
  mkdir -p "$work/host/bin" "$work/build"
  cd "$work/host"
  "$src/source/runConfigureICU" Linux "${options[@]}"
  make config/icucross.mk config/icucross.inc
  for tool in icupkg pkgdata genccode gencmn genrb genbrk gencfu gencnval gendict gennorm2 gensprep makeconv \
              escapesrc icuexportdata; do
    ln -sf "$(command -v "$tool" || echo "/usr/sbin/$tool")" "$work/host/bin/$tool"
  done
  cd "$work/build"
  CFLAGS=-Os CXXFLAGS=-Os "$src/source/configure" --host=$triple --with-cross-build="$work/host" --prefix="$out" \
    --with-data-packaging=library --disable-tools "${options[@]}"
  make -j"$jobs"
  make install
}

# Qt's base module without what the program does not use (network, SQL, D-Bus,
# OpenGL, XML, concurrency, image format plugins, Markdown and ODF text, MIME
# types, time zones, other calendars, undo stacks, session management, the
# tray, and the widgets and dialogs no window of the program shows), built for
# size (-Os). The print dialogs need the date editor and with it the calendar
# and table view, the Vista style the input dialog; the tests use the Fusion
# style and style sheets (the list's scroll bar paints as QScrollBar under
# one). The Direct2D feature stays, as without it Qt 6.4 leaves out the
# DirectWrite font engine that its Windows print engine calls, but not its
# platform plugin (Direct2D 1.1). Regular expressions are few and short: no
# PCRE2 JIT compiler. Debian's source lacks the Wacom tablet header, so no
# tablet events. FreeType (for the freetype font engine), HarfBuzz, zlib and PNG
# are the ones built above, not Qt's bundled copies.
build_qt6_base() {
  sed -i 's/^qt_internal_extend_target(BundledPcre2 CONDITION QNX OR UIKIT$/& OR WIN32/' \
    "$src/src/3rdparty/pcre2/CMakeLists.txt"
  grep -q '^qt_internal_extend_target(BundledPcre2 CONDITION QNX OR UIKIT OR WIN32$' "$src/src/3rdparty/pcre2/CMakeLists.txt"
  local off=(
    opengl tabletevent network sql dbus xml concurrent icu fontconfig vulkan sql_sqlite jpeg gif ico
    textmarkdownreader textmarkdownwriter textodfwriter direct2d1_1
    mimetype timezone xmlstream sharedmemory systemsemaphore commandlineparser identityproxymodel
    transposeproxymodel concatenatetablesproxymodel jalalicalendar hijricalendar islamiccivilcalendar sha3_fast
    sessionmanager movie imageformat_ppm imageformat_xbm systemtrayicon undocommand undostack undogroup raster_fp
    mdiarea splashscreen lcdnumber dial toolbox fontcombobox fontdialog colordialog errormessage
    wizard commandlinkbutton keysequenceedit syntaxhighlighter datawidgetmapper columnview undoview textbrowser
    listwidget treewidget tablewidget dockwidget
  )
  local feature options=()
  for feature in "${off[@]}"; do options+=("-DFEATURE_$feature=OFF"); done
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DGLYPHANE_WINDOWS_PREFIX="$deps_prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_optimize_size=ON "${options[@]}" \
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=ON \
    -DFEATURE_system_zlib=ON -DFEATURE_png=ON -DFEATURE_system_png=ON -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF
  cmake --build "$work/build" -j"$jobs"
  cmake --install "$work/build"
}

mkdir -p "$cache"
only=("$@") # names given: build just those (and find the rest's folders)

for name in "${order[@]}"; do
  key=$(key_of "$name")
  out=$cache/$key
  prefix[$name]=$out
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then
    continue
  fi
  # One build of each recipe at a time on the machine: a second run waits, then
  # finds it built; a run that wants another recipe of the same library (another
  # checkout's) does not wait for it.
  exec 9>"$cache/.lock-$key"
  flock 9
  [ -f "$out/.complete" ] && continue

  deps_prefix=""
  deps_pkgconfig=""
  for d in ${depends[$name]}; do
    deps_prefix+="${deps_prefix:+;}${prefix[$d]}"
    deps_pkgconfig+="${deps_pkgconfig:+:}${prefix[$d]}/lib/pkgconfig"
  done

  # The build happens in $cache/.work-KEY, kept when it fails or is stopped, so
  # that the next run with the same key goes on from where it was.
  work=$cache/.work-$key
  if [ ! -f "$work/.key" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    echo "$key" >"$work/.key"
    log "building $name ${version[$name]} into $out (log: $out/build.log)"
  else
    log "going on with the build of $name ${version[$name]} into $out (log: $out/build.log)"
  fi
  started=$(date +%s)
  mkdir -p "$out"
  # In a job of its own, so that the first failing command stops it.
  ( set -e; fetch_source "$name"; "build_$(function_of "$name")" ) >>"$out/build.log" 2>&1 &
  if ! wait $!; then
    log "building $name failed; the end of $out/build.log:"
    tail -30 "$out/build.log" >&2
    exit 1
  fi
  rm -rf "$work"
  echo "$(( $(date +%s) - started ))" >>"$out/.seconds" # one line per run that built it
  touch "$out/.complete"
  log "$name built in $(( $(date +%s) - started )) s"
done

list=""
for name in "${order[@]}"; do list+="${list:+;}${prefix[$name]}"; done
echo "$list"
