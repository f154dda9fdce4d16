# Sourced by the window tests: start_private_xvfb DEPTH starts an X server of its own on a display
# number it picks itself (-ac lets the Wine user in) and exports DISPLAY. The caller defines
# `work` and `fail`, and sets `program_pid` once it starts the program; the trap ends both the
# program and the server however the test ends.
start_private_xvfb() {
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x"$1" -nolisten tcp -ac 3>"$work/displayfd" >/dev/null 2>&1 &
  xvfb=$!
  program_pid=""
  trap 'stop_private_xvfb' EXIT
  read -r -t 20 number <"$work/displayfd" || fail "Xvfb did not start"
  export DISPLAY=:$number
}

stop_private_xvfb() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
