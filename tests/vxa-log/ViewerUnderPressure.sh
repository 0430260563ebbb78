#!/bin/sh
# The viewer never makes a writer wait on its output: with its output not
# read, a flood of lines passes at full speed, the lines beyond its queue are
# dropped and counted ("N lines dropped"), and every line sent is either
# printed or counted. When its output goes away (head exited) it says so and
# ends. A ready event left behind by a viewer that is gone (writers still wait
# on it) is taken over, not taken for a running viewer.
#   ViewerUnderPressure.sh RUNNER VXA_LOG_EXE EMITTER_EXE SCRATCH_DIR
fail() {
  echo "FAIL: $*"
  for f in "$out" "$err" "$scratch/holder.out"; do
    [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }
  done
  exit 1
}

. "$(dirname "$0")/ViewerScripts.sh"

# Output not read: the reader of the pipe waits for the flood to end. A
# viewer that waits on its output would hold every writer 10 s a line once
# the pipe is full, far beyond the generous bound on the flood.
lines=5000
(
  "$runner" "$viewer" --queue 16 --timeout 120 2>"$err" &
  echo $! >"$scratch/viewer.pid"
  wait
) | { until [ -f "$scratch/read" ]; do sleep 0.1; done; cat >"$out"; } &
pipeline=$!
wait_for "$err" "listening" || fail "the viewer did not start"
timeout 60 "$runner" "$emitter" --lines $lines >/dev/null || fail "the flood was held up: $lines lines did not pass in 60 s"
touch "$scratch/read"
# Once the viewer has caught up, a writer's lines fit again; the count of the
# dropped ones comes before them.
tries=0
until grep -q "log emitter done" "$out" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -gt 100 ] && fail "no line fitted after the flood"
  "$runner" "$emitter" >/dev/null || fail "the emitter failed"
done
tr -d '\r' <"$out" >"$out.lf"
# The flood's lines that were printed come in order; the others are counted.
printed=$(grep -c ": \[VXASolution\] line " "$out.lf")
sed -n 's/.*: \[VXASolution\] line //p' "$out.lf" | sort -n -c 2>/dev/null ||
  fail "the printed lines are out of order"
dropped=$(sed -n 's/^vxa-log: \([0-9]*\) lines dropped$/\1/p' "$out.lf" | awk '{n += $1} END {print n + 0}')
[ "$dropped" -gt 0 ] || fail "no count of dropped lines"
[ $((printed + dropped)) -ge $lines ] || fail "$printed lines printed and $dropped dropped of $lines"
kill -INT "$(cat "$scratch/viewer.pid")"
wait "$pipeline"

# The output goes away: the viewer says so and ends, long before its timeout.
"$runner" "$viewer" --timeout 120 2>"$err" | head -n 1 >"$out" &
pipeline=$!
wait_for "$err" "listening" || fail "the viewer for head did not start"
"$runner" "$emitter" --lines 200 >/dev/null || fail "the emitter failed"
wait "$pipeline"
grep -q "output is gone" "$err" || fail "the viewer did not say that its output is gone"
"$runner" "$emitter" --lines 1 >/dev/null  # Nobody listens: this must not wait.

# A ready event nobody serves, as a killed viewer's waiting writers keep it.
"$runner" "$emitter" --leave-ready-event 30 >"$scratch/holder.out" &
holder=$!
wait_for "$scratch/holder.out" "holding" || fail "the holder did not start"
"$runner" "$viewer" --count 1 --timeout 60 >"$out" 2>"$err" &
viewerPid=$!
wait_for "$err" "listening" || fail "a ready event nobody serves was taken for a running viewer"
"$runner" "$emitter" --lines 1 >/dev/null
wait "$viewerPid" || fail "the viewer that took over exited with $?"
grep -q ": \[VXASolution\] line 0" "$out" || fail "the viewer that took over showed no line"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
echo "PASS"
