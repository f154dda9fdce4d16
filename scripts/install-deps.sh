#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

need_sudo=""
if [ "$(id -u)" != 0 ]; then need_sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# Wine's 32-bit half comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $need_sudo dpkg --add-architecture i386
fi

# The MinGW build compiles libbz2 from Debian's own source package.
src_list=/etc/apt/sources.list.d/setup-tess-src.sources
if [ ! -f "$src_list" ]; then
  $need_sudo tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

$need_sudo apt-get update -qq

native=(
  build-essential cmake ninja-build clang clang-format libclang-rt-14-dev
  pkg-config dpkg-dev
  libbz2-dev bzip2 libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsdl2-dev libpng-dev
  python3 python3-pycryptodome liblnk-utils openssl
  console-setup-linux tmux xvfb xauth imagemagick
)
windows=(
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  wine wine32:i386 wine64
)
$need_sudo apt-get install -y -qq --no-install-recommends "${native[@]}" "${windows[@]}"
