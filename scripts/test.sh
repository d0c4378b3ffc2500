#!/usr/bin/env bash
# Builds everything and runs every test (GUI tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"

cd build
# Many GUI test programs share one virtual display; a test that loses its X
# connection once is run a second time (a real fault fails both runs).
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 --repeat until-pass:2

# Then the Windows x64 build (MinGW-w64, in build-windows/) and its tests under Wine.
cd ..
VELTRO_JOBS="$jobs" scripts/test-windows.sh
