#!/usr/bin/env bash
# Builds the loaders' libFuzzer targets with clang (build/fuzz) and fuzzes
# each for a bounded time, one core each:
#   scripts/fuzz.sh [seconds per target=60] [target...]
# BIMO_FUZZ_SEED fixes libFuzzer's random seed, so a test run mutates the same
# way each time and a red run can be replayed. BIMO_FUZZ_JOBS runs at most
# that many targets at once (all of them by default). BIMO_FUZZ_MERGE=1 adds
# what the run found that reaches code the committed corpus does not into
# that corpus (libFuzzer's -merge), to be committed with the work.
# Seeds: the committed corpus (tests/fuzz/data/corpus/<target>, crafted traps and
# what earlier runs found), a few generated resources, and the shared Tiled
# fixtures read in place. New finds go to build/fuzz/corpus/<target>; a crash
# leaves its input in build/fuzz/crashes/<target>/ and fails the run: add it
# to the committed corpus once the loader is fixed.
#
# Memory: a single allocation over 192 MB or a process over 2.5 GB is a
# fault. Both lie above what a valid picture at the loaders' own limits
# needs (LoadLimits.h: no decoder block over 128 MB), so an input the
# loaders refuse on their own terms never fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(png jpeg plist atlas particle tmx tsx mp3 wav xml inflate base64)
build=build/fuzz
resources=build/resources
fixtures=../shared/fixtures/tiled

[ -f "$build/build.ninja" ] || cmake -S tests/fuzz -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
cmake --build "$build" --target fuzzers >/dev/null

# A few generated resources of each kind, small enough to mutate quickly.
seeds() {  # target, files...
  local dir="$build/seeds/$1"
  shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/"; done
  return 0
}
seeds png "$resources"/MainGame/{fire,music,goodWord,back_up}.png "$resources"/comFiles/cancleUp.png
if command -v convert >/dev/null && [ -f "$resources/MainGame/fire.png" ]; then
  mkdir -p "$build/seeds/jpeg"
  convert "$resources/MainGame/fire.png" -quality 70 "$build/seeds/jpeg/fire.jpg"
  convert "$resources/MainGame/fire.png" -interlace JPEG "$build/seeds/jpeg/fire_progressive.jpg"
fi
seeds plist "$resources"/AboutUs/xuan.plist "$resources"/PinziGame/pin.plist
seeds atlas "$resources"/AboutUs/xuan.plist "$resources"/ScoreView/cryRabbit.plist
seeds particle "$resources"/MainGame/firework.plist "$resources"/ScoreView/success/ExplodingRing.plist
seeds tmx "$resources"/maobiWord/zhao20.tmx
seeds tsx
seeds mp3 "$resources"/Music/startGame.mp3
seeds wav "$resources"/Music/effect_4.wav
seeds xml "$resources"/StartView/yu.plist "$resources"/maobiWord/yan20.tmx
seeds inflate
seeds base64

memory=(-malloc_limit_mb=192 -rss_limit_mb=2560)
parallel=${BIMO_FUZZ_JOBS:-${#targets[@]}}
fuzz() {  # target: fuzzes it, leaving its exit code in build/fuzz/<target>.status
  local t=$1 extra=() options=()
  [ -n "${BIMO_FUZZ_SEED:-}" ] && options+=("-seed=$BIMO_FUZZ_SEED")
  case $t in tmx | tsx | png | xml) [ -d "$fixtures" ] && extra+=("$fixtures") ;; esac
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  local code=0
  "$build/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 "${memory[@]}" \
    -dict="tests/fuzz/dict/$t.dict" -artifact_prefix="$build/crashes/$t/" -print_final_stats=1 \
    "${options[@]}" "$build/corpus/$t" "tests/fuzz/data/corpus/$t" "$build/seeds/$t" "${extra[@]}" \
    >"$build/$t.log" 2>&1 || code=$?
  echo "$code" >"$build/$t.status"
}

for t in "${targets[@]}"; do
  rm -f "$build/$t.status"
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  fuzz "$t" &
done
wait

status=0
for t in "${targets[@]}"; do
  if [ "$(cat "$build/$t.status")" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")
    echo "fuzz: $t: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    echo "fuzz: $t: FAULT (log $build/$t.log, input in $build/crashes/$t/)"
    grep -m3 -E "ERROR|SUMMARY|runtime error" "$build/$t.log" || true
    status=1
  fi
done

# Only after a clean run: a corpus must not keep an input that still fails.
if [ "${BIMO_FUZZ_MERGE:-}" = 1 ] && [ $status = 0 ]; then
  for t in "${targets[@]}"; do
    committed="tests/fuzz/data/corpus/$t"
    before=$(ls "$committed" | wc -l)
    "$build/${t}_fuzz" -merge=1 -max_len=65536 -timeout=10 "${memory[@]}" \
      "$committed" "$build/corpus/$t" >"$build/$t.merge.log" 2>&1 \
      || { echo "fuzz: $t: merge failed (log $build/$t.merge.log)"; status=1; continue; }
    echo "fuzz: $t: $(($(ls "$committed" | wc -l) - before)) finds joined $committed"
  done
fi
exit $status
