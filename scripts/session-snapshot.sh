#!/usr/bin/env bash
# session-snapshot.sh BIN_DIR OUT_FILE: runs a fixed sequence of scripted sessions of the sample
# product on one simulated drive (Install, Verify, the demo database, a scanner choice, Verify of a
# changed file, Install again, both preset resets, Uninstall, then Install and Verify in Spanish)
# and writes each one's exit code, transcript and standard error, and the drive's tree (types,
# modes, times, sizes, SHA-256) after it. Two builds give the same file, but for the session lines'
# times, the shortcuts (.lnk) and the component's registration (.reg), which hold the time they
# were made, and the renderer component, which each build compiles (its debug data name the build
# folder), when what they do is the same: a check for a change that must not change behaviour.
#   scripts/session-snapshot.sh build/native-asan/bin /tmp/after.txt
#   same() { sed -E 's/^session [^ ]+/session T/' "$1" | grep -v -E '\.(lnk|reg)$'; }
#   diff <(same /tmp/before.txt) <(same /tmp/after.txt)
set -uo pipefail
bin=$(cd "$1" && pwd)
out=$2
work=$(mktemp -d /tmp/snap.XXXXXX)
trap 'rm -rf "$work"' EXIT
drive=$work/c
mkdir -p "$drive/Users/operator/Desktop" \
  "$drive/Users/operator/AppData/Roaming/Microsoft/Internet Explorer/Quick Launch"
export TESS_DISPLAY=script TESS_DRIVE_C=$drive TZ=UTC
export TESS_DESKTOP_DIR='c:\Users\operator\Desktop'
export TESS_APPDATA_DIR='c:\Users\operator\AppData\Roaming'
unset TESS_THREADS TESS_ADMIN TESS_WINVER
: >"$out"
# run NAME KEYS [ARGUMENTS...]: one session with KEYS as its key script.
run() {
  local name=$1 keys=$2
  shift 2
  printf '%b' "$keys" >"$work/keys"
  rm -f "$work/tr"
  TESS_KEYS=$work/keys TESS_TRANSCRIPT=$work/tr timeout 120 "$bin/setup_tess" "$@" \
    >"$work/out" 2>"$work/err"
  local code=$?
  (
    echo "=== $name exit $code"
    cat "$work/tr"
    echo "--- stderr"
    cat "$work/err"
    echo "--- tree"
    cd "$drive" &&
      find . ! -type d -printf '%y %m %TY-%Tm-%Td_%TH:%TM:%.2TS %s %p\n' | sort -k5 &&
      find . -type f -print0 | sort -z | xargs -0 sha256sum
  ) >>"$out"
}
# Keys: the language, then a main-menu item by its place, then the action's answers and Quit.
E='Enter\n'; Q='End Enter\n'
down() { local k=""; for ((i=0;i<$1;i++)); do k+="Down "; done; printf '%sEnter\\n' "$k"; }
run install "$E$(down 0)Enter\n$Q"
run verify "$E$(down 6)$Q"
run demodb "$E$(down 1)Enter\n$Q"
run scanner "$E$(down 3)Down Enter\n$Q"
run verify2 "$E$(down 6)$Q"
# One byte of an installed program changed in place (its time changes with it).
changed=$(cd "$drive" && find vad -type f -name '*.exe' | sort | head -1)
printf 'X' | dd of="$drive/$changed" bs=1 seek=10 conv=notrunc 2>/dev/null
run verify_damaged "$E$(down 6)Enter\nEnter\nEnter\nEnter\n$Q"
run reinstall "$E$(down 0)Enter\nEnter\n$Q"
run reset_anatomy "$E$(down 2)Enter\n$Q"
run resetall "$E$(down 4)Enter\n$Q"
run uninstall "$E$(down 7)Enter\nEnter\n$Q"
run spanish_install "Down Enter\n$(down 0)Enter\n$Q"
run spanish_verify "Down Enter\n$(down 6)$Q"
