#!/usr/bin/env bash
# Runs the game's benchmark of a release build on one core; it prints one
# table (see bench/bench_game.cpp). First the web build is brought up to date
# and its writing frame timed in headless Chromium on the same core
# (bench/web) in turns with the native one, for the table's web rows, and a
# first visit to it timed over throttled networks, for the web-load rows
# (not pinned: the browser's network and the server run beside the page);
# when the page or the browser cannot be had, those rows say why and the
# benchmark goes on.
#
# Usage: scripts/bench.sh [build dir] [section...]
#   BIMO_WEB_OUT: the page to build and time (default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
bench="$build/bench/bench_game"
[ -x "$bench" ] || { echo "bench: $bench is not built" >&2; exit 1; }

site=${BIMO_WEB_OUT:-build/web}
web_frames="$build/bench/web_frames.txt"
first_visit="$build/bench/first_visit.txt"
web_log="$build/bench/web.log"
rm -f "$web_frames" "$first_visit"
echo "bench: building the page and timing it in Chromium (log: $web_log)" >&2
if ! command -v emcmake >/dev/null; then
  echo "not measured: no emscripten to build the page" >"$web_frames"
elif ! BIMO_WEB_OUT="$site" hosts/web/build_web.sh >"$web_log" 2>&1; then
  echo "not measured: the web build failed (see $web_log)" >"$web_frames"
elif ! taskset -c 0 node bench/web/web_bench.mjs "$site" "$web_frames" "$bench" >>"$web_log" 2>&1 ||
     [ ! -s "$web_frames" ]; then
  echo "not measured: the browser run failed (see $web_log)" >"$web_frames"
fi

if ! node bench/web/first_visit.mjs "$site" "$first_visit" >>"$web_log" 2>&1 ||
     [ ! -s "$first_visit" ]; then
  echo "not measured: the browser run failed (see $web_log)" >"$first_visit"
fi

taskset -c 0 "$bench" --web-frames="$web_frames" --first-visit="$first_visit" "$@"
