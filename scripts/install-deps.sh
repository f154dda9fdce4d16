#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   install-deps.sh --native   what a native Linux build of the program needs (compilers, CMake,
#                              Ninja, the libraries, the console fonts of the screen font, and
#                              GoogleTest, which the native presets configure): scripts/run-sample.sh
#   install-deps.sh            all of that, plus what the tests, the benchmarks and the Windows build
#                              need: the test tools (Xvfb, tmux, lnkinfo, ...), MinGW-w64 and Wine;
#                              for Wine it adds the i386 architecture, for the MinGW build of libbz2
#                              a deb-src line (/etc/apt/sources.list.d/setup-tess-src.sources):
#                              scripts/test.sh
# Safe to run again: when everything is there already it changes nothing and asks no mirror.
set -euo pipefail

scope=full
case "${1:-}" in
  --native) scope=native ;;
  "") ;;
  *)
    echo "usage: install-deps.sh [--native]" >&2
    exit 2
    ;;
esac

need_sudo=""
if [ "$(id -u)" != 0 ]; then need_sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

native=(
  build-essential cmake ninja-build clang pkg-config
  libbz2-dev libsdl2-dev libpng-dev nlohmann-json3-dev
  python3 console-setup-linux
  libgtest-dev libgmock-dev
)
tests=(
  clang-format libclang-rt-14-dev dpkg-dev
  bzip2 googletest libbenchmark-dev
  python3-pycryptodome python3-pefile liblnk-utils openssl osslsigncode
  tmux xvfb xauth imagemagick libxtst6 x11-utils xdotool
  passwd util-linux procps strace lbzip2 time valgrind
)
# fonts-wine holds Wine's own fonts, Marlett among them, which its captions draw their buttons
# with: without it the minimise, maximise and close buttons show as the letters "0 1 r".
windows=(
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  wine wine32:i386 wine64 fonts-wine
)

changed=0
wanted=("${native[@]}")
if [ "$scope" = full ]; then
  wanted+=("${tests[@]}" "${windows[@]}")
fi

# Wine's 32-bit half comes from the i386 architecture.
if [ "$scope" = full ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $need_sudo dpkg --add-architecture i386
  changed=1
fi

# The first mirror the machine already uses for its release, so the source package comes from
# the same place as the binaries; Debian's own mirror when none is configured in a form we read.
configured_mirror() {
  local codename=$1
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$codename" '
      /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite && deb && uri != "") { print uri; exit } }
      /^$/ { deb = 0; uri = "" }'
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v suite="$codename" '$1 == "deb" && $0 !~ /\[/ && $3 == suite { print $2; exit }'
    echo http://deb.debian.org/debian
  } | grep -v 'security' | head -n 1
}

# The MinGW build compiles libbz2 from Debian's own source package.
src_list=/etc/apt/sources.list.d/setup-tess-src.sources
if [ "$scope" = full ] && [ ! -f "$src_list" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mirror=$(configured_mirror "$codename")
  $need_sudo tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: $mirror
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  changed=1
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done

source_missing() {
  [ "$scope" = full ] && ! apt-cache showsrc bzip2 2>/dev/null | grep -q '^Package:'
}
if [ "$changed" = 1 ] || [ "${#missing[@]}" -gt 0 ] || source_missing; then
  $need_sudo apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $need_sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
