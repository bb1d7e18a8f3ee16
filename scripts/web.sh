#!/usr/bin/env bash
# web.sh [--build-only] [--port N]: sets up the machine, builds the web pages
# (the editor, gfxview and gfxdemo on emscripten) into build-web/site/, and
# serves them on 127.0.0.1 (port 8013 unless told) until stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8013
serve=1
while (($#)); do
  case $1 in
    --build-only) serve=0 ;;
    --port)
      port=${2:?--port needs a number}
      shift
      ;;
    *)
      echo "usage: scripts/web.sh [--build-only] [--port N]" >&2
      exit 2
      ;;
  esac
  shift
done
[[ $port =~ ^[0-9]+$ ]] && ((port > 0 && port < 65536)) || {
  echo "web.sh: --port takes a port number (1 to 65535), not '$port'" >&2
  exit 2
}

bash scripts/setup.sh
# zlib and libpng, from Debian's source packages, for PNG on the pages.
bash scripts/web_sources.sh build-web/sources
# emcc looks for its own node modules here on Debian.
export NODE_PATH=/usr/share/nodejs
# The firmware fonts are made by a tool that must run here, so it is built
# natively first.
cmake -S . -B build-web/tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DD13_WINDOW_HOST=OFF \
  -DD13_BENCHMARKS=OFF >/dev/null
cmake --build build-web/tools --target d13_make_firmware_fonts
cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DD13_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DD13_FONT_TOOL="$PWD/build-web/tools/d13_make_firmware_fonts" \
  -DD13_WEB_SOURCES="$PWD/build-web/sources" >/dev/null
cmake --build build-web -j "${D13_WEB_JOBS:-$(nproc)}" --target web_site
echo "web.sh: the pages are in build-web/site/"
((serve)) || exit 0

echo "web.sh: serving http://127.0.0.1:$port/ (the editor; gfxview.html?file=NAME, gfxdemo.html)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
