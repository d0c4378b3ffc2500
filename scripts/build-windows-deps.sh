#!/usr/bin/env bash
# Cross-builds static libjpeg-turbo and libpng for 64-bit Windows from Debian's
# own source packages (Debian ships no MinGW build of either; JUCE's bundled
# copies are removed from Debian's JUCE). zlib comes from libz-mingw-w64-dev.
#
#   scripts/build-windows-deps.sh <prefix>
#
# Installs include/ and lib/ under <prefix>; does nothing when they are there.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
stamp="$prefix/.built"

if [ -f "$stamp" ]; then
    exit 0
fi

toolchain="$root/cmake/MinGW-x86_64.toolchain.cmake"
sysroot=/usr/x86_64-w64-mingw32
work="$prefix/work"
rm -rf "$work" "$prefix/include" "$prefix/lib"
mkdir -p "$work" "$prefix/include" "$prefix/lib"

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Paths relative to the work folder, so that other build folders share the cache.
    export CCACHE_BASEDIR="$work"
fi

jobs="${VELTRO_JOBS:-$(nproc)}"

# Fetches and unpacks one source package with apt-get source. The archive can
# list a version whose files a mirror does not hold yet, so older listed ones are tried too.
fetch_source() {
    local package="$1"
    local versions
    versions=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -r -V -u)

    if [ -z "$versions" ]; then
        echo "No source package $package: scripts/install-deps.sh adds the deb-src entries" >&2
        return 1
    fi

    for v in $versions; do
        if (cd "$work" && apt-get source -q=2 "$package=$v" > "$work/fetch-$package.log" 2>&1); then
            return 0
        fi
    done

    cat "$work/fetch-$package.log" >&2
    return 1
}

fetch_source libjpeg-turbo
fetch_source libpng1.6

jpeg_src=$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
png_src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)

# --- libjpeg-turbo (with its SIMD code, assembled by nasm) ---
cmake -S "$jpeg_src" -B "$work/jpeg-build" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
    -Wno-dev > "$work/jpeg-configure.log"
cmake --build "$work/jpeg-build" --parallel "$jobs" --target jpeg-static > "$work/jpeg-build.log"

cp "$work/jpeg-build/libjpeg.a" "$prefix/lib/"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$prefix/include/"
# JUCE includes jpeglib.h with JPEG_INTERNALS defined, which pulls in jpegint.h.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
# The Windows jconfig.h leaves out its "boolean" typedef once <windows.h> is in,
# but JUCE includes jpeglib.h inside a namespace of its own, where that name is
# then missing. Repeating a typedef of the same type is harmless, so declare it always.
sed -e '/^#ifndef __RPCNDR_H__/,/^#endif/c\typedef unsigned char boolean;' \
    "$work/jpeg-build/jconfig.h" > "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

# --- libpng (static, against MinGW's zlib) ---
cmake -S "$png_src" -B "$work/png-build" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a" \
    -Wno-dev > "$work/png-configure.log"
cmake --build "$work/png-build" --parallel "$jobs" --target png_static > "$work/png-build.log"

cp "$work/png-build/libpng16.a" "$prefix/lib/libpng.a"
cp "$png_src/png.h" "$png_src/pngconf.h" "$work/png-build/pnglibconf.h" "$prefix/include/"

{
    echo "libjpeg-turbo $(basename "$jpeg_src")"
    echo "libpng $(basename "$png_src")"
} > "$stamp"
rm -rf "$work"
echo "Windows image libraries built in $prefix"
