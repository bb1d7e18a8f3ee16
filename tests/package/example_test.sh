#!/usr/bin/env bash
# example_test.sh BUILD_DIR: installs the build into a fresh prefix, checks
# that only public headers went in and that each builds on its own, then
# builds the two examples of docs/library.md outside the tree twice (CMake's
# find_package(Dravik13 2) and pkg-config): the small program, run headless
# by default, and the game, run headless with a script holding two keys at
# once; their screenshots are checked.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
[ -n "${D13_KEEP_EXAMPLE:-}" ] || trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
  echo "example_test: $*" >&2
  exit 1
}

# extract KIND NAME DIR: the code block of docs/library.md marked
# "<!-- KIND: NAME -->" into DIR/NAME.
extract() {
  awk -v marker="<!-- $1: $2 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$source_dir/docs/library.md" >"$3/$2"
  [ -s "$3/$2" ] || fail "docs/library.md has no $1 $2"
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# --- The headers: public ones only, each complete by itself.
include="$prefix/include/dravik13"
for header in dravik13/dravik13.h dravik13/version.h gfx/services.h ems/manager.h video/library.h \
  video/far_block.h video/keys.h video/xms_block.h ems/ems_block.h images/picture.h \
  apps/launcher.h platform/machine.h platform/memory.h platform/keyboard_read.h platform/result.h \
  platform/program.h platform/rescue_copy.h video/color.h; do
  [ -f "$include/$header" ] || fail "$header is not installed"
done
for internal in gfx/dos_requests.h gfx/picture_file.h video/screen_view.h \
  video/firmware_requests.h platform/hosts/headless/script.h apps/command_line.h \
  video/block_bytes.h video/bank_window.h video/library_rows.h platform/drivers/dos.h \
  platform/drivers/dos_files.h platform/drivers/dos_memory.h platform/drivers/dos_names.h \
  platform/drivers/dos_read_ahead.h \
  platform/drivers/dos_write_behind.h platform/drivers/ems_driver.h platform/drivers/keyboard.h \
  platform/drivers/mouse_driver.h platform/drivers/xms_driver.h platform/drivers/xms_move_record.h \
  platform/drivers/bios_clock.h platform/video_card/video_card.h platform/video_card/dac.h \
  platform/video_card/vbe_blocks.h video/surface_state.h video/library_addressing.h \
  platform/zeroed_pages.h platform/host.h platform/rescue_copies.h \
  platform/hosts/program_runner.h; do
  [ ! -e "$include/$internal" ] || fail "internal header $internal is installed"
done
while IFS= read -r header; do
  echo "#include \"$header\"" |
    c++ -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$include" -x c++ - ||
    fail "$header does not build on its own"
done < <(cd "$include" && find . -name '*.h' | sed 's|^\./||')

# --- The documentation: the guide, and the reference made from the headers.
docs="$prefix/share/doc/dravik13"
[ -f "$docs/library.md" ] || fail "docs/library.md is not installed"
if command -v doxygen >/dev/null; then
  services_page=$(find "$docs/html" -name 'class*gfx_1_1Services.html' | head -n 1)
  [ -n "$services_page" ] && grep -q "TryLoadBmp" "$services_page" ||
    fail "the reference has no page for the graphics services' calls"
fi

# --- The example, taken from the documentation.
example="$work/example"
mkdir -p "$example"
for name in hello.cpp CMakeLists.txt; do extract example "$name" "$example"; done

cmake -S "$example" -B "$example/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$example/build" >/dev/null
pc_dir=$(dirname "$(find "$prefix" -name dravik13.pc | head -n 1)")
[ -d "$pc_dir" ] || fail "no dravik13.pc installed"
c++ -std=c++20 "$example/hello.cpp" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs dravik13) \
  -o "$example/hello-pkg-config"
programs=("$example/build/hello" "$example/hello-pkg-config")
# The same program on the window launcher, both ways, when the window was built.
if [ -f "$pc_dir/dravik13-window.pc" ]; then
  mkdir -p "$example/window"
  cp "$example/hello.cpp" "$example/window/"
  sed 's/Dravik13::headless/Dravik13::window/' "$example/CMakeLists.txt" >"$example/window/CMakeLists.txt"
  cmake -S "$example/window" -B "$example/window/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    >/dev/null
  cmake --build "$example/window/build" >/dev/null
  c++ -std=c++20 "$example/hello.cpp" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs dravik13-window) -o "$example/hello-window"
  programs+=("$example/window/build/hello" "$example/hello-window")
fi

# An 8x8 8-bit BMP of colour 200, its colour table blue at 1, yellow at 14,
# white at 15 and magenta at 200 (entries as blue, green, red, 0). The loader
# keeps five bits of each component, so 255 comes back on the screen as FBh.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
{
  printf 'BM'; le32 1142; le32 0; le32 1078
  le32 40; le32 8; le32 8; le16 1; le16 8; le32 0; le32 64; le32 2835; le32 2835; le32 256; le32 0
  for index in $(seq 0 255); do
    case $index in
      1) printf '\xff\x00\x00\x00' ;;
      14) printf '\x00\xff\xff\x00' ;;
      15) printf '\xff\xff\xff\x00' ;;
      200) printf '\xff\x00\xff\x00' ;;
      *) printf '\x00\x00\x00\x00' ;;
    esac
  done
  for _ in $(seq 64); do printf '\xc8'; done
} >"$work/picture.bmp"

