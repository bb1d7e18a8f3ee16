#!/usr/bin/env bash
# measure.sh [BUILD_DIR [PROGRAM [ARGS...]]]
# Figures of the window host under a private Xvfb: time from start to the
# first frame, resident memory and threads, processor use of an idle window
# over 10 s, the time from a key event to new pixels in the window over 50
# presses (the editor's ] and [, which change the chosen colour; KEYS=...
# names others, in X's names), and frames presented per second (with the
# processor use) while the mouse moves across the window.
# PROGRAM defaults to the editor, whose pointer follows the mouse; any program
# on the launcher works. It runs in a scratch folder (the editor writes temp.gfx).
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
program=$(realpath "${2:-$build/apps/dravik13}")
shift $(($# > 2 ? 2 : $#))
source "$here/tests/window/window_session.sh"
[ -x "$program" ] || fail "no program at $program (build first)"

ticks_per_second=$(getconf CLK_TCK)
# User plus system time of the program so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
now_us() { date +%s%6N; }

start_xvfb
# As on a desktop, under a window manager (WM=none: the bare X server).
[ "${WM:-openbox}" = none ] || start_window_manager
cd "$work"
started=$(now_us)
start_program "$program" "$@"
wait_for_first_frame
first=$(head -n1 "$DRAVIK13_FRAME_LOG" | cut -d' ' -f1)
wait_until 20 grep -qv ' 0 0$' "$DRAVIK13_FRAME_LOG" || true
picture=$(grep -v ' 0 0$' "$DRAVIK13_FRAME_LOG" | head -n1 | cut -d' ' -f1)
echo "window:             $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
echo "first frame:        $(((first - started) / 1000)) ms after start"
[ -n "$picture" ] && echo "first picture:      $(((picture - started) / 1000)) ms after start"

sleep 1  # past the moment after which no input means idle
echo "resident memory:    $(awk '/^VmRSS/ { printf "%.1f MB", $2 / 1024 }' "/proc/$program_pid/status")"
echo "threads:            $(awk '/^Threads/ { print $2 }' "/proc/$program_pid/status")"
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
awk -v t="$((after - before))" -v hz="$ticks_per_second" \
  'BEGIN { printf "idle, 10 s:         %.2f%% of one core\n", 100 * t / hz / 10 }'

kill -0 "$program_pid" || fail "the program ended while idle"
focus_window
key_to_screen=$build/bench/key_to_screen
if [ -x "$key_to_screen" ]; then
  # shellcheck disable=SC2086
  "$key_to_screen" "$window" 50 ${KEYS:-bracketright bracketleft} >"$work/keys.txt" ||
    fail "the key presses were not answered"
  sort -n "$work/keys.txt" | awk '{ t[NR] = $1 } END {
    printf "key to screen, %d:  median %.1f ms, 10%%-90%% %.1f-%.1f ms, min %.1f, max %.1f\n",
      NR, t[int((NR + 1) / 2)], t[int(NR * 0.1) + 1], t[int(NR * 0.9)], t[1], t[NR] }'
else
  echo "key to screen:      not measured (no $key_to_screen: needs libxtst-dev and libxdamage-dev)"
fi
read -r width height < <(xdotool getwindowgeometry "$window" |
  sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
xdotool mousemove --window "$window" 10 10
frames_before=$(wc -l <"$DRAVIK13_FRAME_LOG")
before=$(cpu_ticks)
moving_started=$(now_us)
for step in $(seq 0 999); do
  # A zigzag over the whole window, one move every few milliseconds.
  x=$((10 + (step * 7) % (width - 20)))
  y=$((10 + (step * 3) % (height - 20)))
  xdotool mousemove --window "$window" "$x" "$y"
done
moving_ended=$(now_us)
after=$(cpu_ticks)
frames=$(($(wc -l <"$DRAVIK13_FRAME_LOG") - frames_before))
awk -v f="$frames" -v us="$((moving_ended - moving_started))" -v t="$((after - before))" \
  -v hz="$ticks_per_second" 'BEGIN {
    printf "moving, %.1f s:      %.1f frames presented per second, %.1f%% of one core\n",
      us / 1e6, f / (us / 1e6), 100 * t / hz / (us / 1e6) }'
xdotool key q
wait_for_program_end
