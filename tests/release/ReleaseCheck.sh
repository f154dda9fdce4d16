#!/usr/bin/env bash
# The release as CI proves it: scripts/release.sh run twice with one key file, from two clones of
# this clone's commit, one after the other in other folders: unsigned, then signed with a
# certificate made for the run. Every shipped file and the symbols must be the same bytes, the signed exe with
# its signature removed the unsigned one; the signature verifies against the run's CA; both
# folders pass check_release.py (pefile, hashlib, objdump); the exe imports only KnownDLLs
# (tests/windows/SystemDllsOnly.cmake); the signed exe installs and verifies
# the product under Wine in a prefix of its own. Also the script's refusals of wrong arguments.
#
#   ReleaseCheck.sh WORK [MINGW_DEPS]    (WORK is emptied first; MINGW_DEPS is reused if given)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${1:?usage: ReleaseCheck.sh WORK [MINGW_DEPS]}
deps=${2:-}
wine_run=$root/scripts/wine-run
started=$SECONDS

say() { printf 'release-check: %s (%ds)\n' "$*" "$((SECONDS - started))"; }
fail() {
  echo "release-check: FAILED: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
commit=$(git -C "$root" rev-parse HEAD)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct "$commit")}

# The Wine prefix of the session at the end is made while the releases build.
export TESS_WINE_ROOT=$work/wine
"$wine_run" --setup >"$work/wine-setup.log" 2>&1 &
wine_setup=$!
cleanup() {
  kill "$wine_setup" 2>/dev/null || true
  "$wine_run" --teardown >/dev/null 2>&1 || true
}
trap cleanup EXIT

# The run's keys and its code-signing certificate: a CA and a signer it issues.
head -c 40 /dev/urandom >"$work/keys.bin"
(
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 \
    -subj "/CN=setup_tess release check CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign"
  openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
    -subj "/CN=setup_tess release check signer"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
  openssl x509 -req -in signer.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
    -extfile signer.ext -out signer.crt
) >"$work/certificate.log" 2>&1 || { cat "$work/certificate.log"; fail "no certificate made"; }

deps_env=()
[ -z "$deps" ] || deps_env=("TESS_MINGW_DEPS=$deps")

# Wrong arguments are refused before anything is built, with exit code 2 or 1 and OUTDIR left
# as it was.
mkdir -p "$work/refused/full"
touch "$work/refused/full/old-release.txt" "$work/short.keys"
refusals=(
  "2|"
  "2|$work/refused/a $work/refused/b"
  "2|$work/refused/new --keys"
  "2|$work/refused/new --colour blue"
  "1|$work/refused/full"
  "1|$work/refused/missing/new"
  "1|$work/refused/new --keys $work/short.keys"
  "1|$work/refused/new --keys $work/absent.keys"
  "1|$work/refused/new --cert $work/signer.crt"
  "1|$work/refused/new --cert-key $work/signer.key"
  "1|$work/refused/new --timestamp-url http://tsa.invalid/"
)
for refusal in "${refusals[@]}"; do
  wanted=${refusal%%|*}
  read -r -a args <<<"${refusal#*|}"
  code=0
  bash "$root/scripts/release.sh" "${args[@]}" >"$work/refused.log" 2>&1 || code=$?
  if [ "$code" != "$wanted" ]; then
    cat "$work/refused.log"
    fail "release.sh ${args[*]} exited with $code, not $wanted"
  fi
  [ ! -e "$work/refused/new" ] || fail "release.sh ${args[*]} left $work/refused/new behind"
done
[ "$(ls -A "$work/refused/full")" = old-release.txt ] || fail "a refused run changed a full OUTDIR"
say "wrong arguments refused"

# Clones of the commit this check started with, whatever the clone's HEAD does meanwhile.
for clone in clone-a clone-b; do
  git clone -q --shared "$root" "$work/$clone"
  git -C "$work/$clone" checkout -q --detach "$commit"
done
say "release A: unsigned, from $work/clone-a"
env "${deps_env[@]}" bash "$work/clone-a/scripts/release.sh" "$work/a" --keys "$work/keys.bin" \
  >"$work/a.log" 2>&1 || { cat "$work/a.log"; fail "release A"; }
