#!/bin/sh
# Runs camera_loop in a PipeWire session of its own (dbus-run-session,
# pipewire and wireplumber on a private XDG_RUNTIME_DIR) with a scratch
# settings store, and stops the session afterwards.
#   benchmarks/camera/run-camera-loop.sh CAMERA_LOOP VXA_CAMERA [SECONDS]
set -eu
loop=$1
camera=$2
seconds=${3:-5}
for program in dbus-run-session pipewire wireplumber; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "run-camera-loop.sh: $program is not installed: no camera figures" >&2
    exit 0
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" VXA_SETTINGS_ROOT="$scratch/settings"
export GST_REGISTRY="$scratch/registry.bin"
unset PIPEWIRE_RUNTIME_DIR PIPEWIRE_REMOTE
# shellcheck disable=SC2016
dbus-run-session -- sh -c '
  pipewire >"$XDG_RUNTIME_DIR/pipewire.log" 2>&1 & pipewire=$!
  wireplumber >"$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 & wireplumber=$!
  tries=0
  while [ ! -S "$XDG_RUNTIME_DIR/pipewire-0" ] && [ $tries -lt 200 ]; do
    sleep 0.05; tries=$((tries + 1))
  done
  status=0
  "$@" || status=$?
  kill $wireplumber $pipewire
  wait
  exit $status' sh "$loop" "$camera" "$seconds"
