#!/usr/bin/env bash
# undo_keys.sh DRAVIK13
# Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z typed on the real keyboard reach the editor
# in its window as undo, redo and redo: a fill is undone and redone twice,
# the grid showing each state, and the exit keeps the filled picture.
program=$1
source "$(dirname "$0")/window_session.sh"

start_in_pictures_folder

start_xvfb
DRAVIK13_SCALE=1 start_program "$program"
wait_for_frame_size 640 480
focus_window

# The colour of window pixel (X, Y), as hex.
pixel() { import -window "$window" "$work/shot.png" && convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info:; }
# Waits until cell (5, 5) shows the colour of palette entry 25 ($1 = filled)
# or black ($1 = empty).
expect_cell() {
  local want
  for _ in $(seq 40); do
    want=000000
    [ "$1" = filled ] && want=$(pixel 362 77)
    [ "$(pixel 44 44)" = "$want" ] && return 0
    sleep 0.25
  done
  cp "$work/shot.png" /tmp/undo_keys_fail.png 2>/dev/null || true
  fail "after $2 the cell is not $1 (see /tmp/undo_keys_fail.png)"
}

xdotool key --clearmodifiers f
expect_cell filled "f"
xdotool key --clearmodifiers ctrl+z
expect_cell empty "Ctrl+Z"
cp "$work/shot.png" "${UNDO_KEYS_SHOT:-/dev/null}" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+y
expect_cell filled "Ctrl+Y"
xdotool key --clearmodifiers ctrl+z
expect_cell empty "the second Ctrl+Z"
xdotool key --clearmodifiers ctrl+shift+z
expect_cell filled "Ctrl+Shift+Z"
xdotool key --clearmodifiers q
wait_for_program_end
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/program.err")"
# The grid's 16 x 16 cells in temp.gfx all hold 25 again.
filled=$(tr -d '\r' <temp.gfx | grep -c '^ 25 $' || true)
[ "$filled" -eq 256 ] || fail "temp.gfx holds $filled cells of colour 25, not 256"
echo "undo and redo keys reach the editor through the window"
