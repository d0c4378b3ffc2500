#!/usr/bin/env bash
# Installs what building needs, builds the three plug-ins in Release and installs
# them into the user's plug-in folders: "Veltro Chords" (VST2 and VST3) and the
# MIDI-effect edition "Veltro Chords MFX" (VST2) into ~/.vst and ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release
cmake --build build --target VeltroChords_All VeltroChordsMFX_All

artefacts="build/builds/VeltroChords_artefacts/Release"
mkdir -p "$HOME/.vst" "$HOME/.vst3"
cp -f "$artefacts/VST/Veltro Chords.so" "$HOME/.vst/"
cp -f "build/builds/VeltroChordsMFX_artefacts/Release/VST/Veltro Chords MFX.so" "$HOME/.vst/"
rm -rf "$HOME/.vst3/Veltro Chords.vst3"
cp -R "$artefacts/VST3/Veltro Chords.vst3" "$HOME/.vst3/"

echo "Installed into $HOME/.vst and $HOME/.vst3"
