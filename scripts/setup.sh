#!/usr/bin/env bash
# Installs what building needs, builds the three plug-ins and the plug-in
# scanner in Release and installs them for the current user (scripts/install.sh):
# "Veltro Chords" (VST2 and VST3) and the MIDI-effect edition "Veltro Chords MFX"
# (VST2) into ~/.vst and ~/.vst3, the scanner where the plug-ins look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release
cmake --build build --target VeltroChords_All VeltroChordsMFX_All VeltroChordsScanner

scripts/install.sh build
