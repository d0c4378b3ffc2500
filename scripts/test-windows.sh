#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-ins and test programs with MinGW-w64 in
# build-windows/ and runs the tests under Wine, headless (xvfb-run), in a
# throw-away Wine prefix inside that folder. Called by scripts/test.sh after
# the Linux tests; needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders are the presets' own (CMakePresets.json).
build=build-windows
jobs="${VELTRO_JOBS:-$(nproc)}"

# The build-time tools (resource embedding, drawing) run from the native build;
# scripts/test.sh has built it already, then this does nothing.
if [ ! -f build/CMakeCache.txt ]; then
    cmake --preset release
fi
cmake --build build --parallel "$jobs"

export VELTRO_JOBS="$jobs"
scripts/build-windows-deps.sh "$build/deps"

cmake --preset windows
cmake --build "$build" --parallel "$jobs"

# A fresh prefix every run: nothing from an earlier run (registry, files) leaks in.
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"

cleanup() {
    wineserver -k > /dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    set -euo pipefail
    trap "wineserver -k > /dev/null 2>&1 || true" EXIT
    mkdir -p "$WINEPREFIX"
    # One server kept for every test program, instead of one started per test.
    # Its output must not hold the caller'"'"'s pipes open after the tests.
    wineserver -p < /dev/null > /dev/null 2>&1
    wineboot --init < /dev/null > /dev/null 2>&1
    # The first program in a fresh prefix pays for setting it up; not a test.
    wine "$1/tests/windows/windows_plugin_file_tests.exe" --gtest_list_tests < /dev/null > /dev/null 2>&1 || true
    cd "$1"
    ctest --output-on-failure --parallel "$2" --timeout 600
' windows-tests "$build" "$jobs"
