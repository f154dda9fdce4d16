#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Safe to run again: when everything is there already it changes nothing and asks no mirror.
set -euo pipefail

need_sudo=""
if [ "$(id -u)" != 0 ]; then need_sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

native=(
  build-essential cmake ninja-build clang clang-format libclang-rt-14-dev
  pkg-config dpkg-dev
  libbz2-dev bzip2 libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsdl2-dev libpng-dev
  python3 python3-pycryptodome liblnk-utils openssl
  console-setup-linux tmux xvfb xauth imagemagick libxtst6 x11-utils xdotool
  passwd util-linux procps
)
windows=(
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  wine wine32:i386 wine64
)

changed=0

# Wine's 32-bit half comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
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
if [ ! -f "$src_list" ]; then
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
for package in "${native[@]}" "${windows[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done

if [ "$changed" = 1 ] || [ "${#missing[@]}" -gt 0 ] || ! apt-cache showsrc bzip2 2>/dev/null | grep -q '^Package:'; then
  $need_sudo apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $need_sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
