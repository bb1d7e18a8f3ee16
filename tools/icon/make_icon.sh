#!/usr/bin/env bash
# make_icon.sh [DRAVIK13]: draws the icon in the editor (headless, through the
# script draw_icon.py writes), keeps the picture as data/icons/dravik13.gfx and
# cuts the real-size preview out of the screen shot into the hicolor PNGs of
# data/icons/: twice, four, eight and sixteen times enlarged pixel for pixel,
# and smoothed down to the small sizes. Needs ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
editor=$(realpath "${1:-$here/build/apps/dravik13}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$here/data/drive_c/velmor~1/ramps.pal" "$work/"
python3 "$here/tools/icon/draw_icon.py" >"$work/draw.script"
(cd "$work" && DRAVIK13_HOST=headless DRAVIK13_SCRIPT=draw.script DRAVIK13_DRIVE_C="$here/data/drive_c" \
  "$editor" >/dev/null)

icons="$here/data/icons"
mkdir -p "$icons"
cp "$work/dravik13.gfx" "$icons/dravik13.gfx"
# Colour 0 is the background: transparent in the icon.
convert "$work/editor.bmp" -crop 32x32+490+0 +repage -transparent black "$work/icon.png"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$icons/hicolor/${size}x${size}/apps"
  if ((size % 32 == 0)); then
    filter=(-filter point -resize "${size}x${size}")
  else
    filter=(-filter Catrom -resize "${size}x${size}")
  fi
  convert "$work/icon.png" "${filter[@]}" -strip "PNG32:$icons/hicolor/${size}x${size}/apps/dravik13.png"
done
echo "icons written to $icons"
