#!/usr/bin/env bash
# write_readme_table.sh README TABLE: puts TABLE (bench/summarise.sh's
# Markdown), after a line saying when and on what it was measured, between
# the README's lines <!-- bench-table:begin --> and <!-- bench-table:end -->;
# the rest of the README stays as it is. Fails, changing nothing, when the
# markers are not there once each and in order.
set -euo pipefail
readme=$1
table=$2
begin='<!-- bench-table:begin -->'
end='<!-- bench-table:end -->'

if [ "$(grep -cxF "$begin" "$readme")" != 1 ] || [ "$(grep -cxF "$end" "$readme")" != 1 ] ||
  [ "$(grep -nxF "$begin" "$readme" | cut -d: -f1)" -ge "$(grep -nxF "$end" "$readme" | cut -d: -f1)" ]; then
  echo "$readme: no $begin ... $end pair to write the table between" >&2
  exit 1
fi

compiler=$(c++ --version 2>/dev/null | head -n 1 || echo "an unknown compiler")
load=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo "?")
measured="Measured $(date -u '+%Y-%m-%d %H:%M') UTC, \`nproc\` $(nproc), load $load at the end of the run, $compiler, Release:"

section=$(mktemp)
trap 'rm -f "$section"' EXIT
{
  echo "$measured"
  echo
  cat "$table"
} >"$section"
# Everything outside the markers kept; between them, the new section alone.
awk -v begin="$begin" -v end="$end" -v section="$section" '
  $0 == begin { print; while ((getline line < section) > 0) print line; skipping = 1; next }
  $0 == end { skipping = 0 }
  !skipping { print }' "$readme" >"$readme.new"
mv "$readme.new" "$readme"
echo "the table is in $readme" >&2
