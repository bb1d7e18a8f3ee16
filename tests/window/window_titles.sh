#!/usr/bin/env bash
# window_titles.sh DRAVIK13 GFXDEMO USER_PROGRAM, under a window manager
# (openbox): each program's window carries its own name, and the editor's
# names the picture, marks it unsaved from the first change, and drops the
# mark with Ctrl+S and with an undo back to the saved picture, as
# `xdotool getwindowname` reads it.
editor=$1
demo=$2
user_program=$3
source "$(dirname "$0")/window_session.sh"

start_xvfb
start_window_manager

# Waits until the window's title is $1.
title_is() { [ "$(xdotool getwindowname "$window")" = "$wanted" ]; }
expect_title() {
  wanted=$1
  wait_until 10 title_is || fail "after $2 the title is '$(xdotool getwindowname "$window")', not '$1'"
  echo "after $2: $1"
}

for program in "$demo" "$user_program"; do
  start_program "$program"
  wait_for_first_frame
  expect_title "$(basename "$program")" "opening $(basename "$program")"
  kill "$program_pid"
  wait_for_program_end
done

mkdir "$work/pictures"
cd "$work/pictures"
{
  printf 'Dravik version 2.5\r\n 12  10 \r\n'
  for _ in $(seq 143); do printf ' 0 \r\n'; done
} >cat.gfx
cp cat.gfx saved.gfx
DRAVIK13_SCALE=1 start_program "$editor" cat.gfx
wait_for_frame_size 640 480
focus_window
expect_title "cat.gfx (12×10) — Dravik 13" "opening cat.gfx"
xdotool key --clearmodifiers f
expect_title "cat.gfx* (12×10) — Dravik 13" "f"
xdotool key --clearmodifiers ctrl+z
expect_title "cat.gfx (12×10) — Dravik 13" "Ctrl+Z"
cmp -s cat.gfx saved.gfx || fail "cat.gfx changed before any save"
xdotool key --clearmodifiers f
expect_title "cat.gfx* (12×10) — Dravik 13" "f again"
xdotool key --clearmodifiers ctrl+s
expect_title "cat.gfx (12×10) — Dravik 13" "Ctrl+S"
filled=$(tr -d '\r' <cat.gfx | grep -c '^ 25 $' || true)
[ "$filled" -eq 120 ] || fail "cat.gfx holds $filled cells of colour 25 after Ctrl+S, not 120"
xdotool key --clearmodifiers q
wait_for_program_end
[ "$status" -eq 0 ] || fail "the editor ended with $status: $(cat "$work/program.err")"
echo "every window names its program, and the editor's its picture"
