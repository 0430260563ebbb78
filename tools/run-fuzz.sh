#!/usr/bin/env bash
# Builds the fuzz preset and runs the framing pass fuzzer for a bounded time.
#
#   tools/run-fuzz.sh            # 60 seconds
#   tools/run-fuzz.sh 600        # or VXA_FUZZ_SECONDS=600 tools/run-fuzz.sh
#
# The corpus grows in build/fuzz/corpus/framing_pass across runs; a crashing
# input is written to build/fuzz/findings/ and the script exits non-zero.
set -euo pipefail

seconds="${1:-${VXA_FUZZ_SECONDS:-60}}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -eq 0 ]]; then
  echo "usage: $0 [seconds]   (a positive whole number, default 60)" >&2
  exit 2
fi

cd "$(dirname "$0")/.."
cmake --preset fuzz
cmake --build --preset fuzz --target framing_pass_fuzzer

corpus=build/fuzz/corpus/framing_pass
findings=build/fuzz/findings
mkdir -p "$corpus" "$findings"

# libFuzzer exits non-zero on a crash, a sanitizer report or a failed check.
exec build/fuzz/fuzz/framing_pass_fuzzer \
  -max_total_time="$seconds" \
  -artifact_prefix="$findings/" \
  -print_final_stats=1 \
  "$corpus"
