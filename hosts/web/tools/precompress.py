#!/usr/bin/python3
"""Writes a gzip (.gz) and a brotli (.br) copy beside each file of the built
page that they make smaller, for static hosting: a server that finds
<file>.br or <file>.gz sends it, with that Content-Encoding, to a browser
that accepts it (serve.py does; see the README for others). Copies that would
save less than 2 % are not kept, and neither are stale ones.

Usage: precompress.py <folder>
"""
import concurrent.futures
import gzip
import os
import subprocess
import sys

SUFFIXES = (".br", ".gz")
WORTH = 0.98      # a copy must be at most this part of the file
SLOW_BELOW = 4 << 20  # brotli's best (and slowest) level for files under this


def compress(path):
    with open(path, "rb") as f:
        data = f.read()
    copies = {".gz": gzip.compress(data, compresslevel=9, mtime=0)}
    quality = "11" if len(data) < SLOW_BELOW else "9"
    copies[".br"] = subprocess.run(["brotli", "-q", quality, "-c", path], check=True,
                                   stdout=subprocess.PIPE).stdout
    kept = []
    for suffix, packed in copies.items():
        target = path + suffix
        if len(packed) <= WORTH * len(data):
            with open(target, "wb") as f:
                f.write(packed)
            kept.append(suffix)
        elif os.path.exists(target):
            os.remove(target)
    return path, kept


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    files = []
    for directory, _, names in os.walk(folder):
        files += [os.path.join(directory, n) for n in names if not n.endswith(SUFFIXES)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS") or 4)) as pool:
        for path, kept in pool.map(compress, sorted(files)):
            if kept:
                print("precompress: %s %s" % (os.path.relpath(path, folder), " ".join(kept)))


if __name__ == "__main__":
    main()
