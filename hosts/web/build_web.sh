#!/usr/bin/env bash
# Builds the page into build/web: the WebAssembly game twice (with SIMD, and
# without for browsers that have none; the page picks one), the resource tree
# packaged for the page with the fonts cut down to the game's glyphs, the
# icons, and the service worker that lists every file for offline play.
# Expects the resource tree (make resources) to exist.
set -euo pipefail
cd "$(dirname "$0")/../.."

resources=${BIMO_RESOURCES:-build/resources}
# BIMO_WEB_OUT puts a second page beside the usual one (its build and fonts
# beside it too), for work on the host that must not disturb build/web.
out=${BIMO_WEB_OUT:-build/web}
cmake_dir=$out-cmake
scalar_dir=$out-scalar-cmake
fonts=$out-fonts
jobs=${JOBS:-$(nproc)}
page=hosts/web/page
python=/usr/bin/python3  # Debian's, which has fontTools

[ -d "$resources" ] || { echo "web: no resource tree at $resources (make resources)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript modules only here.
export NODE_PATH=/usr/share/nodejs

configure() {  # <build dir> <WebAssembly SIMD: ON or OFF>
  [ -f "$1/build.ninja" ] && return
  # Warnings stay warnings here: clang sees a few that gcc does not, and
  # the native builds are the ones that keep the code warning-free.
  emcmake cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBIMO_TESTS=OFF -DBIMO_BENCH=OFF -DBIMO_WERROR=OFF -DBIMO_WEB_SIMD="$2" >/dev/null
}
configure "$cmake_dir" ON
configure "$scalar_dir" OFF
# Side by side: each build ends in a link that uses one core for a while.
cmake --build "$cmake_dir" -j "$jobs" --target bimo_web & simd_build=$!
cmake --build "$scalar_dir" -j "$jobs" --target bimo_web & scalar_build=$!
built=yes
wait "$simd_build" || built=no
wait "$scalar_build" || built=no
[ "$built" = yes ] || { echo "web: the build failed" >&2; exit 1; }

mkdir -p "$out"
cp "$cmake_dir/hosts/web/bimo.js" "$cmake_dir/hosts/web/bimo.wasm" "$out/"
cp "$scalar_dir/hosts/web/bimo-scalar.js" "$scalar_dir/hosts/web/bimo-scalar.wasm" "$out/"
cp "$page/index.html" "$page/bimo-page.js" "$page/manifest.webmanifest" "$out/"

"$python" hosts/web/tools/subset_fonts.py . "$fonts"
# The package mounts the tree at /res, where the host's FileUtils looks.
"$python" /usr/share/emscripten/tools/file_packager.py "$out/bimo.data" \
  --preload "$resources@/res" "$fonts/fonts@/res/fonts" \
  --exclude '*/.generated' --js-output="$out/bimo-data.js" >"$out.package.log" 2>&1 \
  || { cat "$out.package.log" >&2; exit 1; }

# The icons: the brush character of the splash picture.
splash="$resources/AndroidImg/Default-568h@2x.png"
for size in 192 512; do
  convert "$splash" -crop 330x330+195+110 +repage -resize "${size}x${size}" "$out/icon-$size.png"
done

files=(./ index.html bimo-page.js bimo-data.js bimo.js bimo.wasm bimo-scalar.js bimo-scalar.wasm
       bimo.data manifest.webmanifest icon-192.png icon-512.png)
version=$(cd "$out" && cat "${files[@]:1}" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[${list%,}]|" "$page/sw.js.in" > "$out/sw.js"

echo "web: $out (wasm $(stat -c %s "$out/bimo.wasm") bytes, without SIMD" \
     "$(stat -c %s "$out/bimo-scalar.wasm") bytes, package $(stat -c %s "$out/bimo.data") bytes)"