pixel() {  # pixel FILE X Y: the colour as RRGGBB
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}
check_run() {
  local program=$1 shot="$work/shot-$(basename "$(dirname "$1")")-$(basename "$1").bmp"
  printf 'wait 2\nscreenshot %s\nkey q\n' "$shot" >"$work/hello.script"
  # The headless launcher needs no DRAVIK13_HOST, even with a display named.
  local host=(env DRAVIK13_HOST=headless)
  case $program in *window*) ;; *) host=(env -u DRAVIK13_HOST DISPLAY=:d13-none) ;; esac
  (cd "$work" && "${host[@]}" DRAVIK13_SCRIPT="$work/hello.script" "$program" picture.bmp) ||
    fail "$program ended with status $?"
  [ -f "$shot" ] || fail "$program took no screenshot"
  local expected
  for expected in "5 5 0000FB" "100 60 FBFB00" "320 140 FBFBFB" "403 23 FB00FB" "0 470 FBFBFB" \
    "4 470 0000FB" "639 479 0000FB"; do
    set -- $expected
    local got
    got=$(pixel "$shot" "$1" "$2")
    [ "${got^^}" = "$3" ] || fail "$(basename "$program"): pixel ($1, $2) is $got, not $3"
  done
  # Headless only: no display or audio library among the program's needs.
  if readelf -d "$program" | grep NEEDED | grep -Ei 'sdl|x11|xcb|wayland|asound|pulse'; then
    fail "$(basename "$program") links a display or audio library"
  fi
}
for program in "${programs[@]}"; do check_run "$program"; done

# A window program finds the installed window module along its run path (the
# dummy video driver needs no desktop; the program then waits for a key).
if [ -f "$example/hello-window" ]; then
  for program in "$example/window/build/hello" "$example/hello-window"; do
    status=0
    (cd "$work" && SDL_VIDEODRIVER=dummy DRAVIK13_HOST=window timeout 3 "$program") \
      2>"$work/window.err" || status=$?
    if grep -q "window module" "$work/window.err"; then
      fail "$(basename "$program"): $(cat "$work/window.err")"
    fi
    [ "$status" -eq 124 ] || fail "$program in a window ended with status $status: $(cat "$work/window.err")"
  done
fi
# --- The game: find_package(Dravik13 2) and pkg-config, the window launcher
# where there is one, run headless with Right and Space held together.
game="$work/game"
mkdir -p "$game"
for name in paddle.cpp CMakeLists.txt; do extract game "$name" "$game"; done
grep -q 'find_package(Dravik13 2 REQUIRED)' "$game/CMakeLists.txt" || fail "the game asks for another version"
game_pc=dravik13-window
if [ ! -f "$pc_dir/dravik13-window.pc" ]; then
  game_pc=dravik13
  sed -i 's/Dravik13::window/Dravik13::headless/' "$game/CMakeLists.txt"
fi
cmake -S "$game" -B "$game/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$game/build" >/dev/null
c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror "$game/paddle.cpp" \
  $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs "$game_pc") -o "$game/paddle-pkg-config"
for program in "$game/build/paddle" "$game/paddle-pkg-config"; do
  name=$(basename "$program")
  cat >"$work/paddle.script" <<SCRIPT
wait 10
down right
down space
wait 20
screenshot $work/$name-fast.bmp
up space
wait 20
screenshot $work/$name-slow.bmp
up right
down esc
SCRIPT
  (cd "$work" && DRAVIK13_HOST=headless DRAVIK13_SCRIPT="$work/paddle.script" "$program") ||
    fail "$name ended with status $?"
  # Right alone moves the paddle 2 pixels a frame, with Space 4; the ball
  # moves 2 down and 2 right a frame. The paddle (yellow, 40 wide at line
  # 188) starts at 140: 86 further after the fast frames, 42 more after the
  # 21 slow ones; the ball from (100, 60) is at (166, 126), then (208, 168).
  for expected in "fast 225 189 0000AA" "fast 226 189 FFFF55" "fast 265 189 FFFF55" \
    "fast 266 189 0000AA" "fast 167 127 FFFFFF" "slow 267 189 0000AA" "slow 268 189 FFFF55" \
    "slow 307 189 FFFF55" "slow 209 169 FFFFFF" "slow 167 127 0000AA"; do
    set -- $expected
    shot="$work/$name-$1.bmp"
    [ -f "$shot" ] || fail "$name took no $1 screenshot"
    got=$(pixel "$shot" "$2" "$3")
    [ "${got^^}" = "$4" ] || fail "$name: pixel ($2, $3) of the $1 frame is $got, not $4"
  done
done
echo "example_test: the installed package builds and runs the documented examples"
