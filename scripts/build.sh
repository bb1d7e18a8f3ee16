#!/usr/bin/env bash
# build.sh DIR [cmake options...] [--target NAME...]: configures and builds
# the project into DIR; everything, or only the targets named after --target.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
options=()
targets=()
while (($#)); do
  if [ "$1" = --target ]; then
    shift
    targets+=(--target "$@")
    break
  fi
  options+=("$1")
  shift
done
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
