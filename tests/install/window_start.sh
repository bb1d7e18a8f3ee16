#!/usr/bin/env bash
# window_start.sh PREFIX WORK, inside an X server: the installed editor on a
# picture in a window, from the prefix's own window module, left with q typed
# into the window; the picture comes back in temp.gfx beside it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
prefix=$1
work=$2

picture=$work/art/cat.gfx
mkdir -p "$work/art"
printf 'Dravik version 2.5\r\n 10  10 \r\n' >"$picture"
# Columns 0 to 10 of rows 0 to 10; the last column and row lie outside the
# picture and are 0.
for ((c = 0; c <= 10; ++c)); do
  for ((r = 0; r <= 10; ++r)); do
    if ((c < 10 && r < 10)); then printf ' 40 \r\n'; else printf ' 0 \r\n'; fi
  done
done >>"$picture"

"$prefix/bin/dravik13" "$picture" >"$work/window.out" 2>"$work/window.err" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1) ||
  fail "no window: $(cat "$work/window.err")"
expect_equal "the window module loaded" \
  "$(grep -o '/[^ ]*dravik13-window\.so' "/proc/$pid/maps" | sort -u)" \
  "$prefix/lib/dravik13/dravik13-window.so"
xdotool windowfocus --sync "$window" key q
status=0
wait "$pid" || status=$?
expect_equal "the windowed editor's exit status ($(cat "$work/window.err"))" "$status" 0
cmp -s "$picture" "$work/art/temp.gfx" || fail "temp.gfx beside the picture is not the picture"
