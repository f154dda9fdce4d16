#!/usr/bin/env bash
# Fails when a C or C++ source differs from what the committed .clang-format makes of it, and names
# the files; `clang-format -i FILE` mends one. Checks the tracked files (all below the source root
# when this is not a git checkout).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests tools bench fuzz product -name '*.c' -o -name '*.cpp' -o -name '*.h')
fi

command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed"; exit 1; }
# clang-format names each differing file in its "file:line:col: error:" lines; any other output
# means it could not check at all.
output=$(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 32 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run --Werror 2>&1) || true
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error:.*/\1/p' <<<"$output" | sort -u)
if [ -n "$output" ] && [ "${#unformatted[@]}" = 0 ]; then
  echo "check-format: clang-format failed:"
  echo "$output"
  exit 1
fi

if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "check-format: not formatted with .clang-format (clang-format -i mends them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
