#!/bin/sh
# The demo: builds the library, the sample engines, the host simulator and
# the settings and engine check tools, runs the built-in clip through them
# with the settings switched live, and prints where the contact sheet is.
# Installs the build's packages first when they are missing (Debian; as root
# or through sudo).
#
#   tools/run-host-simulator.sh [--windows] [host_simulator arguments]
#
# Each --input gets an output folder of its own (demo-out/<file name>), so
# one run's contact sheet stays when the next input is run; --out overrides.
# VXA_JOBS=N: build jobs at once (default: every core).
#
# --windows runs the Windows build instead, under Wine in the build's private
# prefix, writing the settings to that prefix's registry.
set -eu
cd "$(dirname "$0")/.."
preset=native
if [ "${1:-}" = "--windows" ]; then
  preset=windows
  shift
fi
jobs=${VXA_JOBS:-$(nproc)}

missing() {
  for tool in cmake g++ make; do command -v "$tool" >/dev/null 2>&1 || return 0; done
  [ -f /usr/include/stb/stb_image_write.h ] || return 0
  [ -f /usr/include/gtest/gtest.h ] || return 0
  # --input reads photos and videos with OpenCV; the real-footage clip and
  # photo come with opencv-doc.
  pkg-config --exists opencv4 2>/dev/null || return 0
  [ -d /usr/share/doc/opencv-doc/examples/data ] || return 0
  # ONNX Runtime and the neural models (tools/install-third-party.sh).
  [ -f "${VXA_THIRD_PARTY_DIR:-/opt/vxa-third-party}/.complete-1" ] || return 0
  if [ "$preset" = windows ]; then
    command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || return 0
    command -v wine >/dev/null 2>&1 || return 0
  fi
  return 1
}
if missing; then
  echo "installing the build's packages (tools/install-deps.sh)" >&2
  if [ "$(id -u)" -eq 0 ]; then
    tools/install-deps.sh
  else
    sudo tools/install-deps.sh
  fi
fi

echo "building the $preset preset" >&2
cmake --preset "$preset" >/dev/null
# The tools too, so that the README's next steps work right after this one.
cmake --build --preset "$preset" -j "$jobs" --target host_simulator vxa-settings vxa-engine-check >/dev/null

# The output folder: demo-out, or demo-out/<input's file name> for --input.
out=demo-out
previous=
for argument in "$@"; do
  [ "$previous" = --input ] && out="demo-out/$(basename "$argument")"
  previous=$argument
done

if [ "$preset" = native ]; then
  exec build/native/tools/host_simulator --out "build/native/$out" "$@"
fi

# One wine server for the run; the first start makes the private prefix.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1 || true
summary=$(mktemp)
trap 'rm -f "$summary"; wineserver -k 2>/dev/null || true' EXIT
status=0
wine build/windows/tools/host_simulator.exe --out "build/windows/$out" "$@" >"$summary" || status=$?
# Wine shows this file system as drive Z:.
sed 's|^contact sheet: Z:|contact sheet: |' "$summary"
exit "$status"
