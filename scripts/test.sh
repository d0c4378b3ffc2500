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

xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE "$gui_labels"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -L "$gui_labels" --repeat until-pass:2

cd ..
VELTRO_JOBS="$jobs" scripts/test-windows.sh
