#!/usr/bin/env bash
# Installs the Debian 12 packages that building the plug-ins needs; with --tests
# also what the tests, the Windows x64 cross build and the fuzzers need.
set -euo pipefail

with_tests=0
if [ "${1:-}" = "--tests" ]; then
    with_tests=1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# The plug-ins: compilers, JUCE and the VST2 interface, JUCE's system libraries,
# and the fonts that are embedded.
PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source fst-dev
    libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
    libxcursor-dev libxcomposite-dev libxrender-dev libpng-dev libjpeg-dev zlib1g-dev
    fonts-roboto-unhinted fonts-lato fonts-noto-core fonts-jetbrains-mono
)

if [ "$with_tests" -eq 1 ]; then
    PACKAGES+=(
        # Tests and benchmarks, GUI tests on a virtual display, hosted test instruments
        libgtest-dev libbenchmark-dev xvfb xauth libxtst-dev amsynth dpf-plugins-vst
        # A real window manager on the window tests' own displays
        openbox
        # Windows x64 cross build and its tests under Wine
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        libz-mingw-w64-dev wine wine64 nasm dpkg-dev
        # libFuzzer targets (scripts/fuzz.sh)
        clang libclang-rt-14-dev
    )
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$with_tests" -eq 0 ]; then
    exit 0
fi

# The Windows build compiles libjpeg-turbo and libpng from Debian's own source
# packages (Debian ships no MinGW build of either), so apt needs deb-src entries:
# the same archives as the binary entries, for sources.
has_deb_src() {
    grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

if ! has_deb_src; then
    added=0
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] && grep -q '^URIs:.*debian' "$f" || continue
        out="/etc/apt/sources.list.d/veltro-src-$(basename "$f")"
        sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" | $SUDO tee "$out" > /dev/null
        added=1
    done
    if [ -f /etc/apt/sources.list ] && grep -Eq '^[[:space:]]*deb[[:space:]].*debian' /etc/apt/sources.list; then
        grep -E '^[[:space:]]*deb[[:space:]].*debian' /etc/apt/sources.list \
            | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
            | $SUDO tee /etc/apt/sources.list.d/veltro-src.list > /dev/null
        added=1
    fi
    if [ "$added" -eq 1 ]; then
        echo "Added deb-src entries for Debian's archives"
        $SUDO apt-get update -q
    fi
fi
