#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzzer it builds, one after the
# other, each for a bounded time.
#
#   tools/run-fuzz.sh            # 60 seconds each
#   tools/run-fuzz.sh 600        # or VXA_FUZZ_SECONDS=600 tools/run-fuzz.sh
#
# Each fuzzer's corpus grows in build/fuzz/corpus/<name> across runs; a
# crashing input is written to build/fuzz/findings/ and the script exits
# non-zero once every fuzzer has run.
set -euo pipefail

seconds="${1:-${VXA_FUZZ_SECONDS:-60}}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -eq 0 ]]; then
  echo "usage: $0 [seconds]   (a positive whole number, default 60)" >&2
  exit 2
fi

cd "$(dirname "$0")/.."
cmake --preset fuzz
cmake --build --preset fuzz -j 4

findings=build/fuzz/findings
mkdir -p "$findings"
shopt -s nullglob
fuzzers=(build/fuzz/fuzz/*_fuzzer)
if [[ ${#fuzzers[@]} -eq 0 ]]; then
  echo "no fuzzers were built in build/fuzz/fuzz/" >&2
  exit 1
fi

failed=()
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzzer)
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  # libFuzzer exits non-zero on a crash, a sanitizer report or a failed check.
  if ! "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$findings/" \
      -print_final_stats=1 "$corpus"; then
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -ne 0 ]]; then
  echo "fuzzers that failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzers clean: ${#fuzzers[@]}"
