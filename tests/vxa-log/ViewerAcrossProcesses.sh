#!/bin/sh
# Runs vxa-log, then a separate process that loads the library without its
# engines, and checks what the viewer printed: the library's lines with the
# writer's process id in front, nothing else from it, a plain refusal for a
# second viewer, and a clean stop on Ctrl+C (SIGINT, which Wine turns into a
# console Ctrl+C event); then --all and --count.
#   ViewerAcrossProcesses.sh RUNNER VXA_LOG_EXE EMITTER_EXE SCRATCH_DIR
fail() {
  echo "FAIL: $*"
  for f in "$out" "$err" "$scratch/second.err" "$scratch/emitter.out"; do
    [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
  done
  [ -n "${viewerPid:-}" ] && kill "$viewerPid" 2>/dev/null
  exit 1
}

. "$(dirname "$0")/ViewerScripts.sh"

"$runner" "$viewer" --timeout 120 >"$out" 2>"$err" &
viewerPid=$!
wait_for "$err" "listening" || fail "the viewer did not start"

"$runner" "$viewer" --timeout 5 >/dev/null 2>"$scratch/second.err"
status=$?
[ "$status" -eq 1 ] || fail "a second viewer exited with $status, not 1"
grep -q "already running" "$scratch/second.err" || fail "a second viewer did not say why it stopped"

"$runner" "$emitter" >"$scratch/emitter.out" || fail "the emitter failed"
emitterPid=$(tr -d '\r' <"$scratch/emitter.out" | head -n 1)
[ -n "$emitterPid" ] || fail "the emitter printed no process id"
wait_for "$out" "^$emitterPid: \[VXASolution\] log emitter done" || fail "the emitter's last line never showed"

grep -q "^$emitterPid: \[VXASolution\]\[ERROR\]\[jxv\] Orvex.dll handle == false (126)" "$out" ||
  fail "the library's line about the missing framing engine is missing"
grep -q "host's own" "$out" && fail "a line without the library's prefix was shown"
grep -v -q "^[0-9][0-9]*: \[VXASolution\]" "$out" && fail "a line is not process id, colon, library line"

kill -INT "$viewerPid"
wait "$viewerPid"
status=$?
[ "$status" -eq 0 ] || fail "the viewer exited with $status after Ctrl+C"
grep -q "stopped" "$err" || fail "the viewer did not report the stop"

# --all shows the host's own line too; --count ends the run by itself.
"$runner" "$viewer" --all --count 2 --timeout 120 >"$out" 2>"$err" &
viewerPid=$!
wait_for "$err" "listening" || fail "the counting viewer did not start"
"$runner" "$emitter" >"$scratch/emitter.out" || fail "the emitter failed"
wait "$viewerPid"
status=$?
viewerPid=
[ "$status" -eq 0 ] || fail "the counting viewer exited with $status"
[ "$(wc -l <"$out")" -eq 2 ] || fail "--count 2 printed $(wc -l <"$out") lines"
grep -q ": log emitter: a line of the host's own" "$out" || fail "--all left out the host's line"
echo "PASS"
