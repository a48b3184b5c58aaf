#!/usr/bin/env bash
# Runs every benchmark of a release build on one core and prints their tables.
set -euo pipefail
build=${1:-build/release}
shopt -s nullglob
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  taskset -c 0 "$b" --benchmark_counters_tabular=true
done
[ "$found" = 1 ] || { echo "bench: no benchmark built" >&2; exit 1; }
