#!/usr/bin/env bash
# Sets up the machine, checks the layering of the includes, builds, and runs
# every test: the unit suites, the headless end-to-end tests, the window
# tests inside an X server, the web pages (the unit suites under node, the
# editor's page in chromium), the
# installation (moved prefix, menu entry, manual pages) and the Debian
# package (made, installed, run and removed), runs of the editor killed
# outright (at random moments and at each sync), the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of every fuzz target.
#
#   D13_FUZZ_SECONDS=N  how long each fuzz target runs (default 20; 0 skips them)
#   D13_RANDOM_RUNS=N   how many random runs of the editor (default 200)
#   D13_KILL_RUNS=N     how many runs of the editor killed outright (default 300)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

# The tests labelled `window` need an X server; without Xvfb they are skipped.
window_tests() {
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: window tests skipped"
    return
  fi
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir "$1" --output-on-failure -L window
}

step "layers"
bash scripts/check-layers.sh
step "build"
bash scripts/build.sh build -DD13_WERROR=ON
step "unit suites"
ctest --test-dir build --output-on-failure -j "$jobs" -LE 'window|end_to_end|fuzz'
step "headless end-to-end tests"
ctest --test-dir build --output-on-failure -j "$jobs" -L end_to_end
step "window tests"
window_tests build
step "runs of the editor killed outright"
python3 tests/random_runs/kill_runs.py --program build/apps/dravik13 \
  --runs "${D13_KILL_RUNS:-300}" --jobs "$jobs"
step "web pages: built with emscripten, the unit suites under node"
D13_WEB_JOBS=$jobs bash scripts/web.sh --build-only
cmake --build build-web -j "$jobs"
ctest --test-dir build-web --output-on-failure -j "$jobs" -L web_unit
step "the editor's page in chromium against the native editor"
npm ci --prefix tests/web --no-audit --no-fund
node --test tests/web/editor_test.js tests/web/programs_test.js
step "install into a moved prefix"
bash tests/install/install_test.sh build
step "Debian package"
bash tests/install/package_test.sh build
step "the installed library: the documented example built against it"
bash tests/package/example_test.sh build

step "build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-sanitize -DD13_SANITIZE=ON -DD13_WERROR=ON -DD13_BENCHMARKS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/leaks.supp:print_suppressions=0
step "whole suite under the sanitizers"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE 'window|fuzz'
window_tests build-sanitize
step "random runs of the editor under the sanitizers"
python3 tests/random_runs/random_runs.py --program build-sanitize/apps/dravik13 \
  --runs "${D13_RANDOM_RUNS:-200}" --jobs "$jobs" --small-disk

seconds=${D13_FUZZ_SECONDS:-20}
if ((seconds > 0)) && command -v clang++ >/dev/null; then
  step "fuzz targets, ${seconds} s each"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DD13_FUZZ=ON -DD13_FUZZ_SECONDS="$seconds" -DD13_BENCHMARKS=OFF -DD13_WINDOW_HOST=OFF \
    >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
  ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz
else
  echo "fuzz targets skipped"
fi
