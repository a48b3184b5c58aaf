#!/usr/bin/env bash
# Installs everything the build, the resource generator and the tests need.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev
  libstb-dev librapidxml-dev
  libcairo2-dev nlohmann-json3-dev zlib1g-dev libdeflate-dev
  fonts-lxgw-wenkai fonts-arphic-ukai fonts-liberation2
  unicode-data bzip2
  espeak-ng lame sox libmpg123-dev
  libsdl2-dev libsdl2-mixer-dev libx11-dev libxext-dev
  libpixman-1-dev
  clang-14 libclang-rt-14-dev clang-format-14
  xvfb xdotool x11-apps imagemagick poppler-utils
  nodejs
  emscripten chromium python3-fonttools brotli fonts-lxgw-wenkai
)

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node.js packages of some distributions bundle npm and conflict with Debian's.
command -v npm >/dev/null || { echo "deps: npm not found after installing nodejs" >&2; exit 1; }

# npm inputs of the resource generator (pinned by the lock file).
if [ -f tools/assetgen/package.json ]; then
  if [ ! -d tools/assetgen/node_modules ] || [ tools/assetgen/package-lock.json -nt tools/assetgen/node_modules ]; then
    echo "deps: npm ci in tools/assetgen"
    (cd tools/assetgen && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi

# The browser test's driver (pinned by the lock file); it drives Debian's chromium.
if [ -f tests/hosts/web/package.json ]; then
  if [ ! -d tests/hosts/web/node_modules ] || [ tests/hosts/web/package-lock.json -nt tests/hosts/web/node_modules ]; then
    echo "deps: npm ci in tests/hosts/web"
    (cd tests/hosts/web && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
