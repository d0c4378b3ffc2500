#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# while (seconds per target as the first argument, 60 by default). Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz
cmake --build build-fuzz --parallel 3 --target preset_reader_fuzzer state_loader_fuzzer midi_file_chord_fuzzer

mkdir -p build-fuzz/findings
for fuzzer in build-fuzz/fuzz/*_fuzzer; do
    name="$(basename "$fuzzer")"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
    echo "== $name for ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="build-fuzz/findings/$name-" "$corpus" > "build-fuzz/$name.log" 2>&1 || true
    grep -E "^#[0-9]+.*(DONE|pulse)|ERROR|Test unit written|timeout" "build-fuzz/$name.log" | tail -n 5
done
