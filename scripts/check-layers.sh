#!/usr/bin/env bash
# check-layers.sh: fails when a source file includes a header of a layer it
# may not use. The layers, top down: apps -> editor -> gfx -> ems and video
# (side by side, neither using the other) -> platform. pictures/ is a leaf
# beside them: it includes none of ours, and only apps/, editor/ and images/
# include it. images/ (pictures in memory for programs) draws pictures/'s
# images through video/; apps/ may use it. dravik13/ (the one header for
# programs, and the version) belongs to no layer. Each broken include is printed as FILE:LINE: LAYER may not include HEADER.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers each layer may include, its own among them.
declare -A allowed=(
  [platform]="platform"
  [video]="video platform"
  [ems]="ems platform"
  [gfx]="gfx video ems platform"
  [editor]="editor gfx video ems platform pictures"
  [apps]="apps editor gfx video ems platform pictures images"
  [pictures]="pictures"
  [images]="images video platform pictures"
)

broken=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS=: read -r file line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
    top=${header%%/*}
    # Headers of no layer (the file's own folder, generated ones) are not ours to judge.
    [ -n "${allowed[$top]+x}" ] || continue
    if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
      echo "$file:$line: $layer may not include $header"
      broken=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" || true)
done

if [ "$broken" = 1 ]; then
  echo "check-layers: includes against the layering (see the list above)" >&2
  exit 1
fi
echo "check-layers: every include goes to the file's own layer or one below it"
