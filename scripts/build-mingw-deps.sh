#!/usr/bin/env bash
# Builds the libraries the MinGW (i686-w64-mingw32) build links against into PREFIX:
#   libbz2      from Debian's bzip2 source package (apt-get source; needs the deb-src line that
#               scripts/install-deps.sh adds),
#   GoogleTest  (+ gmock) from the sources libgtest-dev ships in /usr/src/googletest.
# Usage: scripts/build-mingw-deps.sh [PREFIX]   (default: build/mingw-deps in the source tree)
# Each library leaves a stamp in PREFIX; a second run skips what is already built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${1:-$root/build/mingw-deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
triple=i686-w64-mingw32
cc=$triple-gcc-posix
ar=$triple-ar
ranlib=$triple-ranlib
toolchain=$root/cmake/mingw-i686.cmake
jobs=$(nproc 2>/dev/null || echo 2)

work=$(mktemp -d "${TMPDIR:-/tmp}/tess-mingw-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT

log() { printf 'build-mingw-deps: %s\n' "$*"; }

# bzip2's header declares function pointers (for loading the DLL at run time) on every _WIN32
# target unless BZ_EXPORT is set, and then wants stdcall and <windows.h>. We link the library
# statically, so the installed header gets the plain C declarations of every other platform.
patch_bzlib_header() {
  local header=$1
  grep -q '^#ifdef _WIN32$' "$header" || { log "unexpected bzlib.h layout"; exit 1; }
  sed -i 's/^#ifdef _WIN32$/#if defined(_WIN32) \&\& !defined(__MINGW32__)/' "$header"
}

build_bzip2() {
  local version
  version=$(apt-cache showsrc bzip2 2>/dev/null | awk '/^Version:/ {print $2; exit}')
  local stamp=$prefix/.stamp-bzip2-${version:-unknown}
  if [ -f "$stamp" ] && [ -f "$prefix/lib/libbz2.a" ]; then
    log "libbz2 $version already built"
    return
  fi
  log "fetching Debian's bzip2 source package"
  (cd "$work" && apt-get source -qq bzip2 >/dev/null 2>"$work/apt-source.log") || {
    cat "$work/apt-source.log" >&2
    log "apt-get source bzip2 failed: is the deb-src line of scripts/install-deps.sh present?"
    exit 1
  }
  local src
  src=$(find "$work" -maxdepth 1 -type d -name 'bzip2-*' | head -n 1)
  [ -n "$src" ] || { log "no bzip2 source tree after apt-get source"; exit 1; }
  patch_bzlib_header "$src/bzlib.h"
  log "compiling libbz2 $version"
  local objects=()
  for unit in blocksort huffman crctable randtable compress decompress bzlib; do
    "$cc" -O2 -Wall -D_FILE_OFFSET_BITS=64 -c "$src/$unit.c" -o "$work/$unit.o"
    objects+=("$work/$unit.o")
  done
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libbz2.a"
  "$ar" rcs "$prefix/lib/libbz2.a" "${objects[@]}"
  "$ranlib" "$prefix/lib/libbz2.a"
  install -m 644 "$src/bzlib.h" "$prefix/include/bzlib.h"
  rm -f "$prefix"/.stamp-bzip2-*
  touch "$stamp"
}

build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
  local stamp=$prefix/.stamp-googletest-$version
  if [ -f "$stamp" ] && [ -f "$prefix/lib/libgtest.a" ]; then
    log "GoogleTest $version already built"
    return
  fi
  log "building GoogleTest $version"
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTESS_MINGW_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF >"$work/gtest-configure.log" ||
    { cat "$work/gtest-configure.log" >&2; exit 1; }
  cmake --build "$work/googletest" -j "$jobs" >"$work/gtest-build.log" ||
    { tail -n 50 "$work/gtest-build.log" >&2; exit 1; }
  cmake --install "$work/googletest" >/dev/null
  rm -f "$prefix"/.stamp-googletest-*
  touch "$stamp"
}

build_bzip2
build_googletest
log "done: $prefix"
