#!/bin/sh
# Builds and runs every test: natively, under ASan/UBSan, under TSan, the
# Windows build under Wine, the Linux release's package checks (no build path
# in what administrators install), the framing fuzzer for a bounded time, and the
# static checks (lint: clang-tidy, clang-format and the include layering, tools/run-lint.sh).
# The Linux stages include the virtual camera's tests (CTest label camera),
# which start and stop a PipeWire session of their own.
# tools/run-tests.sh [preset ...]   (default: all of them)
# VXA_JOBS=N: build and test jobs at once (default: every core).
set -eu
cd "$(dirname "$0")/.."
presets=${*:-native asan tsan windows release fuzz lint}
jobs=${VXA_JOBS:-$(nproc)}
log=$(mktemp)
failures=$(mktemp)
timings=$(mktemp)
trap 'rm -f "$log" "$failures" "$timings"' EXIT
passed=0
failed=0
reruns=0

# Notes how long stage $1 took since $2 (seconds since the epoch), build
# included, for the summary at the end.
note_time() {
  spent=$(($(date +%s) - $2))
  printf '  %-8s %3dm%02ds\n' "$1" $((spent / 60)) $((spent % 60)) >>"$timings"
}

# Runs ctest with the given arguments and adds its counts to the totals.
run_ctest() {
  if ctest "$@" 2>&1 | tee "$log"; then :; fi
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log" | tail -n 1)
  # Keep the names of the failed tests for the summary at the end.
  sed -n "/The following tests FAILED:/,/^Errors while running/p" "$log" \
    | grep -E '^[[:space:]]+[0-9]+ - ' | sed "s/^[[:space:]]*/$preset: /" >>"$failures" || true
  if [ -z "$total" ]; then
    failed=$((failed + 1))  # ctest itself failed.
  else
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
}

# Wine 8 hangs of its own (docs/reliability.md, "Test runs under Wine"): a
# program whose exit never completes (Wine ends the Windows process and its
# main thread but leaves another thread running), a thread opening a display
# context (ONNX Runtime's adapter probe) that waits for ever on Wine's
# desktop process, and a parent left waiting on a child process caught in
# either. A test the hang dump killed (its every thread is in the output
# above), or one that timed out after GoogleTest had said it passed (its
# process never ended: the first of these hangs, in a program the dump does
# not watch), gets one more run; the summary counts and names each that
# passed on it; a test that fails or hangs twice, or fails without a hang,
# stays a failure.
wine_rerun_tests='.'
wine_lost_exit='wine-hang-dump:'
rerun_names=""
rerun_wine_hangs() {
  for name in $(sed -n 's/^windows: *[0-9]* - \([^ ]*\) .*/\1/p' "$failures" | grep -E "$wine_rerun_tests"); do
    # The test's own output: from its result line to the next test's.
    output=$(awk -v name="$name" '
        $0 ~ ("Test +#[0-9]+: " name " ") { inside = 1; next }
        inside && /^ *([0-9]+\/[0-9]+ Test +#|Start +[0-9]+:)/ { inside = 0 }
        inside' "$log")
    if printf '%s\n' "$output" | grep -q "$wine_lost_exit"; then
      why="killed by the hang dump"
    elif grep -q "^windows: *[0-9]* - $name (Timeout)" "$failures" &&
        printf '%s\n' "$output" | grep -q '^\[  PASSED  \]'; then
      why="passed, then its process never ended"
    else
      continue
    fi
    echo "== windows: $name once more ($why)"
    if ctest --preset windows -R "^$name\$" >"$log.rerun" 2>&1; then
      reruns=$((reruns + 1))
      rerun_names="$rerun_names $name"
      passed=$((passed + 1))
      failed=$((failed - 1))
      grep -v "^windows: *[0-9]* - $name " "$failures" >"$failures.kept" || true
      mv "$failures.kept" "$failures"
    else
      cat "$log.rerun"
    fi
  done
  rm -f "$log.rerun"
}

# A Windows process the hang dump's kill left without its parent (an engine
# the checker ran, looping) outlives wineserver -k and would keep a core busy
# for the rest of the run: every Wine process of this run's prefix ends here.
end_wine_leftovers() {
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in
      */wine*) ;;
      *) continue ;;
    esac
    if tr '\0' '\n' <"$environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
}

for preset in $presets; do
  started=$(date +%s)
  if [ "$preset" = lint ]; then
    echo "== lint"
    if tools/run-lint.sh; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "lint" >>"$failures"
    fi
    note_time lint "$started"
    continue
  fi
  if [ "$preset" = fuzz ]; then
    echo "== fuzz"
    if tools/run-fuzz.sh "${VXA_FUZZ_SECONDS:-60}"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "fuzz" >>"$failures"
    fi
    note_time fuzz "$started"
    continue
  fi
  echo "== $preset"
  # A preset that does not configure or build counts as one failure; the
  # other presets still run.
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs"; then
    failed=$((failed + 1))
    echo "$preset: configure or build" >>"$failures"
    note_time "$preset" "$started"
    continue
  fi
  if [ "$preset" = windows ]; then
    # One persistent wine server for the whole run, so each test process
    # starts fast; the first start makes the private prefix.
    export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
    # Boot first and wait for that session to end, so a fresh prefix is made
    # whole (its environment, TEMP included) before any test starts; then
    # keep one server for the run.
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p 2>/dev/null || true
    wineboot -i >/dev/null 2>&1 </dev/null || true
    # No 3D driver: ONNX Runtime's adapter probe gets an adapter without Wine
    # making a GL window on the desktop for it.
    wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d no3d /f >/dev/null 2>&1 </dev/null || true
    # At most 8 test programs under Wine at once: with more, process starts
    # and the desktop process were seen to fail under the load of Wine's
    # one server, whatever the cores.
    wine_jobs=$((jobs < 8 ? jobs : 8))
    run_ctest --preset windows -j "$wine_jobs"
    rerun_wine_hangs
    wineserver -k 2>/dev/null || true
    end_wine_leftovers
  else
    run_ctest --preset "$preset" -j "$jobs"
  fi
  note_time "$preset" "$started"
done

echo "stage times (build included):"
cat "$timings"

if [ -s "$failures" ]; then
  echo "failed tests:"
  cat "$failures"
fi
if [ -n "$rerun_names" ]; then
  echo "passed only on a rerun under Wine, after a hang:$rerun_names"
fi
echo "tests: $passed passed, $failed failed, $reruns passed only on a rerun under Wine"
[ "$failed" -eq 0 ]
