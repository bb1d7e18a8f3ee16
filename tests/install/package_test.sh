#!/usr/bin/env bash
# package_test.sh BUILD: makes the Debian package from BUILD with CPack and
# checks its metadata and contents; then, as root (or through sudo without a
# password), installs it with apt-get, runs the installed editor (--version
# and headless from the menu's folder through the help viewer and a sample
# palette) and removes it again. A dravik13 package already installed on the
# machine is left alone: the install steps are skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_test "$1"
# apt's download user must be able to read the package.
chmod 755 "$work"

(cd "$build" && cpack -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$work/cpack.log")"
packages=("$work"/packages/dravik13_*.deb)
[ -f "${packages[0]}" ] || fail "no dravik13_*.deb made"
deb=${packages[0]}
version=$(sed -n 's/^project(Dravik13 VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")

dpkg-deb --info "$deb" >"$work/info"
field() { dpkg-deb --field "$deb" "$1"; }
expect_equal "Package" "$(field Package)" dravik13
expect_equal "Version" "$(field Version)" "$version-1"
expect_equal "Architecture" "$(field Architecture)" "$(dpkg --print-architecture)"
expect_equal "Section" "$(field Section)" graphics
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The window module brings SDL2 in; the programs themselves need only the C++ run time.
for library in libc6 libstdc++6 libsdl2-2.0-0; do
  field Depends | grep -q "$library (>=" || fail "Depends lacks $library: $(field Depends)"
done

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for file in /usr/bin/dravik13 /usr/bin/gfxview /usr/bin/gfxdemo /usr/share/applications/dravik13.desktop \
  /usr/share/dravik13/drive_c/velmor~1/dravik13.txt /usr/share/dravik13/drive_c/velmor~1/grey.pal \
  /usr/share/dravik13/drive_c/velmor~1/ramps.pal /usr/share/mime/packages/dravik13.xml \
  /usr/share/man/man1/dravik13.1.gz /usr/share/man/man1/gfxview.1.gz \
  /usr/share/icons/hicolor/16x16/apps/dravik13.png /usr/share/icons/hicolor/512x512/apps/dravik13.png \
  /usr/lib/dravik13/dravik13-window.so; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
grep -v '^/usr/' "$work/contents" | grep -v '^/$' | grep . && fail "files outside /usr"
grep '^/usr/bin/.' "$work/contents" | grep -vx -e /usr/bin/dravik13 -e /usr/bin/gfxview -e /usr/bin/gfxdemo &&
  fail "programs in /usr/bin that are not for users"
echo "package checked: $deb"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "not root and no sudo without a password: install and removal skipped"
    exit 0
  fi
  sudo=(sudo -n)
fi
if dpkg-query -W -f='${Status}' dravik13 2>/dev/null | grep -q "install ok installed"; then
  echo "dravik13 is already installed on this machine: install and removal skipped"
  exit 0
fi

apt_get() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=120 -y -qq "$@"
}
removed=0
remove() {
  ((removed)) || apt_get remove dravik13 >/dev/null
  removed=1
}
trap 'remove; rm -rf "$work"' EXIT
apt_get install "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install: $(cat "$work/apt.log")"
expect_equal "installed dravik13 --version" "$(env -u DISPLAY /usr/bin/dravik13 --version)" \
  "dravik13 (Dravik 13) $version"
# Slimmed images tell dpkg to leave manual pages out.
if grep -rqs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/; then
  echo "dpkg leaves manual pages out on this machine: man -w skipped"
else
  expect_equal "installed manual page" "$(man -w dravik13)" /usr/share/man/man1/dravik13.1.gz
fi
run_editor_from_menu /usr/bin/dravik13 "$work"
remove
dpkg-query -W -f='${Status}' dravik13 2>/dev/null | grep -q "install ok installed" &&
  fail "dravik13 is still installed after apt-get remove"
[ ! -e /usr/bin/dravik13 ] || fail "/usr/bin/dravik13 is still there after apt-get remove"
echo "package test passed: installed, run and removed $(basename "$deb")"
