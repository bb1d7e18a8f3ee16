#!/usr/bin/env bash
# held_keys.sh PROGRAM
# Keys held on the real keyboard reach a game's loop in its window as make
# and break codes: Left and Right held together light both halves, letting
# one go darkens its half, and Esc held ends the program. The tick bar grows
# with real time while the program waits for retraces. The session is
# recorded: the recording holds the make and break codes in their order, and
# the headless host replaying it ends the program with the held Esc.
program=$1
source "$(dirname "$0")/window_session.sh"

start_xvfb
DRAVIK13_SCALE=1 DRAVIK13_RECORD="$work/held.script" start_program "$program"
wait_for_frame_size 320 200
focus_window

pixel() { import -window "$window" "$work/shot.png" && convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info:; }
# expect LEFT RIGHT WHEN: each half lit (FFFF55) or dark (000000).
expect() {
  local want_left=000000 want_right=000000
  [ "$1" = lit ] && want_left=FFFF55
  [ "$2" = lit ] && want_right=FFFF55
  for _ in $(seq 40); do
    [ "$(pixel 40 100)" = "$want_left" ] && [ "$(pixel 280 100)" = "$want_right" ] && return 0
    sleep 0.25
  done
  fail "after $3 the halves show $(pixel 40 100) and $(pixel 280 100)"
}

expect dark dark "the start"
xdotool keydown Left
expect lit dark "Left down"
xdotool keydown Right
expect lit lit "Right down with Left held"
xdotool keyup Left
expect dark lit "Left up"
xdotool keyup Right
expect dark dark "Right up"
# About 18 ticks a second: within 3 s the bar reaches past x = 20.
wait_until 6 eval '[ "$(pixel 20 2)" != 000000 ]' || fail "the tick bar does not grow"
xdotool keydown Escape
wait_for_program_end
xdotool keyup Escape
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/program.err")"

# 4Bh Left and 4Dh Right down, then up (break codes CBh, CDh), each after the
# grey keys' E0h, then 01h Esc.
scans=$(grep '^scan ' "$work/held.script" | uniq | tr '\n' ' ')
[ "$scans" = "scan e0 4b scan e0 4d scan e0 cb scan e0 cd scan 01 " ] ||
  fail "the recording holds the key codes '$scans'"
DRAVIK13_HOST=headless DRAVIK13_SCRIPT="$work/held.script" "$program" >"$work/replay.out" 2>&1 ||
  fail "the replay ended with $?: $(cat "$work/replay.out")"
echo "held keys reach the game's loop through the window, and its recording replays them"
