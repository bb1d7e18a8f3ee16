#!/usr/bin/env bash
# pointer_on_top.sh DRAVIK13
# The editor in its window under a window manager (openbox), the real mouse
# moved over the menu word "Save", the tool name "2. Box" and the grid lines:
# each time the window shows the editor's whole arrow there, white inside and
# black round its edge, nothing of it painted over by the texts and lines the
# editor redraws. POINTER_SHOTS=DIR keeps the screenshots.
program=$1
source "$(dirname "$0")/window_session.sh"

# The arrow, one word a row, the most significant bit leftmost: a pixel is
# left alone where the first has a 1, else white where the second has a 1,
# else black.
clear=(0x3FFF 0x1FFF 0x0FFF 0x07FF 0x03FF 0x01FF 0x00FF 0x007F
  0x003F 0x003F 0x01FF 0x10FF 0x30FF 0xF87F 0xF87F 0xFC7F)
white=(0x0000 0x4000 0x6000 0x7000 0x7800 0x7C00 0x7E00 0x7F00
  0x7F80 0x7800 0x6C00 0x4600 0x0600 0x0300 0x0300 0x0000)

start_in_pictures_folder
start_xvfb
start_window_manager

DRAVIK13_SCALE=1 start_program "$program"
wait_for_frame_size 640 480
sleep 0.5 # the window settles where it was put
focus_window

# The arrow's pixels the window shows with the pointer's tip at (X, Y), as
# one line of "column,row colour" pairs for its pixels that are not clear.
shown_arrow() {
  convert "$work/shot.png" -crop "16x16+$1+$2" +repage txt:- |
    awk -F'[ ,:]+' 'NR > 1 {print $1 "," $2 " " $6}'
}
wanted_arrow() {
  local row column bit
  for row in $(seq 0 15); do
    for column in $(seq 0 15); do
      bit=$((0x8000 >> column))
      ((clear[row] & bit)) && continue
      if ((white[row] & bit)); then echo "$column,$row #FFFFFF"; else echo "$column,$row #000000"; fi
    done
  done
}

# check_arrow NAME X Y: the mouse to window pixel (X, Y); the whole arrow shows there.
check_arrow() {
  local name=$1 x=$2 y=$3
  xdotool mousemove --window "$window" "$x" "$y"
  wait_for_quiet_screen
  sleep 0.3 # several passes of the editor redraw the panel meanwhile
  import -window "$window" "$work/shot.png"
  [ -n "${POINTER_SHOTS:-}" ] && cp "$work/shot.png" "$POINTER_SHOTS/pointer_over_$name.png"
  wanted_arrow | sort >"$work/wanted"
  shown_arrow "$x" "$y" | sort >"$work/all_shown"
  join "$work/wanted" "$work/all_shown" -j 1 -o 2.1,2.2 >"$work/shown" || true
  if ! diff -q "$work/wanted" "$work/shown" >/dev/null; then
    cp "$work/shot.png" "/tmp/pointer_on_top_$name.png" 2>/dev/null || true
    fail "over $name the arrow is not whole: $(diff "$work/wanted" "$work/shown" | grep -c '^>') pixels differ (see /tmp/pointer_on_top_$name.png)"
  fi
  echo "over $name the whole arrow shows"
}

check_arrow Save 372 149
check_arrow 2_Box 402 336
check_arrow grid_lines 14 14

xdotool key --clearmodifiers q
wait_for_program_end
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/program.err")"
