#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the project differs from its
# style (.clang-format). `clang-format-14 -i FILE` puts a file in order.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format-14 >/dev/null || { echo "format-check: clang-format-14 missing (make deps)" >&2; exit 1; }

# clang-format fails on every drifting file; the names are what matters here.
drifting=$({ git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -n 32 -P 4 clang-format-14 --dry-run --Werror 2>&1 || true; } |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$drifting" ]; then
  echo "format-check: these files differ from .clang-format (clang-format-14 -i them):" >&2
  echo "$drifting" | sed 's/^/  /' >&2
  exit 1
fi
