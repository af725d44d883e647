#!/usr/bin/env bash
# The Windows program's start with a Japanese desktop's fonts (bench/desktop_fonts.py,
# about 430 files, installed by `bash scripts/setup-deps.sh bench`) in a Wine
# prefix's fonts folder, as a Windows machine keeps them: the first start in a new
# prefix, warm starts, and the first start after a font is added to the folder.
#   start_bench.sh PROGRAM_FOLDER START_BENCH_EXE [RUNS]
# PROGRAM_FOLDER is the unpacked zip (package.sh); START_BENCH_EXE the build's
# glyphane_start_bench.exe, copied into it and run there, as the program runs.
# Prints each run's figures (start_bench.cpp) and the wall time of the process.
set -euo pipefail
program=$(cd "$1" && pwd)
bench=$2
runs=${3:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
# Wine's own font list is the prefix's fonts folder alone: the host's fontconfig
# (which Wine reads this machine's fonts through) is given a configuration with
# no fonts. A program folder with fontconfig's configuration of its own gets that
# one, which names only Windows' font folders (nothing on this machine).
if [ -f "$program/etc/fonts/fonts.conf" ]; then
  export FONTCONFIG_FILE=$program/etc/fonts/fonts.conf
else
  printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/host-cache</cachedir></fontconfig>\n' "$work" >"$work/fonts.conf"
  export FONTCONFIG_FILE=$work/fonts.conf
fi
wineboot --init >/dev/null 2>&1
# A crash ends the run with a backtrace, not a crash dialog waiting for a click.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver --wait
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
/usr/bin/python3 -c "import sys; sys.path.insert(0, '$root/bench'); import desktop_fonts; print('\n'.join(desktop_fonts.font_files()))" |
  while read -r file; do cp "$file" "$fonts/"; done
echo "fonts folder: $(ls "$fonts" | wc -l) files"
cp "$bench" "$program/glyphane_start_bench.exe"
wineserver -p # one server for every run, as on a desktop session

run() {
  local label=$1 start end
  start=$(date +%s%N)
  line=$(cd "$program" && wine ./glyphane_start_bench.exe 2>/dev/null | tr -d '\r')
  end=$(date +%s%N)
  echo "$label: $line wall_ms $(( (end - start) / 1000000 ))"
}
run "first start in a new prefix"
for i in $(seq "$runs"); do run "warm $i"; done
/usr/bin/python3 "$root/tests/fixtures/make_fonts.py" "$work/added" --family "Added Font" >/dev/null
cp "$work/added/fixture-00000.ttf" "$fonts/added-font.ttf"
run "first start after adding a font"
for i in $(seq "$runs"); do run "warm after adding $i"; done
rm -f "$program/glyphane_start_bench.exe"
echo "written in the profile: $(cd "$WINEPREFIX/drive_c/users" && find . -path '*fontconfig*' -type f | wc -l) fontconfig files"
