#!/usr/bin/env bash
# Sets up the machine, builds what running needs (the programs and the window
# module, not the tests, fuzz targets and benchmarks that scripts/test.sh
# builds), and starts the editor (arguments go to it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" "$here/build" --target d13_programs
exec "$here/build/apps/dravik13" "$@"
