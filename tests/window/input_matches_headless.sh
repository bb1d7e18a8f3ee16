#!/usr/bin/env bash
# input_matches_headless.sh PROGRAM SCALE [WIDTHxHEIGHT]
# Types keys, moves and clicks through the real window at the given scale,
# then checks that the window shows, pixel for pixel, what the headless host
# shows after the same input written as a script, enlarged by the scale.
# With a size, the window is first resized to it: the picture must then be
# enlarged by the largest whole factor that fits (the SCALE given), centred
# between black bars, and the mouse mapped back through both.
program=$1
scale=$2
resize=${3:-}
source "$(dirname "$0")/window_session.sh"

# The input, one step a line in the headless script's words.
steps=(
  "key 3" "move 50 60" "press left" "release left"
  "move 70 60" "press left" "move 90 70" "release left"
  "key right" "move 200 100" "press left" "release left"
  "move 150 150" "press right" "release right"
  "key a" "key Z" "key space" "key f1" "key f12" "key home" "key pgdn" "key del"
  "key esc" "key enter" "key backspace" "key tab" "key left" "key left"
  "key ctrl+z" "key ctrl+shift+z" "key ctrl+y" "key alt+x" "key alt+1"
  "move 319 199" "press left" "release left"
  "move 0 0" "press left" "release left"
  "move 160 20"
)

declare -A xkeys=([right]=Right [left]=Left [space]=space [f1]=F1 [f12]=F12 [home]=Home
  [pgdn]=Next [del]=Delete [esc]=Escape [enter]=Return [backspace]=BackSpace [tab]=Tab)

# Where the picture is in the window.
picture_width=$((320 * scale)) picture_height=$((200 * scale))
window_width=$picture_width window_height=$picture_height
[ -n "$resize" ] && IFS=x read -r window_width window_height <<<"$resize"
left=$(((window_width - picture_width) / 2)) top=$(((window_height - picture_height) / 2))

# Where mode pixel (X, Y) is in the window: the middle of its enlarged square.
window_point() { echo "$((left + $1 * scale + scale / 2)) $((top + $2 * scale + scale / 2))"; }

perform() {
  local words
  read -r -a words <<<"$1"
  case ${words[0]} in
    key) xdotool key --clearmodifiers "${xkeys[${words[1]}]:-${words[1]}}" ;;
    move) xdotool mousemove --window "$window" $(window_point "${words[1]}" "${words[2]}") ;;
    press) xdotool mousedown "$([ "${words[1]}" = left ] && echo 1 || echo 3)" ;;
    release) xdotool mouseup "$([ "${words[1]}" = left ] && echo 1 || echo 3)" ;;
  esac
}

run_headless() {
  {
    # Every step followed by a few passes, as the pauses give in the window.
    printf '%s\nwait 5\n' "${steps[@]}"
    echo "screenshot $work/headless.bmp"
    echo "key q"
  } >"$work/script.txt"
  DRAVIK13_HOST=headless DRAVIK13_SCRIPT="$work/script.txt" "$program" >"$work/headless.out" \
    2>&1 || fail "the headless run failed: $(cat "$work/headless.out")"
  # A build whose video card draws no picture yet has nothing to compare.
  identify "$work/headless.bmp" >/dev/null 2>&1 || skip "the display shows no picture"
  convert "$work/headless.bmp" -sample "$((scale * 100))%" "$work/expected.png"
}

run_window() {
  if [ -n "$resize" ]; then
    DRAVIK13_SCALE=1 start_program "$program"
    wait_for_frame_size 320 200
    xdotool windowsize --sync "$window" "$window_width" "$window_height"
  else
    DRAVIK13_SCALE=$scale start_program "$program"
    wait_for_frame_size 320 200
  fi
  focus_window
  local step
  for step in "${steps[@]}"; do
    perform "$step"
    # Each step in a pass of its own, as the script gives them
    # (WINDOW_TEST_PAUSE shortens the pause to try the host harder).
    sleep "${WINDOW_TEST_PAUSE:-0.2}"
  done
  wait_for_quiet_screen
  import -window "$window" "$work/window.png"
  xdotool key q
  wait_for_program_end
  [ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/program.err")"
}

run_headless
start_xvfb
for try in 1 2 3; do
  run_window
  size=$(identify -format '%wx%h' "$work/window.png")
  [ "$size" = "${window_width}x$window_height" ] || fail "the window is $size, not ${window_width}x$window_height"
  # The expected picture on black bars where the window is larger.
  convert -size "${window_width}x$window_height" xc:black "$work/expected.png" \
    -geometry "+$left+$top" -composite "$work/framed.png"
  differing=$(compare -metric AE "$work/framed.png" "$work/window.png" "$work/diff.png" 2>&1 ||
    true)
  [ "$differing" = 0 ] && {
    echo "window at scale $scale matches the headless screenshot"
    exit 0
  }
  echo "try $try: $differing pixels differ" >&2
  cp "$work/window.png" "/tmp/window_scale${scale}_try$try.png" 2>/dev/null || true
done
cp "$work/framed.png" "/tmp/window_scale${scale}_expected.png" 2>/dev/null || true
fail "the window never matched the headless screenshot (see /tmp/window_scale${scale}_*.png)"
