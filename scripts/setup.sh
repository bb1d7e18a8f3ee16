#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev zlib1g-dev console-setup-linux
          libgtest-dev libgmock-dev libbenchmark-dev liballegro4-dev libgif-dev xvfb xauth xdotool x11-utils libx11-dev libxtst-dev libxdamage-dev openbox imagemagick
          clang libclang-rt-dev jq desktop-file-utils man-db groff-base dpkg-dev file
          shared-mime-info python3 libpng-dev strace doxygen
          emscripten chromium)
# node and npm (the web build's tests) may come from another source than
# Debian's packages; Debian's then stay out of their way.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Another package manager run (an unattended upgrade, a second build) holds the
  # lock for a while; wait for it rather than fail the whole setup.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${lock_wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
