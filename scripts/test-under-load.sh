#!/usr/bin/env bash
# Runs the Linux tests, as the test command does, while the machine is busy
# with other work: twice as many busy processes as cores, at normal priority,
# compete with them throughout. A test that fails here but passes on an idle
# machine depends on the machine's speed. Not part of CI.
#
#   scripts/test-under-load.sh [--no-build]
#
# Builds the tree first (as scripts/test.sh does) unless --no-build is given,
# which runs the tests of an existing build/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=true

for argument in "$@"; do
    case "$argument" in
        --no-build) build=false ;;
        *) echo "usage: $0 [--no-build]" >&2; exit 2 ;;
    esac
done

jobs=$(nproc)

if "$build"; then
    scripts/install-deps.sh --tests
    cmake --preset release
    cmake --build build --parallel "$jobs"
fi

if [ ! -f build/CTestTestfile.cmake ]; then
    echo "No built tree in build/: run without --no-build first." >&2
    exit 1
fi

# The load: each a shell loop that only counts, so it takes a whole core's
# worth of time and nothing else. They end with this script, however it ends.
load_pids=()

stop_load() {
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done

    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done

    load_pids=()
}

trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

busy=$((2 * jobs))

for _ in $(seq "$busy"); do
    bash -c 'n=0; while :; do n=$((n + 1)); done' &
    load_pids+=("$!")
done

echo "Running the Linux tests with $busy busy processes on $jobs cores."

cd build
# The same two runs as scripts/test.sh: the tests that draw on the shared
# virtual display get a second try there, and only there.
gui_labels='^(toolkit|editor|mfx)$'
status=0

xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE "$gui_labels" || status=1
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -L "$gui_labels" --repeat until-pass:2 || status=1

if [ "$status" -eq 0 ]; then
    echo "Every Linux test passed under load."
else
    echo "Some Linux tests failed under load (see above)."
fi

exit "$status"
