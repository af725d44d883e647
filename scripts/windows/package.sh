#!/usr/bin/env bash
# Gathers the Windows program folder and zips it:
#   package.sh BUILD_DIR PREFIXES OUT
# BUILD_DIR is the Windows build, PREFIXES the ';'-separated folders of the
# libraries (build-deps.sh), OUT the folder to make; OUT.zip is written beside it.
# The folder holds glyphane.exe with defhead and deffoot beside it, every DLL it
# loads that is not part of Windows, Qt's windows platform and style plugins,
# Qt's Japanese texts and qt.conf naming those folders.
set -euo pipefail
build=$1
IFS=';' read -r -a prefixes <<<"$2"
out=$3
triple=x86_64-w64-mingw32

rm -rf "$out" "$out.zip"
mkdir -p "$out"
cp "$build/program/glyphane.exe" "$build/program/defhead" "$build/program/deffoot" "$out/"

qt=""
for p in "${prefixes[@]}"; do
  [ -f "$p/bin/Qt6Core.dll" ] && qt=$p
done
[ -n "$qt" ] || { echo "package: no Qt among $2" >&2; exit 1; }
mkdir -p "$out/plugins/platforms" "$out/plugins/styles" "$out/translations"
cp "$qt/plugins/platforms/qwindows.dll" "$out/plugins/platforms/"
if [ -f "$qt/plugins/styles/qwindowsvistastyle.dll" ]; then
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$out/plugins/styles/"
fi
cp /usr/share/qt6/translations/qtbase_ja.qm "$out/translations/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' >"$out/qt.conf"

# Every DLL that the executable and the plugins load, and those they load in
# turn, found among the libraries and the cross compiler's runtime; names found
# nowhere there are Windows' own.
search=()
for p in "${prefixes[@]}"; do search+=("$p/bin"); done
gcc_version=$($triple-g++-posix -dumpversion) # "12" or "12-posix", by the compiler's build
search+=("/usr/lib/gcc/$triple/${gcc_version%-posix}-posix" "/usr/$triple/lib")
declare -A seen=()
queue=("$out/glyphane.exe" "$out"/plugins/*/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$out/"
        queue+=("$out/$dll")
        break
      fi
    done
  done < <($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# ICU's data, cut to what the program opens: the character and line break
# rules with the dictionaries that line breaking of Thai, Lao, Khmer and Burmese
# calls on, and the NFKC case folding of the name search; no collation, as on
# Windows the catalogue is sorted by the system. Properties, bidi classes and
# NFC are built into ICU's common library. The archive is read out of the data DLL, trimmed with icupkg
# (--ignore-deps: the root break bundle names iterators the program never
# makes) and linked again as a DLL exporting the same one symbol.
icu_data=("$out"/icudt[0-9]*.dll)
if [ -f "${icu_data[0]}" ]; then
  dll=${icu_data[0]}
  name=$(basename "$dll" .dll) # icudtNN
  work=$(mktemp -d)
  mkdir "$work/all" # icupkg takes the archive's name, which its items start with, from the file's
  $triple-objcopy -O binary --only-section=.rodata "$dll" "$work/all/${name}l.dat"
  icupkg -l "$work/all/${name}l.dat" >"$work/items"
  printf '%s\n' brkitr/res_index.res brkitr/root.res brkitr/char.brk brkitr/line.brk \
    brkitr/thaidict.dict brkitr/laodict.dict brkitr/khmerdict.dict brkitr/burmesedict.dict \
    nfkc_cf.nrm >"$work/keep"
  grep -vxF -f "$work/keep" "$work/items" >"$work/remove.lst"
  icupkg -tl --ignore-deps -r "$work/remove.lst" "$work/all/${name}l.dat" "$work/${name}l.dat" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }
  [ "$(icupkg -l "$work/${name}l.dat" | wc -l)" -eq "$(wc -l <"$work/keep")" ] ||
    { echo "package: ICU's data lacks some of $(tr '\n' ' ' <"$work/keep")" >&2; exit 1; }
  genccode -q -a gcc-mingw64 -e "$name" -d "$work" "$work/${name}l.dat"
  $triple-gcc -shared -nostdlib -Wl,-e,0 -o "$dll" "$work/${name}l_dat.S"
  rm -rf "$work"
fi

# Nothing that ships keeps its symbols or debugging sections: they are most of
# each binary's size (libstdc++ 23.7 MB, 2.0 MB without). The resources (the
# executable's version record, icon and manifest) and the plugins' metadata
# are sections of their own, which stripping keeps.
find "$out" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec $triple-strip --strip-all {} +

(cd "$(dirname "$out")" && zip -q -r -X "$(basename "$out").zip" "$(basename "$out")")
echo "$out.zip"
