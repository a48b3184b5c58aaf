#!/usr/bin/env bash
# Starts the game with the best host this build has: the desktop window where
# there is a display, else the headless host's tour (screenshots on disk).
# Never silent: each fallback says why in one line.
set -euo pipefail
build=${1:-build/release}
desktop="$build/hosts/desktop/bimo"
headless="$build/hosts/headless/bimo-headless"

headless_tour() {
  if [ ! -x "$headless" ]; then
    echo "play: no host is built yet ($build has neither the desktop nor the headless host)" >&2
    exit 1
  fi
  local web=""
  [ -f build/web/index.html ] && web="; make serve shows the game in a browser"
  echo "play: $1; running the headless tour instead (screenshots in build/play/$web)"
  mkdir -p build/play
  exec "$headless" --profile android --resources build/resources \
    --script hosts/headless/scripts/tour.txt --out build/play
}

if [ ! -x "$desktop" ]; then
  headless_tour "the desktop host is not built (SDL2 missing?)"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless_tour "no display here (DISPLAY and WAYLAND_DISPLAY are unset)"
fi
# Asked first, so the game itself can replace this script and get the
# terminal's signals (Ctrl-C closes its window cleanly).
status=0
"$desktop" --check-display 2>/dev/null || status=$?
if [ "$status" -eq 3 ]; then
  headless_tour "the display ${DISPLAY:-$WAYLAND_DISPLAY} cannot show a window"
elif [ "$status" -ne 0 ]; then
  echo "play: $desktop does not start (status $status)" >&2
  exit "$status"
fi
exec "$desktop" --resources build/resources "${@:2}"
