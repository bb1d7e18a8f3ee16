# Helpers shared by the install and package tests (sourced).

# begin_test BUILD: `build` the build folder, `work` a scratch folder removed
# at the end.
begin_test() {
  build=$(realpath "$1")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# write_editor_script FILE SHOTS: the headless script that opens the help
# viewer, loads the sample palette ramps.pal and leaves, with a screenshot of
# each in the folder SHOTS.
write_editor_script() {
  cat >"$1" <<END
wait 2
key h
wait 3
screenshot $2/help.bmp
key esc
wait 2
key p
type ramps\\r
wait 3
screenshot $2/palette.bmp
key q
END
}

# The colour the screenshot shows at (X, Y), as #RRGGBB.
pixel_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}

# How palette entry K of the .pal file FILE looks on the screen: its 6-bit
# components widened as the display does (v << 2 | v >> 4).
shown_entry() {
  local r g b
  read -r r g b < <(od -An -tu1 -j $((7 + 4 * $2)) -N3 "$1")
  printf '#%02X%02X%02X' $((r << 2 | r >> 4)) $((g << 2 | g >> 4)) $((b << 2 | b >> 4))
}

# run_editor_from_menu PROGRAM WORK: runs the installed editor headless as the
# desktop menu would (no file, in the home folder WORK/home, no display)
# through the script above; checks what it left and where.
run_editor_from_menu() {
  local program=$1 work=$2
  local home=$work/home
  mkdir -p "$home" "$work/shots"
  write_editor_script "$work/editor.script" "$work/shots"
  local status=0
  (cd "$home" && env -u DISPLAY -u WAYLAND_DISPLAY -u DRAVIK13_DRIVE_C -u DRAVIK13_HOME \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" DRAVIK13_HOST=headless \
    DRAVIK13_SCRIPT="$work/editor.script" "$program" >"$work/out" 2>"$work/err") || status=$?
  expect_equal "editor's exit status ($(cat "$work/err"))" "$status" 0
  grep -q "Thank you for using Dravik 13 v2.5" "$work/out" || fail "no goodbye line"
  local own=$home/Pictures/Dravik13
  expect_equal "the editor's own folder" "$(ls "$own" | tr '\n' ' ')" "grey.pal ramps.pal temp.gfx "
  expect_equal "the home folder" "$(ls "$home" | tr '\n' ' ')" "Pictures "
  # The help text's heading is on the first line of the viewer's page.
  [ "$(convert "$work/shots/help.bmp" -crop 640x16+0+0 +repage -format '%[fx:maxima]' info:)" != 0 ] ||
    fail "the help viewer shows no text"
  # Entry 31 (the lightest of the second ramp) as the copy of ramps.pal gives it.
  expect_equal "palette entry 31" \
    "$(pixel_at "$work/shots/palette.bmp" $((350 + 8 + 4)) $((1 + 8 * 15 + 4)))" \
    "$(shown_entry "$own/ramps.pal" 31)"
}
