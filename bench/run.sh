#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs every benchmark binary
# (bench/*_bench) with 5 repetitions, and prints one table of medians: ours,
# the best peer, and ours / best peer. The JSON and console output of each
# binary stay in build-bench/bench-results/. A run of every benchmark also
# writes the table, with the date and the machine it was measured on, into
# README.md between the lines <!-- bench-table:begin --> and
# <!-- bench-table:end -->.
#
#   D13_BENCH_BUILD=DIR        another build folder
#   D13_BENCH_REPETITIONS=N    more repetitions where a benchmark does not fix its own
#                              (at least 5 for the figures)
#   D13_BENCH_FILTER=REGEX     only the benchmarks whose names match (README.md is
#                              left as it is)
#   D13_BENCH_README=0         README.md left as it is after a whole run too
set -euo pipefail
cd "$(dirname "$0")/.."

build=${D13_BENCH_BUILD:-build-bench}
repetitions=${D13_BENCH_REPETITIONS:-5}
filter=${D13_BENCH_FILTER:-.}

if ! command -v jq >/dev/null; then
  echo "bench/run.sh needs jq: bash scripts/setup.sh installs it" >&2
  exit 2
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DD13_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"
status=0
found=0
for binary in "$build"/bench/*_bench; do
  [ -x "$binary" ] || continue
  found=1
  name=$(basename "$binary")
  echo "running $name" >&2
  if ! "$binary" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
      --benchmark_filter="$filter" --benchmark_out="$results/$name.json" \
      --benchmark_out_format=json >"$results/$name.log" 2>&1; then
    echo "$name failed (see $results/$name.log):" >&2
    tail -n 5 "$results/$name.log" >&2
    status=1
  fi
done
if [ "$found" = 0 ]; then
  echo "no benchmark binaries in $build/bench (is Google Benchmark installed?)" >&2
  exit 2
fi

# A binary that refused to time (its results differed) leaves no usable JSON.
files=()
for file in "$results"/*.json; do
  [ -s "$file" ] && jq empty "$file" 2>/dev/null && files+=("$file")
done
if [ ${#files[@]} -gt 0 ]; then
  table="$results/table.md"
  bench/summarise.sh "${files[@]}" | tee "$table"
  if [ "$filter" = . ] && [ "${D13_BENCH_README:-1}" != 0 ] && [ "$status" = 0 ]; then
    bench/write_readme_table.sh README.md "$table"
  fi
fi
exit "$status"
