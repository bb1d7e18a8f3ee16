#!/usr/bin/env bash
# Sets up the machine, builds, and starts the editor (arguments go to it).
# Until the editor is built, starts the mode demo instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" "$here/build"
program="$here/build/apps/dravik13"
[ -x "$program" ] || program="$here/build/apps/mode_demo"
exec "$program" "$@"
