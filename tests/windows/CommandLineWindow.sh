#!/usr/bin/env bash
# A command-line action under Wine with the exe's own window (no TESS_DISPLAY), on an X screen:
# without /quiet the window "Tesselora Installer" opens and shows the run, its box closes by
# itself and the run ends with the action's code, with no key sent; with /quiet no window ever
# appears and the action still runs.
#   CommandLineWindow.sh PROGRAM.exe WINE_RUN WORK_DIR
set -euo pipefail
program=$1 wine_run=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

fail() {
  echo "command-line window: $*" >&2
  [ -f "$work/stderr" ] && { echo "--- program's standard error:" >&2; grep -v '^ALSA lib' "$work/stderr" >&2 || true; }
  exit 1
}

# shellcheck source=PrivateXvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/PrivateXvfb.sh"
start_private_xvfb 24

# start ARGUMENTS...: the exe as a deployment tool starts it, its transcript on standard error.
start() {
  env -u TESS_DISPLAY -u TESS_KEYS TESS_TRANSCRIPT=- "$wine_run" --display="$DISPLAY" "$program" \
    "$@" >"$work/stdout" 2>"$work/stderr" &
  program_pid=$!
}

# finish: waits up to a minute for the program to end by itself; its code in $code. Sets
# $window_seen when a window of the program's was there meanwhile.
finish() {
  window_seen=""
  for _ in $(seq 1 240); do
    if xdotool search --name '^Tesselora Installer$' >/dev/null 2>&1; then
      window_seen=yes
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.25
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program waited for someone: it did not end by itself"
  code=0
  wait "$program_pid" || code=$?
  program_pid=""
}

# A package directory that is not there: Install Demo Data Base shows its "Setup Error" box.
start /demodb 'z:\nonexistent\'
finish
[ "$code" = 1 ] || fail "exit code $code, expected 1"
[ -n "$window_seen" ] || fail "no window \"Tesselora Installer\" while the run showed its box"
grep -q '^message Setup Error | ' "$work/stderr" || fail "the box is not in the transcript"
grep -q '^result 1' "$work/stderr" || fail "no result line"

start /uninstall /quiet
finish
[ "$code" = 0 ] || fail "/quiet: exit code $code, expected 0"
[ -z "$window_seen" ] || fail "/quiet: a window appeared"
grep -q '^choose Uninstalling Tesselora ...' "$work/stderr" || fail "/quiet: Uninstall did not run"
echo "command-line window: the box closed by itself (exit 1); /quiet showed no window (exit 0)"
