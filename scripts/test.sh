#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test: the unit suites and the
# end-to-end scripts, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DD13_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/build.sh build-sanitize -DD13_SANITIZE=ON -DD13_WERROR=ON -DD13_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
