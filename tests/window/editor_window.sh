#!/usr/bin/env bash
# editor_window.sh EDITOR WINDOW_REQUEST WIDTHxHEIGHT wm|bare CLOSE_LIMIT_MS
# The editor in a real window on a desktop of the given size, under a window
# manager (openbox) or on the bare X server: the window opens at the largest
# whole scale that fits the desktop, wholly on it, showing what the headless
# host shows enlarged by that scale; a resized or maximised window shows the
# largest whole scale that fits it; Alt+Enter goes full screen and back to
# the window's size and place; and the process ends within CLOSE_LIMIT_MS of
# a request to close the window.
editor=$1
request=$2
screen=$3
desktop=$4
close_limit_ms=$5
source "$(dirname "$0")/window_session.sh"
IFS=x read -r screen_width screen_height <<<"$screen"

# The largest whole factor by which the 640x480 screen fits W x H, at least 1.
scale_for() {
  local across=$(($1 / 640)) down=$(($2 / 480))
  local scale=$((across < down ? across : down))
  echo $((scale > 0 ? scale : 1))
}

# Sets x, y, width and height to the window's place and size on the screen.
read_geometry() {
  local info
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

# Waits until the window has the place and size "X,Y WxH".
geometry_is() {
  read_geometry
  [ "$x,$y ${width}x$height" = "$wanted_geometry" ]
}
wait_for_geometry() {
  wanted_geometry=$1
  wait_until 10 geometry_is || fail "the window is at $x,$y ${width}x$height, not $1"
}

# The frame the window manager drew: frame_left, frame_right, frame_top, frame_bottom.
read_frame() {
  local extents
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' || true)
  IFS=', ' read -r frame_left frame_right frame_top frame_bottom <<<"${extents:-0, 0, 0, 0}"
}

# Checks that the window shows the headless screen enlarged by the largest
# whole factor that fits its present size, centred between black bars. The
# pointer is put on screen pixel (600, 300) first, where it stood headless.
check_picture() {
  local what=$1
  read_geometry
  local scale left top
  scale=$(scale_for "$width" "$height")
  left=$(((width - 640 * scale) / 2)) top=$(((height - 480 * scale) / 2))
  xdotool mousemove --window "$window" $((left + 600 * scale + scale / 2)) \
    $((top + 300 * scale + scale / 2))
  wait_for_quiet_screen
  import -window "$window" "$work/shown.png"
  convert -size "${width}x$height" xc:black \( "$work/headless.bmp" -sample "$((scale * 100))%" \) \
    -geometry "+$left+$top" -composite "$work/expected.png"
  local differing
  differing=$(compare -metric AE "$work/expected.png" "$work/shown.png" "$work/diff.png" 2>&1 ||
    true)
  [ "$differing" = 0 ] || {
    cp "$work/shown.png" "/tmp/editor_window_${what}_shown.png" 2>/dev/null || true
    cp "$work/expected.png" "/tmp/editor_window_${what}_expected.png" 2>/dev/null || true
    fail "$what: the ${width}x$height window does not show the screen at ${scale}x ($differing pixels differ)"
  }
  echo "$what: ${width}x$height at $x,$y shows the screen at ${scale}x"
}

mkdir -p "$work/headless" "$work/window"
printf 'move 600 300\nwait 5\nscreenshot %s\nkey q\n' "$work/headless.bmp" >"$work/script.txt"
(cd "$work/headless" && DRAVIK13_HOST=headless DRAVIK13_SCRIPT="$work/script.txt" "$editor") \
  >"$work/headless.out" 2>&1 || fail "the headless run failed: $(cat "$work/headless.out")"

start_xvfb "${screen}x24"
if [ "$desktop" = wm ]; then start_window_manager; fi

cd "$work/window"
start_program "$editor"
wait_for_frame_size 640 480
sleep 0.5  # the window settles where it was put

# Opening: the largest whole scale that fits the desktop, wholly on it.
read_geometry
read_frame
opening_scale=$(scale_for "$screen_width" "$screen_height")
[ "${width}x$height" = "$((640 * opening_scale))x$((480 * opening_scale))" ] ||
  fail "the window opened at ${width}x$height, not at ${opening_scale}x"
((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
  fail "the window opened at $x,$y ${width}x$height, not wholly on the $screen screen"
if ((y - frame_top < 0 && height + frame_top + frame_bottom <= screen_height)); then
  fail "the title bar is off the screen: the window is at $x,$y with $frame_top above it"
fi
check_picture opening
opened="$x,$y ${width}x$height"

# Alt+Enter: the whole screen, then the window's own size and place again.
focus_window
xdotool key --clearmodifiers alt+Return
wait_for_geometry "0,0 $screen"
check_picture fullscreen
focus_window
xdotool key --clearmodifiers alt+Return
wait_for_geometry "$opened"
echo "Alt+Enter went full screen and back to $opened"

# Resized by hand: the largest whole scale that fits, whatever the size.
xdotool windowsize --sync "$window" 700 500
check_picture small
if [ "$desktop" = wm ]; then
  "$request" maximize "$window" || fail "could not ask for the maximised window"
  wait_until 10 eval 'read_geometry; ((width > 700))' || fail "the window was not maximised"
  sleep 0.5
  check_picture maximised
  # Alt+Enter from the maximised window comes back to it, still maximised.
  maximised="$x,$y ${width}x$height"
  focus_window
  xdotool key --clearmodifiers alt+Return
  wait_for_geometry "0,0 $screen"
  focus_window
  xdotool key --clearmodifiers alt+Return
  wait_for_geometry "$maximised"
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT ||
    fail "after Alt+Enter twice the window is no longer maximised"
  check_picture maximised_again
else
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" "$screen_width" "$screen_height"
  check_picture screen_sized
fi

# Closing: the editor leaves as its own exit does, at once.
started=$(date +%s%N)
"$request" close "$window" || fail "could not ask the window to close"
while kill -0 "$program_pid" 2>/dev/null; do
  (($(date +%s%N) - started < 10000000000)) || fail "the program did not end after the close"
  sleep 0.002
done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
wait_for_program_end
[ "$status" -eq 0 ] || fail "after the close the program ended with $status: $(cat "$work/program.err")"
[ -s "$work/window/temp.gfx" ] || fail "the close did not keep the picture in temp.gfx"
((elapsed_ms <= close_limit_ms)) ||
  fail "the program ended ${elapsed_ms} ms after the close request, more than $close_limit_ms ms"
echo "the program ended ${elapsed_ms} ms after the close request"
