#!/usr/bin/env bash
# Installs this build into a temporary prefix and builds examples/arduino_project against it as
# an outside project would (find_package(Quorvane), quorvane_add_sketch with a library), then
# runs the sketch headless from its script: its Serial output as expected.
# Usage: arduino_package_test.sh BUILD_DIR PROJECT_DIR CXX_COMPILER
set -uo pipefail
build=$1 project=$2 cxx=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "install failed: $(tail -5 "$work/install.log")"
[ -f "$work/prefix/include/quorvane/arduino/Arduino.h" ] || fail "Arduino.h not installed"
cmake -S "$project" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1 ||
  fail "the sketch did not configure against the package: $(tail -20 "$work/configure.log")"
cmake --build "$work/build" -j 4 >"$work/build.log" 2>&1 ||
  fail "the sketch did not build against the package: $(tail -20 "$work/build.log")"
"$work/build/blink" --headless --script "$project/script.txt" >"$work/out" 2>"$work/err" ||
  fail "the sketch's run failed: $(cat "$work/out" "$work/err")"
cat "$work/out"
expected="500 on
1000 off
1250 on
1500 off
2000 on
2500 off
2600 ms,"
[ "$(tr -d '\r' <"$work/out" | head -7 | cut -c1-8 | sed "s/ *$//")" = "$expected" ] ||
  fail "the sketch's Serial output is not as expected"

# Its page from the same package under emcmake, as docs/arduino.md builds it.
if grep -q '^QUORVANE_WEB_PACKAGE:BOOL=ON$' "$build/CMakeCache.txt"; then
  env -u NODE_PATH emcmake cmake -S "$project" -B "$work/build-web" -DCMAKE_PREFIX_PATH="$work/prefix" \
    >"$work/configure-web.log" 2>&1 ||
    fail "the sketch did not configure under emcmake: $(tail -20 "$work/configure-web.log")"
  env -u NODE_PATH cmake --build "$work/build-web" -j 4 >"$work/build-web.log" 2>&1 ||
    fail "the sketch's page did not build: $(tail -20 "$work/build-web.log")"
  [ -f "$work/build-web/blink_page.html" ] || fail "no blink_page.html"
  echo "its page: blink_page.html, $(stat -c %s "$work/build-web/blink_page.html") bytes"
fi
echo PASS
