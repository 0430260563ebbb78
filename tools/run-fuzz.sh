#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzzer it builds, each for a bounded
# time, as many at once as there are jobs (VXA_JOBS, default every core).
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
jobs=${VXA_JOBS:-$(nproc)}
cmake --preset fuzz
# The fuzzers alone: the rest of the tree is built and tested by the other
# presets.
cmake --build --preset fuzz -j "$jobs" --target vxa_fuzzers

findings=build/fuzz/findings
mkdir -p "$findings"
shopt -s nullglob
fuzzers=(build/fuzz/fuzz/*_fuzzer)
if [[ ${#fuzzers[@]} -eq 0 ]]; then
  echo "no fuzzers were built in build/fuzz/fuzz/" >&2
  exit 1
fi

# Each fuzzer is one process on one core: as many run at once as there are
# jobs, each its own full time; their output is shown fuzzer by fuzzer once
# each ends.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=()
pids=()
names=()
# Waits for the oldest running fuzzer, shows its output and notes a failure.
reap_oldest() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  # libFuzzer exits non-zero on a crash, a sanitizer report or a failed check.
  if ! wait "$pid"; then
    failed+=("$name")
  fi
  echo "== $name for ${seconds}s"
  cat "$logs/$name"
}
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzzer)
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  if [[ ${#pids[@]} -ge $jobs ]]; then
    reap_oldest
  fi
  "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$findings/" \
    -print_final_stats=1 "$corpus" >"$logs/$name" 2>&1 &
  pids+=($!)
  names+=("$name")
done
while [[ ${#pids[@]} -gt 0 ]]; do
  reap_oldest
done

if [[ ${#failed[@]} -ne 0 ]]; then
  echo "fuzzers that failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzers clean: ${#fuzzers[@]}"
