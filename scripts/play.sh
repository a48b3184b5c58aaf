#!/usr/bin/env bash
# Starts the game with the best host this build has.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/hosts/desktop/bimo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/hosts/desktop/bimo" --resources build/resources "${@:2}"
fi
if [ -x "$build/hosts/headless/bimo-headless" ]; then
  echo "play: no desktop window available here; running the headless host (screenshots in build/play/)"
  mkdir -p build/play
  exec "$build/hosts/headless/bimo-headless" --profile android --resources build/resources \
    --script hosts/headless/scripts/tour.txt --out build/play
fi
echo "play: no host is built yet (build/release has neither the desktop nor the headless host)" >&2
exit 1
