#!/usr/bin/env bash
# Builds everything and runs every test (GUI tests under a virtual display), then
# the Windows x64 build and its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

jobs=$(nproc)
cmake --preset release
cmake --build build --parallel "$jobs"

cd build
# The labels of tests that draw on the shared virtual display. Such a test that
# loses its X connection once runs a second time; every other test runs once, so
# an intermittent fault in them shows.
gui_labels='^(toolkit|editor|mfx)$'

# A failing half does not hide the other: every part runs, and the command
# fails at the end if any part failed.
linux_status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE "$gui_labels" || linux_status=1
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -L "$gui_labels" --repeat until-pass:2 || linux_status=1

cd ..
windows_status=0
VELTRO_JOBS="$jobs" scripts/test-windows.sh || windows_status=1

if [ "$linux_status" -ne 0 ]; then
    echo "Some Linux tests failed (see above)." >&2
fi

if [ "$windows_status" -ne 0 ]; then
    echo "The Windows build or its tests under Wine failed (see above)." >&2
fi

if [ "$linux_status" -ne 0 ] || [ "$windows_status" -ne 0 ]; then
    exit 1
fi

echo "Every test passed, on Linux and under Wine."
