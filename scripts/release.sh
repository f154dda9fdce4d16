#!/usr/bin/env bash
# Builds the release of setup_tess.exe from the committed tree (HEAD) into OUTDIR:
#
#   release.sh OUTDIR [--keys FILE] [--cert CERT.pem --cert-key KEY.pem [--cert-pass FILE]]
#                     [--timestamp-url URL]
#
# OUTDIR (new or empty) receives what ships: the stripped setup_tess.exe, the package files, the
# logo and wave files and SHA256SUMS; symbols/ holds setup_tess.exe.debug, the exe's symbols
# (tied to it by a debug link), with a SHA256SUMS of its own. --keys names the 40-byte key file
# of the packages; without it the keys are drawn at random and no two releases are alike. With
# --cert and --cert-key the exe is signed (Authenticode, osslsigncode), time-stamped by
# --timestamp-url when given. TESS_PRODUCT_MANIFEST names another product than the sample;
# TESS_MINGW_DEPS a prefix of scripts/build-mingw-deps.sh to reuse instead of building one.
#
# Two runs of one commit with the same key file give the same bytes in any folder, at any time:
# the PE time stamp is SOURCE_DATE_EPOCH (by default the commit's time) and no path of the build
# machine reaches the files. Signing adds a signature, which differs between runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
triple=i686-w64-mingw32

# The usage lines of the comment above; on standard output for --help, else an error.
usage() {
  if [ "${1:-}" = help ]; then
    sed -n '4,5p' "${BASH_SOURCE[0]}" | sed 's/^#  //'
    exit 0
  fi
  sed -n '4,5p' "${BASH_SOURCE[0]}" | sed 's/^#  //' >&2
  exit 2
}
fail() {
  echo "release.sh: $*" >&2
  exit 1
}

out=""
keys=""
cert=""
cert_key=""
cert_pass=""
timestamp_url=""
while [ $# -gt 0 ]; do
  case "$1" in
    --keys | --cert | --cert-key | --cert-pass | --timestamp-url)
      [ $# -ge 2 ] && [ -n "$2" ] || usage
      case "$1" in
        --keys) keys=$2 ;;
        --cert) cert=$2 ;;
        --cert-key) cert_key=$2 ;;
        --cert-pass) cert_pass=$2 ;;
        --timestamp-url) timestamp_url=$2 ;;
      esac
      shift 2
      ;;
    -h | --help) usage help ;;
    -*) usage ;;
    *)
      [ -z "$out" ] || usage
      out=$1
      shift
      ;;
  esac
done
[ -n "$out" ] || usage
if { [ -n "$cert" ] && [ -z "$cert_key" ]; } || { [ -z "$cert" ] && [ -n "$cert_key" ]; }; then
  fail "--cert and --cert-key go together"
fi
if [ -z "$cert" ] && { [ -n "$cert_pass" ] || [ -n "$timestamp_url" ]; }; then
  fail "--cert-pass and --timestamp-url need --cert and --cert-key"
fi

# Every input named by its full path before the script changes folder.
absolute() { (cd "$(dirname "$1")" && printf '%s/%s\n' "$(pwd)" "$(basename "$1")"); }
for file in "$keys" "$cert" "$cert_key" "$cert_pass" "${TESS_PRODUCT_MANIFEST:-}"; do
  [ -z "$file" ] || [ -f "$file" ] || fail "$file is not a file"
done
[ -z "$keys" ] || keys=$(absolute "$keys")
[ -z "$cert" ] || cert=$(absolute "$cert")
[ -z "$cert_key" ] || cert_key=$(absolute "$cert_key")
[ -z "$cert_pass" ] || cert_pass=$(absolute "$cert_pass")
manifest=""
[ -z "${TESS_PRODUCT_MANIFEST:-}" ] || manifest=$(absolute "$TESS_PRODUCT_MANIFEST")
if [ -n "$keys" ] && [ "$(stat -c %s "$keys")" != 40 ]; then
  fail "$keys holds $(stat -c %s "$keys") bytes; a key file holds 40"
fi

# A release never mixes with an earlier one: OUTDIR is new or empty, and it is filled in one step
# at the end, so a failed run leaves nothing in it.
if [ -e "$out" ] && { [ ! -d "$out" ] || [ -n "$(ls -A "$out")" ]; }; then
  fail "$out exists and is not an empty folder"
fi
[ -d "$(dirname "$out")" ] || fail "$(dirname "$out") is not a folder"
out=$(absolute "$out")

commit=$(git -C "$root" rev-parse --verify HEAD) || fail "$root is not a git clone with a commit"
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: the tree has uncommitted changes; the release is of commit $commit without them"
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct "$commit")}
jobs=$(nproc 2>/dev/null || echo 2)
jobs=${TESS_RELEASE_JOBS:-$jobs}

