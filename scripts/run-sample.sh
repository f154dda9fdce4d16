#!/usr/bin/env bash
# Builds the program (plain native build, no sanitizers) with the sample product inside and starts
# it. It opens a window when a display is reachable, else draws in this terminal; TESS_DISPLAY
# (window, terminal, script) chooses. The simulated drive c: is TESS_DRIVE_C, by default
# ~/.local/share/setup_tess/drive_c. Arguments are passed to the program (argument 1: a directory of
# package files instead of the ones beside the program).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --native
cmake --preset native >/dev/null
cmake --build --preset native --target setup_tess

program=$root/build/native/bin/setup_tess
[ -x "$program" ] || { echo "run-sample.sh: $program was not built" >&2; exit 1; }
drive_c=${TESS_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/setup_tess/drive_c}
echo "run-sample.sh: drive c: is $drive_c"
exec "$program" "$@"
