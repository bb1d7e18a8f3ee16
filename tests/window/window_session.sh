# Helpers for the window tests, sourced by them: a private X server, the
# program in its window, input through xdotool, screenshots with ImageMagick.
# Each test gets an X server of its own, so tests running side by side never
# share a pointer or the keyboard focus.

set -euo pipefail

work=$(mktemp -d)
# The program's state folder (rescue copies, records of scratch files) is the
# test's own.
export XDG_STATE_HOME="$work/state"
# Under the sanitizers: leaks inside the desktop's own libraries are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb_pid=""
program_pid=""

cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/program.err" ]; then
    echo "the program said:" >&2
    tail -n 20 "$work/program.err" >&2
  fi
  exit 1
}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Waits up to $1 seconds for the command after it to succeed.
wait_until() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# start_xvfb [WIDTHxHEIGHTxDEPTH]: the screen is 1280x1024x24 unless given.
start_xvfb() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/setup.sh installs it)"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
}

# A window manager (openbox) on the X server, until the test ends; skips
# the test when none is installed.
start_window_manager() {
  command -v openbox >/dev/null || skip "openbox is not installed (scripts/setup.sh installs it)"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
  wait_until 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start: $(cat "$work/openbox.log")"
  # Openbox announces itself before it manages windows; a window mapped in
  # between is never mapped, and SDL waits for that for ever.
  sleep 1
}

# start_in_pictures_folder: the current folder becomes $work/pictures, holding
# an empty 16 x 16 temp.gfx for the editor to start with.
start_in_pictures_folder() {
  mkdir "$work/pictures"
  cd "$work/pictures"
  {
    printf 'Dravik version 2.5\r\n 16  16 \r\n'
    for _ in $(seq 289); do printf ' 0 \r\n'; done
  } >temp.gfx
}

# start_program PROGRAM [ARGS...]: the program in its window; sets $window.
start_program() {
  export DRAVIK13_FRAME_LOG="$work/frames.log"
  : >"$DRAVIK13_FRAME_LOG"
  "$@" >"$work/program.out" 2>"$work/program.err" &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n1) ||
    fail "no window appeared: $(cat "$work/program.err")"
}

# Waits until a frame of W x H has been presented.
wait_for_frame_size() {
  wait_until 20 grep -q " $1 $2\$" "$DRAVIK13_FRAME_LOG" ||
    fail "no $1x$2 frame was presented: $(tail -n3 "$DRAVIK13_FRAME_LOG")"
}

wait_for_first_frame() {
  wait_until 20 test -s "$DRAVIK13_FRAME_LOG" || fail "no frame was presented"
}

# Waits until no frame has been presented for half a second.
wait_for_quiet_screen() {
  local lines=-1 now
  for _ in $(seq 100); do
    now=$(wc -l <"$DRAVIK13_FRAME_LOG")
    [ "$now" -eq "$lines" ] && return 0
    lines=$now
    sleep 0.5
  done
  fail "the screen never settled"
}

focus_window() {
  xdotool mousemove --window "$window" 0 0
  xdotool windowfocus --sync "$window"
}

# Waits for the program to end; sets $status to its exit status.
wait_for_program_end() {
  status=0
  for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
  wait "$program_pid" || status=$?
  program_pid=""
}
