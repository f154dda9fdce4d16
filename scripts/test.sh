#!/usr/bin/env bash
# The whole pipeline in one command: installs the Debian packages, builds the two flavours once each
# (native clang with ASan+UBSan and the fuzz targets, then the MinGW i686 build, which packs its
# product with the native build's pack_tess), and runs both test suites side by side, the MinGW one
# under Wine, with a small ThreadSanitizer build of the engine and package tests (the decoding
# workers) beside them, and two release builds with their checks (tests/release). Also checks the
# formatting of the sources. Prints each suite's ctest summary; exits non-zero when anything fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
logs=$root/build/logs
started=$SECONDS

step() { printf '\n== %s (%ds)\n' "$*" "$((SECONDS - started))"; }

step "installing packages"
bash scripts/install-deps.sh

mkdir -p "$logs"

# As root the tests run under Wine as an unprivileged user, who must reach the build tree and the
# test data in the sources. Checked before anything is built, not after ten minutes of it: the
# clone must be readable now, and what the builds write must come out readable (the umask). A CI
# clone is ours to open up; anywhere else we only say what is wrong.
wine_user_reads() { runuser -u tess-wine -- test -r "$1"; }
others_read_new_files() { [ $(($(umask) & 0005)) = 0 ]; }
if [ "$(id -u)" = 0 ]; then
  scripts/wine-run --user
  if ! { wine_user_reads "$root/CMakeLists.txt" && others_read_new_files &&
    { [ ! -e "$root/build" ] || runuser -u tess-wine -- test -x "$root/build"; }; }; then
    if [ "${CI:-}" = true ]; then
      # From the top down: a folder can only be reached once the ones above it can.
      IFS=/ read -r -a parts <<<"${root#/}"
      dir=""
      for part in "${parts[@]}"; do
        dir=$dir/$part
        if ! runuser -u tess-wine -- test -x "$dir"; then
          echo "test.sh: letting the Wine user traverse $dir"
          chmod o+x "$dir"
        fi
      done
      chmod -R o+rX "$root"
      umask 022
    else
      echo "test.sh: the user tess-wine cannot read $root, or what the build writes there"
      echo "         (umask $(umask)): make the folders above it traversable (chmod o+x), let"
      echo "         others read new files (umask 022) or clone elsewhere"
      exit 1
    fi
  fi
fi

# A formatting slip fails the run but does not stop the builds and tests from reporting.
step "checking the formatting"
format_status=0
bash scripts/check-format.sh || format_status=1

# wineboot takes half a minute; it makes the run's prefix while the native build compiles.
export TESS_WINE_ROOT
TESS_WINE_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/tess-wine-run.XXXXXX")
wine_setup=""
release_check=""
cleanup() {
  if [ -n "$wine_setup" ]; then kill "$wine_setup" 2>/dev/null || true; fi
  if [ -n "$release_check" ]; then kill "$release_check" 2>/dev/null || true; fi
  scripts/wine-run --teardown || true
}
trap cleanup EXIT
scripts/wine-run --setup >"$logs/wine-setup.log" 2>&1 &
wine_setup=$!

step "native-asan: configure and build"
cmake --preset native-asan >"$logs/native-asan-configure.log" ||
  { cat "$logs/native-asan-configure.log"; exit 1; }
cmake --build --preset native-asan -j "$jobs"

# ThreadSanitizer needs a build of its own; only the suites that run the decoding workers.
step "native-tsan: configure and build the engine and package tests"
cmake --preset native-tsan >"$logs/native-tsan-configure.log" ||
  { cat "$logs/native-tsan-configure.log"; exit 1; }
cmake --build --preset native-tsan -j "$jobs"

step "mingw: libraries for the target"
bash scripts/build-mingw-deps.sh "$root/build/mingw-deps"

# The release (tests/release): two release builds compared byte for byte, one signed, and the
# signed exe's session under Wine in a prefix of its own. It needs only the target's libraries,
# so it runs beside the MinGW build and the suites.
step "release: building and checking two releases in the background"
bash tests/release/ReleaseCheck.sh "$root/build/release-check" "$root/build/mingw-deps" \
  >"$logs/release-check.log" 2>&1 &
release_check=$!

step "mingw: configure and build"
cmake --preset mingw >"$logs/mingw-configure.log" || { cat "$logs/mingw-configure.log"; exit 1; }
cmake --build --preset mingw -j "$jobs"

wait "$wine_setup" || { cat "$logs/wine-setup.log"; echo "test.sh: Wine prefix setup failed"; exit 1; }
wine_setup=""

step "running both suites"
ctest --preset native-asan -j "$jobs" >"$logs/native-asan-test.log" 2>&1 &
native_tests=$!
ctest --preset mingw -j "$jobs" >"$logs/mingw-test.log" 2>&1 &
mingw_tests=$!
ctest --preset native-tsan -j "$jobs" >"$logs/native-tsan-test.log" 2>&1 &
tsan_tests=$!
native_status=0
wait "$native_tests" || native_status=$?
mingw_status=0
wait "$mingw_tests" || mingw_status=$?
tsan_status=0
wait "$tsan_tests" || tsan_status=$?

# A failing suite's whole log (with the failing tests' output), else its summary.
summary() {
  local name=$1 failed=$2
  printf '\n== %s tests\n' "$name"
  if [ "$failed" != 0 ]; then
    cat "$logs/$name-test.log"
  else
    sed -n '/tests passed/,$p' "$logs/$name-test.log"
  fi
}
summary native-asan "$native_status"
summary mingw "$mingw_status"
summary native-tsan "$tsan_status"

release_status=0
wait "$release_check" || release_status=$?
release_check=""
printf '\n== release\n'
if [ "$release_status" != 0 ]; then
  cat "$logs/release-check.log"
else
  tail -n 1 "$logs/release-check.log"
fi

status=0
[ "$native_status" = 0 ] && [ "$mingw_status" = 0 ] && [ "$tsan_status" = 0 ] &&
  [ "$release_status" = 0 ] || status=1
if [ "$format_status" != 0 ]; then
  printf '\n== formatting\n'
  bash scripts/check-format.sh || true
  status=1
fi
step "done: $([ "$status" = 0 ] && echo passed || echo FAILED)"
exit "$status"
