#!/usr/bin/env bash
# The exe's own window under Wine, as an operator starts it (no TESS_DISPLAY): on an X screen of
# DEPTH bits (24 or 16) the window "Tesselora Installer" opens, the language chooser is drawn in
# it, the close button and Alt+F4 leave it open, and keys sent to it with xdotool are read (Down
# Down Enter: Quit, exit code 0).
#   WindowSmoke.sh PROGRAM.exe WINE_RUN WORK_DIR [DEPTH]
set -euo pipefail
program=$1 wine_run=$2 work=$3 depth=${4:-24}
rm -rf "$work" && mkdir -p "$work"

fail() {
  echo "window smoke: $*" >&2
  [ -f "$work/stderr" ] && { echo "--- program's standard error:" >&2; grep -v '^ALSA lib' "$work/stderr" >&2 || true; }
  [ -f "$work/screen.png" ] && echo "--- the screen is in $work/screen.png" >&2
  exit 1
}

# shellcheck source=PrivateXvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/PrivateXvfb.sh"
start_private_xvfb "$depth"

env -u TESS_DISPLAY -u TESS_KEYS TESS_TRANSCRIPT=- "$wine_run" --display="$DISPLAY" "$program" \
  >"$work/stdout" 2>"$work/stderr" &
program_pid=$!

# The window is there and the chooser has been drawn (its transcript line comes with the paint).
window=""
for _ in $(seq 1 120); do
  if grep -q '^choose  Select Language/Elegir Idioma' "$work/stderr" 2>/dev/null; then
    window=$(xdotool search --name '^Tesselora Installer$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
  fi
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window was shown"
  sleep 0.5
done
[ -n "$window" ] || fail "no window \"Tesselora Installer\" within a minute"
xwininfo -name "Tesselora Installer" >"$work/xwininfo" || fail "xwininfo does not find the window"
sleep 1

# The picture: the window's area holds the white screen and the red bar of the chosen row
# (the toolkit's 5-6-5 red widened as the screenshots widen it: 0xAD; a 16-bit X server's picture
# widens it by scaling, hence the 1% fuzz).
import -window root "$work/screen.png"
read -r x y w h < <(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}' "$work/xwininfo")
area="${w}x${h}+${x}+${y}"
white=$(convert "$work/screen.png" -crop "$area" +repage -fuzz 1% -fill black +opaque white \
  -format '%[fx:mean]' info:)
red=$(convert "$work/screen.png" -crop "$area" +repage -fuzz 1% -fill black +opaque '#AD0000' \
  -format '%[fx:mean]' info:)
awk -v v="$white" 'BEGIN { exit !(v > 0.3) }' || fail "the window is not the white screen ($white white)"
awk -v v="$red" 'BEGIN { exit !(v > 0.001) }' || fail "no highlighted row in the window ($red red)"

# Without a window manager nobody gives the window the keyboard: the test does, and waits until
# the server says it has it.
focused=""
for _ in $(seq 1 20); do
  xdotool windowfocus "$window" 2>/dev/null || true
  if [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$window" ]; then
    focused=yes
    break
  fi
  sleep 0.25
done
[ -n "$focused" ] || fail "the window did not get the keyboard focus"
sleep 0.5

# Only the program closes its window: neither the close button nor Alt+F4 does.
python3 "$(dirname "$0")/close_request.py" "$window"
xdotool key alt+F4
sleep 2
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on a close request or Alt+F4"
xwininfo -name "Tesselora Installer" >/dev/null 2>&1 || fail "the window closed on a close request or Alt+F4"

xdotool key --delay 100 Down Down Return
code=0
for _ in $(seq 1 60); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after Quit"
wait "$program_pid" || code=$?
program_pid=""
[ "$code" = 0 ] || fail "exit code $code after Quit, expected 0"
grep -q '^chosen 2' "$work/stderr" || fail "Quit was not chosen"
echo "window smoke: window drawn ($white white, $red red), Quit exit code 0"
