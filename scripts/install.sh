#!/usr/bin/env bash
# Installs the built plug-ins and the plug-in scanner for the current user, no
# root needed: "Veltro Chords.so" and "Veltro Chords MFX.so" into ~/.vst, the
# bundle "Veltro Chords.vst3" into ~/.vst3, and "Veltro Chords - Plugin Scanner"
# into "$XDG_DATA_HOME/Tessaro/Veltro Chords" (~/.local/share/... when
# XDG_DATA_HOME is unset or not absolute), where the plug-ins look for it.
# Usage: scripts/install.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
artefacts="$build/builds/VeltroChords_artefacts/Release"

data_home="${XDG_DATA_HOME:-}"
case "$data_home" in
    /*) ;;
    *) data_home="$HOME/.local/share" ;;
esac
scanner_folder="$data_home/Tessaro/Veltro Chords"

mkdir -p "$HOME/.vst" "$HOME/.vst3" "$scanner_folder"
cp -f "$artefacts/VST/Veltro Chords.so" "$HOME/.vst/"
cp -f "$build/builds/VeltroChordsMFX_artefacts/Release/VST/Veltro Chords MFX.so" "$HOME/.vst/"
rm -rf "$HOME/.vst3/Veltro Chords.vst3"
cp -R "$artefacts/VST3/Veltro Chords.vst3" "$HOME/.vst3/"
# Written beside and renamed, so that a scanner still running keeps its file.
cp -f "$build/builds/scanner/Veltro Chords - Plugin Scanner" "$scanner_folder/.scanner.new"
mv -f "$scanner_folder/.scanner.new" "$scanner_folder/Veltro Chords - Plugin Scanner"

echo "Installed into $HOME/.vst, $HOME/.vst3 and $scanner_folder"
