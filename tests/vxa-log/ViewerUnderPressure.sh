#!/bin/sh
# The viewer never makes a writer wait on its output: with its output not
# read, a flood of lines passes at full speed, the lines beyond its queue are
# dropped and counted ("N lines dropped"), and every line sent is either
# printed or counted. When its output goes away (head exited) it says so and
# ends, and the writers of that moment do not wait for it. A ready event left
# behind by a viewer that is gone (writers still wait on it) is taken over,
# not taken for a running viewer.
#   ViewerUnderPressure.sh RUNNER VXA_LOG_EXE EMITTER_EXE SCRATCH_DIR
# Other tests' processes may write debug lines meanwhile: only the emitter's
# numbered lines are looked for. Every step is bounded, so a fault fails the
# test within a minute instead of leaving a process that holds its output.
fail() {
  echo "FAIL: $*"
  for f in "$out" "$err" "$scratch/holder.out"; do
    [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }
  done
  exit 1
}

. "$(dirname "$0")/ViewerScripts.sh"

# Ends what is left running, so that nothing holds the test's output.
background=
# (timeout passes TERM on to the Wine process; KILL would stop timeout alone.)
trap 'for p in $background; do kill "$p" 2>/dev/null; done' EXIT
# Every program of the test runs under Wine for a bounded time:
#   timeout -s KILL SECONDS "$runner" PROGRAM ...

# Output not read: the reader of the pipe waits for the flood to end. A
# viewer that waits on its output would hold every writer 10 s a line once
# the pipe (64 KiB, some 1,600 lines) is full, far beyond the bound on the flood.
lines=3000
(
  timeout -s KILL 50 "$runner" "$viewer" --queue 16 2>"$err" &
  echo $! >"$scratch/viewer.pid"
  wait
) | {
  i=0
  until [ -f "$scratch/read" ] || [ "$i" -gt 500 ]; do
    i=$((i + 1))
    sleep 0.1
  done
  cat >"$out"
} &
pipeline=$!
background="$pipeline"
wait_for "$err" "listening" || fail "the viewer did not start"
viewerPid=$(cat "$scratch/viewer.pid")
background="$background $viewerPid"
timeout -s KILL 20 "$runner" "$emitter" --lines $lines >/dev/null || fail "the flood was held up: $lines lines did not pass in 20 s"
touch "$scratch/read"
# Once the viewer has caught up, a writer's lines fit again; the count of the
# dropped ones comes before them.
deadline=$(($(date +%s) + 20))
until grep -q "\] line final" "$out" 2>/dev/null; do
  [ "$(date +%s)" -gt "$deadline" ] && fail "no line fitted after the flood in 20 s"
  timeout -s KILL 10 "$runner" "$emitter" --line final >/dev/null || fail "the emitter failed"
  sleep 0.1
done
tr -d '\r' <"$out" >"$out.lf"
# The flood's lines that were printed come in order; the others are counted.
printed=$(grep -c ": \[VXASolution\] line [0-9]" "$out.lf")
sed -n 's/.*: \[VXASolution\] line \([0-9]\)/\1/p' "$out.lf" | sort -n -c 2>/dev/null ||
  fail "the printed lines are out of order"
dropped=$(sed -n 's/^vxa-log: \([0-9]*\) lines dropped$/\1/p' "$out.lf" | awk '{n += $1} END {print n + 0}')
[ "$dropped" -gt 0 ] || fail "no count of dropped lines"
[ $((printed + dropped)) -ge $lines ] || fail "$printed lines printed and $dropped dropped of $lines"
kill -INT "$viewerPid"
wait "$pipeline"
grep -q "stopped" "$err" || fail "the viewer did not stop on Ctrl+C"

# The output goes away: the viewer says so and ends. head may end only after
# the viewer printed everything it had, so lines come until the viewer has
# one it cannot print. Floods are on when it ends: none of their writers
# waits for the viewer that is gone (10 s a line), nor do the next ones.
(
  timeout -s KILL 30 "$runner" "$viewer" 2>"$err" &
  echo $! >"$scratch/viewer.pid"
  wait
) | head -n 1 >"$out" &
pipeline=$!
background="$pipeline"
wait_for "$err" "listening" || fail "the viewer for head did not start"
viewerPid=$(cat "$scratch/viewer.pid")
background="$background $viewerPid"
timeout -s KILL 20 "$runner" "$emitter" --line first >/dev/null || fail "the emitter failed"
wait_for "$out" "VXASolution" || fail "head showed no line"
tries=0
while :; do
  # Two writers at once: each one's wait would keep the viewer's objects for
  # the other, 10 s a line.
  timeout -s KILL 8 "$runner" "$emitter" --lines 200 >/dev/null &
  other=$!
  timeout -s KILL 8 "$runner" "$emitter" --lines 200 >/dev/null &&
    wait "$other" || fail "a writer waited for the viewer that is gone (killed after 8 s)"
  grep -q "output is gone" "$err" && break
  tries=$((tries + 1))
  [ "$tries" -gt 5 ] && fail "the viewer did not say that its output is gone"
done
wait "$pipeline"
timeout -s KILL 5 "$runner" "$emitter" --lines 20 >/dev/null || fail "a writer waited after the viewer was gone"

# A ready event nobody serves, as a killed viewer's waiting writers keep it.
timeout -s KILL 30 "$runner" "$emitter" --leave-ready-event 30 >"$scratch/holder.out" &
holder=$!
background="$holder"
wait_for "$scratch/holder.out" "holding" || fail "the holder did not start"
timeout -s KILL 30 "$runner" "$viewer" >"$out" 2>"$err" &
viewerPid=$!
background="$holder $viewerPid"
wait_for "$err" "listening" || fail "a ready event nobody serves was taken for a running viewer"
timeout -s KILL 20 "$runner" "$emitter" --line taken-over >/dev/null || fail "the emitter failed"
wait_for "$out" ": \[VXASolution\] line taken-over" || fail "the viewer that took over showed no line"
kill -INT "$viewerPid"
wait "$viewerPid" || fail "the viewer that took over exited with $?"
echo "PASS"
