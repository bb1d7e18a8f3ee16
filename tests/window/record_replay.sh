#!/usr/bin/env bash
# record_replay.sh DRAVIK13 [WINDOW_REQUEST]
# A session in the editor's real window, driven by xdotool (strokes, a box,
# colours, undo, a name typed at the save prompt) and recorded with --record,
# then replayed by the headless host from the recording alone: the replay
# writes the same temp.gfx and the saved picture byte for byte, and its
# screenshot before the exit shows what the window showed, pixel for pixel.
# The session ends with q, or with WINDOW_REQUEST given, with the window's
# close button.
program=$1
request=${2:-}
source "$(dirname "$0")/window_session.sh"

# The picture the session starts from, for both runs.
mkdir "$work/start" "$work/window"
{
  printf 'Dravik version 2.5\r\n 16  16 \r\n'
  for _ in $(seq 289); do printf ' 0 \r\n'; done
} >"$work/start/temp.gfx"
cp "$work/start/temp.gfx" "$work/window/"

start_xvfb
cd "$work/window"
DRAVIK13_SCALE=1 start_program "$program" --record "$work/session.script"
wait_for_frame_size 640 480
focus_window

at() { xdotool mousemove --window "$window" "$1" "$2"; }
key() { xdotool key --clearmodifiers "$@"; }
pause() { sleep 0.1; }

# A held stroke of the pixel tool across the grid.
at 20 20 && pause
xdotool mousedown 1
for x in 30 45 60 75 90; do at "$x" $((x / 2 + 10)) && pause; done
xdotool mouseup 1 && pause
# Two colours on, then a box from a right-clicked corner.
key bracketright bracketright && pause
key 2 && pause
at 60 90 && xdotool click 3 && pause
at 110 120 && pause
xdotool click 1 && pause
# Undone and redone, then a mirror and a fill style switch.
key ctrl+z && pause
key ctrl+shift+z && pause
key x a && pause
# Saved under a typed name, a mistyped letter rubbed out.
key s && pause
key c a t t BackSpace Return && pause
wait_for_quiet_screen
import -window "$window" "$work/window.png"
if [ -n "$request" ]; then
  "$request" close "$window" || fail "could not ask the window to close"
  exit_line=quit
else
  key q
  exit_line="key q"
fi
wait_for_program_end
[ "$status" -eq 0 ] || fail "the window session ended with $status: $(cat "$work/program.err")"
[ -s "$work/window/cat.gfx" ] || fail "the session did not save cat.gfx"

# The replay, with a screenshot where the exit key comes.
mkdir "$work/replay"
cp "$work/start/temp.gfx" "$work/replay/"
last=$(grep -n "^$exit_line\$" "$work/session.script" | tail -n1 | cut -d: -f1)
[ -n "$last" ] || fail "the recording does not end with $exit_line: $(tail -n5 "$work/session.script")"
sed "${last}i screenshot $work/replay.bmp" "$work/session.script" >"$work/replay.script"
(cd "$work/replay" && DRAVIK13_HOST=headless DRAVIK13_SCRIPT="$work/replay.script" "$program") \
  >"$work/replay.out" 2>&1 || fail "the replay failed: $(cat "$work/replay.out")"

for file in temp.gfx cat.gfx; do
  cmp -s "$work/window/$file" "$work/replay/$file" ||
    fail "the replay's $file differs from the window session's"
done
differing=$(compare -metric AE "$work/window.png" "$work/replay.bmp" "$work/diff.png" 2>&1 || true)
if [ "$differing" != 0 ]; then
  cp "$work/session.script" /tmp/record_replay_session.script 2>/dev/null || true
  fail "the replay's screen differs from the window's in $differing pixels"
fi
echo "the recorded session ($(grep -cv '^#\|^wait' "$work/session.script") steps) replays to the same files and screen"
