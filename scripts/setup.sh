#!/usr/bin/env bash
# Installs what building needs, builds the plug-ins in Release and installs them
# into the user's plug-in folders (~/.vst and ~/.vst3).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release
cmake --build build --target VeltroChords_All

artefacts="build/builds/VeltroChords_artefacts/Release"
mkdir -p "$HOME/.vst" "$HOME/.vst3"
cp -f "$artefacts/VST/Veltro Chords.so" "$HOME/.vst/"
rm -rf "$HOME/.vst3/Veltro Chords.vst3"
cp -R "$artefacts/VST3/Veltro Chords.vst3" "$HOME/.vst3/"

echo "Installed into $HOME/.vst and $HOME/.vst3"
