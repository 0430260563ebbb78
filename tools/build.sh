#!/bin/sh
# Configures and builds every preset: native, asan, tsan, windows (and fuzz).
# tools/build.sh [preset ...]
set -eu
cd "$(dirname "$0")/.."
presets=${*:-native asan tsan windows fuzz}
jobs=$(nproc)
for preset in $presets; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
