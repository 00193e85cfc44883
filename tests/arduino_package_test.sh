#!/usr/bin/env bash
# Installs this build into a temporary prefix and builds examples/arduino_project against it as
# an outside project would (find_package(Quorvane), quorvane_add_sketch with a library of a .cpp
# and a .c file), then runs the sketch headless from its script: its Serial output as expected.
# Without C among the project's languages, configuring it fails with a message naming the .c file.
# Usage: arduino_package_test.sh BUILD_DIR PROJECT_DIR CXX_COMPILER
set -uo pipefail
build=$1 project=$2 cxx=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "install failed: $(tail -5 "$work/install.log")"
[ -f "$work/prefix/include/quorvane/arduino/Arduino.h" ] || fail "Arduino.h not installed"
[ -f "$work/prefix/include/quorvane/arduino/util/delay.h" ] || fail "util/delay.h not installed"
# The exported core carries the builder's macros for every source of a sketch (its library's .c
# file fails to compile without them).
grep -rq 'ARDUINO=10819;ARDUINO_ARCH_QUORVANE;ARDUINO_QUORVANE_BOARD;F_CPU=240000000L' \
  "$work/prefix"/lib*/cmake/Quorvane/QuorvaneTargets.cmake ||
  fail "the installed Quorvane::arduino has no ARDUINO, board and F_CPU definitions"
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

# The same project without C among its languages: quorvane_add_sketch names the library's .c
# file rather than leaving it out for the link to fail.
cp -r "$project" "$work/no_c"
sed -i 's/^project(my_sketch LANGUAGES C CXX)$/project(my_sketch LANGUAGES CXX)/' "$work/no_c/CMakeLists.txt"
grep -q '^project(my_sketch LANGUAGES CXX)$' "$work/no_c/CMakeLists.txt" ||
  fail "the project's languages line is not as this test expects"
if cmake -S "$work/no_c" -B "$work/no_c_build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/no_c.log" 2>&1; then
  fail "a project without C configured a sketch library with a .c file"
fi
# (CMake wraps the message: its lines joined.)
tr -s ' \n' '  ' <"$work/no_c.log" | grep -q 'blinker_board.c is C, and the project has no C' ||
  fail "no message that names the .c file: $(tail -20 "$work/no_c.log")"
echo PASS
