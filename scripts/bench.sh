#!/usr/bin/env bash
# Runs the game's benchmark of a release build on one core; it prints one
# table (see bench/bench_game.cpp).
set -euo pipefail
build=${1:-build/release}
bench="$build/bench/bench_game"
[ -x "$bench" ] || { echo "bench: $bench is not built" >&2; exit 1; }
taskset -c 0 "$bench"
