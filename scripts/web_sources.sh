#!/usr/bin/env bash
# web_sources.sh DIR: Debian's source packages of zlib and libpng, unpacked
# (Debian's patches applied) into DIR/zlib and DIR/libpng, for the web build,
# which has no libraries of the system to link. Once there, they stay.
set -euo pipefail
dir=$1
[ -f "$dir/zlib/zlib.h" ] && [ -f "$dir/libpng/png.h" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
lock_wait=(-o DPkg::Lock::Timeout=600)
# The archive the machine's binary packages come from, as apt is set up.
archive() {
  local sources=/etc/apt/sources.list.d/debian.sources
  [ -f "$sources" ] && awk '/^URIs:/ { print $2; exit }' "$sources" && return
  awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
    /etc/apt/sources.list 2>/dev/null
}
# Source packages come from the same archive as the binary ones.
if ! apt-get source --print-uris -qq zlib >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/dravik13-web-sources.sources
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(archive)
  [ -n "$uri" ] || {
    echo "web_sources.sh: apt names no archive to take zlib's and libpng's sources from" >&2
    exit 1
  }
  $sudo tee "$list" >/dev/null <<SOURCES
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get "${lock_wait[@]}" update -qq
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq zlib libpng1.6 >/dev/null 2>&1) || {
  echo "web_sources.sh: apt-get source zlib libpng1.6 failed" >&2
  exit 1
}
mkdir -p "$dir"
rm -rf "$dir/zlib" "$dir/libpng"
mv "$work"/zlib-*/ "$dir/zlib"
mv "$work"/libpng1.6-*/ "$dir/libpng"
