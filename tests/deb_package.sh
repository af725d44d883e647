#!/usr/bin/env bash
# Builds the .deb with CPack and checks that it holds the program folder and the
# bin/ link, and that every dependency it names is a package Debian knows.
#   deb_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/glyphane_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/lib/glyphane/glyphane ./usr/lib/glyphane/defhead ./usr/lib/glyphane/deffoot \
            ./usr/share/applications/org.glyphane.Glyphane.desktop; do
  grep -q " $path\$" <<<"$contents" || { echo "missing $path"; exit 1; }
done
grep -q ' ./usr/bin/glyphane -> ../lib/glyphane/glyphane$' <<<"$contents" || { echo "no bin/ link"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for alternative in $(sed 's/([^)]*)//g; s/[,|]/ /g' <<<"$depends"); do
  apt-cache show "$alternative" >/dev/null 2>&1 || { echo "unknown package: $alternative"; exit 1; }
done
echo "package: ok"
