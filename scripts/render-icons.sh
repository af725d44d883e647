#!/usr/bin/env bash
# Draws the hicolor PNG sizes of the icon from its SVG. Run after changing the SVG
# and commit the PNGs; the build itself does not need an SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.glyphane.Glyphane.svg -o "org.glyphane.Glyphane-$size.png"
done
