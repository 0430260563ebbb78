#!/bin/sh
# Builds the optimised benchmark presets and runs the whole suite: the Google
# Benchmark suites natively (medians of 5 repetitions), the plain timing
# loops natively, the virtual camera at 720p30 in a PipeWire session of its
# own (Linux), and the same loops from the Windows build under Wine
# (overhead, settings latency, many objects, the Media Foundation effect).
# Results go to build/bench/results/ as well as to the terminal.
#
#   tools/run-benchmarks.sh            # everything (about four minutes)
#   tools/run-benchmarks.sh native     # skip the Windows build
#   VXA_BENCH_FILTER=Framing tools/run-benchmarks.sh native
set -eu
cd "$(dirname "$0")/.."
which=${1:-all}
jobs=4
results=build/bench/results
filter=${VXA_BENCH_FILTER:-.}

cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target vxa_benchmarks overhead_loop latency_loop
mkdir -p "$results"

echo "== native: Google Benchmark suites"
build/bench/bench-bin/vxa_benchmarks --benchmark_filter="$filter" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$results/native.json" --benchmark_out_format=json 2>/dev/null
echo "== native: overhead loop"
build/bench/bench-bin/overhead_loop 15 1000000 2>/dev/null | tee "$results/native-overhead-loop.txt"
if cmake --build --preset bench -j "$jobs" --target camera_loop vxa-camera vxa_demo >/dev/null 2>&1; then
  echo "== native: virtual camera"
  benchmarks/camera/run-camera-loop.sh build/bench/bench-bin/camera_loop build/bench/tools/vxa-camera 10 \
    2>/dev/null | tee "$results/native-camera-loop.txt"
fi

[ "$which" = native ] && exit 0
if ! command -v wine >/dev/null 2>&1; then
  echo "wine not found: no Windows figures" >&2
  exit 0
fi
cmake --preset bench-windows >/dev/null
cmake --build --preset bench-windows -j "$jobs" --target overhead_loop latency_loop scale_loop effect_loop
export WINEPREFIX="$PWD/build/bench-windows/wineprefix" WINEDEBUG=-all
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1 || true
echo "== wine: overhead loop"
wine build/bench-windows/bench-bin/overhead_loop.exe 15 1000000 2>/dev/null </dev/null |
  tr -d '\r' | tee "$results/wine-overhead-loop.txt"
echo "== wine: settings latency"
wine build/bench-windows/bench-bin/latency_loop.exe 100 2>/dev/null </dev/null |
  tr -d '\r' | tee "$results/wine-latency-loop.txt"
echo "== wine: many objects"
wine build/bench-windows/bench-bin/scale_loop.exe 16 64 256 2>/dev/null </dev/null |
  tr -d '\r' | tee "$results/wine-scale-loop.txt"
echo "== wine: Media Foundation video effect"
wine build/bench-windows/bench-bin/effect_loop.exe 15 200 2>/dev/null </dev/null |
  tr -d '\r' | tee "$results/wine-effect-loop.txt"
wineserver -k 2>/dev/null || true
