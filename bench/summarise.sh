#!/usr/bin/env bash
# Prints one Markdown table from Google Benchmark JSON files: for every
# workload, the median time per pass of ours, of the best peer, and the ratio
# ours / best peer (below 1: ours is faster).
#
# Names: WORKLOAD/LIBRARY[/...]. WORKLOAD is the workload's id from
# BENCHMARKS.md, optionally followed by _words (W2_filled_boxes, E1_pass_40x40);
# LIBRARY is "ours" or the peer (SDL2, Allegro 4, memset, giflib, ...); what
# the benchmark library appends after a further slash (arguments, repeats:N,
# min_time:...) is ignored. Where ours and the peer report items per pass that
# differ (texts in fonts of other sizes), the ratio is taken per item.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 RESULTS.json..." >&2
  exit 2
fi

# Runs that stopped with an error have no median; say which.
jq -r '.benchmarks[] | select(.error_occurred == true) |
       "error: \(.name): \(.error_message)"' "$@" >&2

jq -r '
  def seconds(t): t * ({"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[.time_unit]);
  .benchmarks[] | select(.aggregate_name == "median") |
  (.run_name | split("/")) as $part |
  [$part[0], ($part[1] // "ours"), seconds(.real_time), seconds(.cpu_time),
   (.items_per_second // 0)] | @tsv' "$@" |
  awk -F'\t' '
    function shown(s) {
      if (s >= 1) return sprintf("%.2f s", s)
      if (s >= 1e-3) return sprintf("%.2f ms", s * 1e3)
      if (s >= 1e-6) return sprintf("%.1f µs", s * 1e6)
      return sprintf("%.0f ns", s * 1e9)
    }
    function order(w,   n) {
      n = w; sub(/^[A-Z]/, "", n); sub(/[^0-9].*$/, "", n)
      if (w ~ /^W[0-9]/) return sprintf("1%04d%s", n, w)
      if (w ~ /^E[0-9]/) return sprintf("2%04d%s", n, w)
      return "3" w
    }
    {
      w = $1; lib = $2
      real[w, lib] = $3; cpu[w, lib] = $4; ips[w, lib] = $5
      if (!(w in seen)) { seen[w] = 1; workloads[++count] = w }
      if (lib != "ours") peers[w] = peers[w] SUBSEP lib
    }
    # Items a pass, from the rate and the time the benchmark library divides by.
    function items(w, lib) { return ips[w, lib] * cpu[w, lib] }
    function cost(w, lib, perItem) {
      if (!perItem) return real[w, lib]
      return ips[w, lib] > 0 ? 1 / ips[w, lib] : 1e300
    }
    END {
      print "| workload | ours | best peer | peer | ours / best peer |"
      print "|---|---:|---:|---|---:|"
      fflush()
      for (i = 1; i <= count; ++i) {
        w = workloads[i]
        if (!((w, "ours") in real)) continue
        n = split(substr(peers[w], 2), list, SUBSEP)
        best = ""; perItem = 0
        for (j = 1; j <= n; ++j) {
          p = list[j]
          a = items(w, "ours"); b = items(w, p)
          differ = a > 0 && b > 0 && (a > 1.1 * b || b > 1.1 * a)
          if (differ) perItem = 1
        }
        for (j = 1; j <= n; ++j) {
          p = list[j]
          if (best == "" || cost(w, p, perItem) < cost(w, best, perItem)) best = p
        }
        if (best == "")
          line = sprintf("| %s | %s | — | — | — |", w, shown(real[w, "ours"]))
        else
          line = sprintf("| %s | %s | %s | %s | %.2f%s |", w, shown(real[w, "ours"]),
                         shown(real[w, best]), best,
                         cost(w, "ours", perItem) / cost(w, best, perItem),
                         perItem ? " (per item)" : "")
        print order(w) "\t" line | "sort | cut -f2-"
      }
    }'
