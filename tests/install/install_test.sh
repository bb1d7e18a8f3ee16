#!/usr/bin/env bash
# install_test.sh BUILD: installs BUILD into a temporary prefix, moves the
# prefix, and checks the moved installation: the files, the menu entry, the
# picture type, the manual pages, and the installed editor run headless from
# the menu's folder through the help viewer and a sample palette.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_test "$1"

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
prefix=$work/moved

for file in bin/dravik13 bin/gfxview bin/gfxdemo share/dravik13/drive_c/velmor~1/dravik13.txt \
  share/dravik13/drive_c/velmor~1/grey.pal share/dravik13/drive_c/velmor~1/ramps.pal share/applications/dravik13.desktop \
  share/mime/packages/dravik13.xml share/man/man1/dravik13.1.gz share/man/man1/gfxview.1.gz \
  share/man/man1/gfxdemo.1.gz lib/dravik13/dravik13-window.so; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in "$prefix"/bin/*; do
  case $(basename "$program") in
    dravik13 | gfxview | gfxdemo) ;;
    *) fail "$(basename "$program") is installed, but it is no program for users" ;;
  esac
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/dravik13.png
  expect_equal "icon $size" "$(identify -format '%m %wx%h' "$icon")" "PNG ${size}x${size}"
done

desktop-file-validate "$prefix/share/applications/dravik13.desktop"

# The picture type, as the desktop's database would hold it.
mkdir -p "$work/mime/packages"
cp "$prefix/share/mime/packages/dravik13.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2>/dev/null
grep -q '^50:image/x-dravik13:\*\.gfx$' "$work/mime/globs2" || fail "no .gfx in the mime globs"
grep -q 'image/x-dravik13' "$work/mime/magic" || fail "no Dravik 13 magic"

for page in dravik13 gfxview gfxdemo; do
  MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/man.err"
  [ ! -s "$work/man.err" ] || fail "man $page: $(cat "$work/man.err")"
  for section in NAME SYNOPSIS OPTIONS ENVIRONMENT "EXIT STATUS"; do
    grep -q "^$section" "$work/$page.txt" || fail "man $page has no $section"
  done
done
grep -q "^FILES" "$work/dravik13.txt" && grep -q "^KEYS" "$work/dravik13.txt" ||
  fail "man dravik13 has no FILES or KEYS"

expect_equal "dravik13 --version" "$(env -u DISPLAY "$prefix/bin/dravik13" --version)" \
  "dravik13 (Dravik 13) 2.5"
expect_equal "gfxview --version" "$(env -u DISPLAY "$prefix/bin/gfxview" --version)" \
  "gfxview (Dravik 13) 2.5"

# The moved prefix's own data must serve: its ramps.pal is marked (entry 31
# magenta), and the editor's copy of it must show so.
printf '\77\0\77' | dd of="$prefix/share/dravik13/drive_c/velmor~1/ramps.pal" bs=1 seek=$((7 + 4 * 31)) conv=notrunc \
  status=none
run_editor_from_menu "$prefix/bin/dravik13" "$work"
expect_equal "the marked entry" "$(shown_entry "$work/home/Pictures/Dravik13/ramps.pal" 31)" "#FF00FF"

if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$here/window_start.sh" "$prefix" "$work"
else
  echo "no Xvfb or xdotool: the window start skipped"
fi
echo "install test passed: $prefix"
