#!/bin/sh
# Builds and runs every test: natively, under ASan/UBSan, under TSan, the
# Windows build under Wine, and the framing fuzzer for a bounded time.
# tools/run-tests.sh [preset ...]   (default: all of them)
set -eu
cd "$(dirname "$0")/.."
presets=${*:-native asan tsan windows fuzz}
jobs=$(nproc)
status=0
for preset in $presets; do
  if [ "$preset" = fuzz ]; then
    echo "== fuzz"
    tools/run-fuzz.sh "${VXA_FUZZ_SECONDS:-60}" || status=1
    continue
  fi
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = windows ]; then
    # One persistent wine server for the whole run, so each test process
    # starts fast; the first start makes the private prefix.
    export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
    wineserver -p 2>/dev/null || true
    wineboot -i >/dev/null 2>&1 || true
    ctest --preset windows -j "$jobs" || status=1
    wineserver -k 2>/dev/null || true
  else
    ctest --preset "$preset" -j "$jobs" || status=1
  fi
done
exit $status
