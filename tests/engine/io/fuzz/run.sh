#!/usr/bin/env bash
# Fuzzes the loaders for a bounded time with clang's libFuzzer, ASan and UBSan:
#   tests/engine/io/fuzz/run.sh [seconds=60] [workdir=/tmp/bimo_fuzz]
# Seeds are the tests' own maps, lists and the shared Tiled fixtures, each
# prefixed with the byte that selects its loader.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../../.." && pwd)
seconds=${1:-60}
work=${2:-/tmp/bimo_fuzz}
mkdir -p "$work/corpus"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$repo" -isystem /usr/include/rapidxml -isystem /usr/include/stb \
  "$here/loaders_fuzz.cpp" "$repo"/engine/io/{Base64,FileUtils,Inflate,PropertyList,TmxMap,Xml}.cpp \
  "$repo"/engine/audio/SoundDuration.cpp -o "$work/loaders_fuzz"
seed() {  # selector byte, file
  { printf "\\x$(printf %02x "$1")"; cat "$2"; } >"$work/corpus/$(basename "$2").$1"
}
for f in "$repo"/tests/engine/io/data/tmx/maps/*.tmx "$repo"/tests/engine/tilemap/data/*.tmx \
         "$repo"/../shared/fixtures/tiled/*.tmx; do
  [ -f "$f" ] && seed 0 "$f"
done
for f in "$repo"/tests/engine/io/data/plist/*.plist "$repo"/tests/engine/particles/data/*.plist; do
  [ -f "$f" ] && seed 1 "$f"
done
for f in "$repo"/tests/engine/io/data/tmx/sets/*.tsx; do seed 5 "$f"; done
cd "$work"
./loaders_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 corpus