grep -q "setup_tess.exe is UNSIGNED" "$work/a.log" || fail "release A does not say it is unsigned"

# Another clone, another folder, later: the second release must come out the same.
say "release B: signed, from $work/clone-b"
env "${deps_env[@]}" bash "$work/clone-b/scripts/release.sh" "$work/b" --keys "$work/keys.bin" \
  --cert "$work/signer.crt" --cert-key "$work/signer.key" >"$work/b.log" 2>&1 ||
  { cat "$work/b.log"; fail "release B"; }
grep -q "signed WITHOUT a time stamp" "$work/b.log" || fail "release B does not say it has no time stamp"

for folder in a b; do
  (cd "$work/$folder" && sha256sum --quiet -c SHA256SUMS && cd symbols && sha256sum --quiet -c SHA256SUMS) ||
    fail "the sums of release $folder do not hold"
  /usr/bin/python3 "$here/check_release.py" "$work/$folder" "$epoch" --forbid "$root" \
    --forbid "$work" --forbid "tess-release." --forbid "${TMPDIR:-/tmp}/" ||
    fail "release $folder is not as it must be"
done
grep -v '  setup_tess.exe$' "$work/a/SHA256SUMS" >"$work/a.sums"
grep -v '  setup_tess.exe$' "$work/b/SHA256SUMS" >"$work/b.sums"
[ "$(wc -l <"$work/a.sums")" -ge 4 ] || fail "release A ships no package files"
diff "$work/a.sums" "$work/b.sums" || fail "the two releases shipped other bytes"
diff "$work/a/symbols/SHA256SUMS" "$work/b/symbols/SHA256SUMS" || fail "the two releases' symbols differ"
osslsigncode verify -CAfile "$work/ca.crt" -in "$work/b/setup_tess.exe" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "the signed exe does not verify"; }
osslsigncode remove-signature -in "$work/b/setup_tess.exe" -out "$work/b-unsigned.exe" >/dev/null
cmp "$work/b-unsigned.exe" "$work/a/setup_tess.exe" ||
  fail "the signed exe without its signature is not the unsigned release"
# The hardened exe still imports only KnownDLLs (the stack protector's random cookie comes from
# advapi32), as the build's exe does.
cmake -DOBJDUMP="$(command -v i686-w64-mingw32-objdump)" -DFILES="$work/b/setup_tess.exe" \
  -DKNOWN_DLLS_ONLY="$work/b/setup_tess.exe" -P "$root/tests/windows/SystemDllsOnly.cmake" ||
  fail "the signed exe imports a DLL that is not a KnownDLL"
say "both releases alike, signature verified, only KnownDLLs imported"

wait "$wine_setup" || { cat "$work/wine-setup.log"; fail "Wine prefix setup"; }
# As root, wine-run runs the exe as the Wine user, who reads the release and writes the transcript.
chmod -R o+rX "$work/b"
chmod o+x "$work"
mkdir "$work/session"
if [ "$(id -u)" = 0 ]; then chown tess-wine: "$work/session"; fi
# English, Install (the Terason scanner), Verify, Quit: exit code 0 only when Verify found the
# installation as the exe carries it.
code=0
TESS_DISPLAY=script TESS_KEYS="Enter Enter Down Down Enter Down Down Down Down Down Down Enter End Enter" \
  TESS_TRANSCRIPT="$work/session/transcript.log" "$wine_run" "$work/b/setup_tess.exe" >"$work/session.out" 2>&1 ||
  code=$?
if [ "$code" != 0 ] || grep -q '^message ' "$work/session/transcript.log" ||
  [ "$(grep -c '^chosen ' "$work/session/transcript.log")" != 5 ]; then
  cat "$work/session.out" "$work/session/transcript.log" 2>/dev/null | grep -v '^progress' || true
  fail "the signed exe's session under Wine (exit code $code)"
fi
drive_c=$("$wine_run" --drive-c)
[ -f "$drive_c/vad/qvb.exe" ] || fail "the signed exe installed no c:\\vad\\qvb.exe"
say "the signed exe installed and verified the product under Wine: passed"
