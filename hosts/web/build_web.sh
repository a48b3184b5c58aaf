#!/usr/bin/env bash
# Builds the page into build/web: the WebAssembly game twice (with SIMD, and
# without for browsers that have none; the page picks one), the resource tree
# packed in groups for the page with the fonts cut down to the game's glyphs,
# the icons, the licence page, the service worker that lists every file for
# offline play, and brotli and gzip copies of the files.
# Expects the resource tree and the native generator (make resources) to
# exist: the generator also writes the character table the game compiles.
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

generator=${BIMO_ASSETGEN:-$PWD/build/release/tools/assetgen/assetgen}
[ -d "$resources" ] || { echo "web: no resource tree at $resources (make resources)" >&2; exit 1; }
[ -x "$generator" ] || { echo "web: no generator at $generator (make resources)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript modules only here.
export NODE_PATH=/usr/share/nodejs

configure() {  # <build dir> <WebAssembly SIMD: ON or OFF>
  [ -f "$1/build.ninja" ] && return
  # Warnings stay warnings here: clang sees a few that gcc does not, and
  # the native builds are the ones that keep the code warning-free.
  emcmake cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBIMO_TESTS=OFF -DBIMO_BENCH=OFF -DBIMO_WERROR=OFF -DBIMO_WEB_SIMD="$2" \
    -DBIMO_ASSETGEN="$generator" >/dev/null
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

# Made anew each time, so no file of an older build is listed or served.
[ -n "$out" ] && rm -rf "$out"
mkdir -p "$out/licences"
cp "$cmake_dir/hosts/web/bimo.js" "$cmake_dir/hosts/web/bimo.wasm" "$out/"
cp "$scalar_dir/hosts/web/bimo-scalar.js" "$scalar_dir/hosts/web/bimo-scalar.wasm" "$out/"
cp "$page/index.html" "$page/bimo-page.js" "$page/bimo-loader.js" "$page/bimo-ring.js" \
   "$page/manifest.webmanifest" "$page/licences.html" "$out/"

# The full texts the licence page links to, as the packages ship them.
for font in fonts-lxgw-wenkai fonts-arphic-ukai fonts-liberation2; do
  cp "/usr/share/doc/$font/copyright" "$out/licences/$font.txt"
done
cp tools/assetgen/node_modules/hanzi-writer-data/ARPHICPL.TXT "$out/licences/hanzi-writer-data.txt"
cp hosts/book/page/book.html hosts/book/page/book-store.js "$out/"

"$python" hosts/web/tools/subset_fonts.py . "$fonts"
# The packer copies what a link points at, wherever that is.
"$python" hosts/web/tools/check_links.py "$resources"
# In groups that the page loads one after another (page/bimo-loader.js),
# mounted at /res, where the host's FileUtils looks.
"$python" hosts/web/tools/pack_resources.py hosts/web/resource_groups.json "$resources" \
  "$fonts/fonts" "$out" >"$out.package.log" || { cat "$out.package.log" >&2; exit 1; }

# The icons: the brush character of the splash picture; the maskable one
# has it alone on flat paper, inside the circle a launcher may cut out.
splash="$resources/AndroidImg/Default-568h@2x.png"
for size in 192 512; do
  convert "$splash" -crop 330x330+195+110 +repage -resize "${size}x${size}" "$out/icon-$size.png"
done
paper='#f6ecd8'
convert "$splash" -crop 230x222+240+158 +repage -fuzz 12% -fill "$paper" -opaque "$paper" \
  -background "$paper" -gravity center -extent 440x440 -resize 512x512 "$out/icon-maskable-512.png"

# The worker caches every file the page may ask for. The version is a hash
# of them all but the listing, which names it: the page puts the groups it
# fetched into that version's cache, so the worker need not fetch them again.
mapfile -t listed < <(cd "$out" && find . -type f | sed 's|^\./||' | sort)
files=(./ "${listed[@]}")
hashed=()
for file in "${listed[@]}"; do [ "$file" = resources.json ] || hashed+=("$out/$file"); done
version=$(cat "${hashed[@]}" hosts/web/resource_groups.json | sha256sum | cut -c1-16)
sed -i "s/^{/{\"version\":\"$version\",/" "$out/resources.json"
list=$(printf '"%s",' "${files[@]}")
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[${list%,}]|" "$page/sw.js.in" > "$out/sw.js"

# Copies for servers that send them compressed (README: serving the page).
JOBS=$jobs "$python" hosts/web/tools/precompress.py "$out" >"$out.precompress.log"

echo "web: $out (wasm $(stat -c %s "$out/bimo.wasm") bytes, without SIMD" \
     "$(stat -c %s "$out/bimo-scalar.wasm") bytes, resources $(du -cb "$out"/res-*.data | tail -1 | cut -f1) bytes" \
     "in $(ls "$out"/res-*.data | wc -l) groups)"
