#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the layout, validates the
# desktop entry and AppStream metainfo, then starts the installed program through
# its bin/ link in a real X window, exports once, and checks that the templates
# beside the installed executable were the ones used.
#   installed_program.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
id=org.glyphane.Glyphane

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/install prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

link="$prefix/bin/glyphane"
[ -L "$link" ] || { echo "bin/glyphane is not a link"; exit 1; }
program=$(readlink -f "$link")
folder=$(dirname "$program")
for f in defhead deffoot; do
  [ -f "$folder/$f" ] || { echo "$f is not beside the executable"; exit 1; }
done
for f in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/16x16/apps/$id.png" \
         "share/icons/hicolor/256x256/apps/$id.png"; do
  [ -f "$prefix/$f" ] || { echo "missing $f"; exit 1; }
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# Mark the installed templates, so the export shows which ones it read.
printf '<!-- installed header -->\n' >> "$folder/defhead"
printf '<!-- installed footer -->\n' >> "$folder/deffoot"

out="$work/exported list.html"
EXPORT_TO="$out" bash "$source/tests/real_window.sh" "$link" "$work/shot.png"

head -c 3 "$out" | grep -q '<!D' || { echo "the document does not start with the header template"; exit 1; }
grep -q $'<!-- installed header -->\r$' "$out" || { echo "the installed header was not used"; exit 1; }
tail -n1 "$out" | grep -q $'<!-- installed footer -->\r$' || { echo "the installed footer was not used"; exit 1; }
grep -c '<TR>' "$out" | xargs echo "rows exported:"
echo "installed program: ok"
