#!/bin/sh
# The main job: the host simulator on its built-in scenario (framing on,
# 640x480 NV12, three frames with two faces), natively.
set -eu
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target host_simulator >/dev/null
exec build/native/tools/host_simulator "$@"