work=$(mktemp -d "${TMPDIR:-/tmp}/tess-release.XXXXXX")
part=$out.part.$$
trap 'rm -rf "$work" "$part"' EXIT
src=$work/src
logs=$work/logs
mkdir -p "$src" "$logs"

# Runs a step with its output in a log, shown only when the step fails. Nothing waits for input
# (a key's password comes from --cert-pass, never from a prompt).
step() {
  local name=$1
  shift
  echo "release.sh: $name"
  if ! "$@" >"$logs/$name.log" 2>&1 </dev/null; then
    tail -n 60 "$logs/$name.log" >&2
    fail "$name failed"
  fi
}

git -C "$root" archive --format=tar "$commit" | tar -x -C "$src" || fail "cannot export commit $commit"
cd "$src"

if [ -n "${TESS_MINGW_DEPS:-}" ]; then
  deps=$(cd "$TESS_MINGW_DEPS" && pwd)
else
  deps=$work/mingw-deps
  step mingw-deps bash scripts/build-mingw-deps.sh "$deps"
fi

product_args=()
[ -z "$manifest" ] || product_args+=("-DTESS_PRODUCT_MANIFEST=$manifest")
[ -z "$keys" ] || product_args+=("-DTESS_KEY_FILE=$keys")

step pack-tess-configure cmake --preset release-pack-tess
step pack-tess-build cmake --build --preset release-pack-tess -j "$jobs"
step exe-configure cmake --preset mingw-release "-DTESS_MINGW_DEPS=$deps" "${product_args[@]}"
step exe-build cmake --build --preset mingw-release -j "$jobs"

bin=$src/build/mingw-release/bin
stage=$work/stage
mkdir -p "$stage/symbols"

# The symbols in a file of their own; the shipped exe keeps only a debug link to it (its name and
# CRC), which gdb follows when the file lies beside the exe or in a .debug folder there.
step symbols "$triple-objcopy" --only-keep-debug "$bin/setup_tess.exe" "$stage/symbols/setup_tess.exe.debug"
step strip "$triple-objcopy" --strip-all --add-gnu-debuglink="$stage/symbols/setup_tess.exe.debug" \
  "$bin/setup_tess.exe" "$stage/setup_tess.exe"

step pad-and-checksum /usr/bin/python3 "$src/scripts/pe-pad-and-checksum.py" "$stage/setup_tess.exe"

shipped=(setup_tess.exe)
for file in "$bin"/*.dat "$bin"/logotess.icn "$bin"/chime*.wav; do
  [ -f "$file" ] || continue
  cp "$file" "$stage/"
  shipped+=("$(basename "$file")")
done
[ "${#shipped[@]}" -gt 1 ] || fail "the build left no package or runtime files in $bin"

if [ -n "$cert" ]; then
  sign=(osslsigncode sign -certs "$cert" -key "$cert_key" -n "Tesselora Installer" -h sha256)
  [ -z "$cert_pass" ] || sign+=(-readpass "$cert_pass")
  [ -z "$timestamp_url" ] || sign+=(-ts "$timestamp_url")
  step sign "${sign[@]}" -in "$stage/setup_tess.exe" -out "$stage/setup_tess.signed.exe"
  mv "$stage/setup_tess.signed.exe" "$stage/setup_tess.exe"
fi

# The times of what ships are the commit's too, so that a copy or an archive of OUTDIR is alike.
(cd "$stage" && sha256sum -- "${shipped[@]}" >SHA256SUMS)
(cd "$stage/symbols" && sha256sum -- setup_tess.exe.debug >SHA256SUMS)
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# Into OUTDIR in one step: a move within its file system (the stage is copied next to it first).
mkdir "$part"
cp -a "$stage/." "$part/"
[ ! -d "$out" ] || rmdir "$out" || fail "$out is no longer empty"
mv "$part" "$out"

echo "release.sh: commit $commit, SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH, in $out:"
(cd "$out" && sed 's/^/  /' SHA256SUMS && sed 's|  |  symbols/|; s/^/  /' symbols/SHA256SUMS)
if [ -z "$keys" ]; then
  echo "release.sh: no --keys: the packages' keys were drawn at random, so this release cannot be built again byte for byte"
fi
if [ -z "$cert" ]; then
  echo "release.sh: setup_tess.exe is UNSIGNED (sign it with --cert and --cert-key)"
elif [ -z "$timestamp_url" ]; then
  echo "release.sh: setup_tess.exe is signed WITHOUT a time stamp: the signature stops being valid when the certificate expires (--timestamp-url adds one)"
else
  echo "release.sh: setup_tess.exe is signed and time-stamped by $timestamp_url"
fi
