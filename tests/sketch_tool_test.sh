#!/usr/bin/env bash
# quorvane-sketch from an installed package, on a sketch of its own folder with no CMake of its
# own: run builds it in a cache folder and runs it with the options after "--" (its libraries
# found by its #include lines: one of --libraries, one of the package's), and a second run
# reuses the cache (nothing compiled, the program the same file); a sketch that does not compile
# fails with the compiler's message pointing into the .ino line; --size builds it at another
# size. Then watch under Xvfb and openbox: the window starts with its options; a save rebuilds
# it and restarts it with the same options; a save that does not compile prints the error and
# leaves the last window running; the next good save starts it again.
# Usage: sketch_tool_test.sh BUILD_DIR CXX_COMPILER
set -uo pipefail
build=$1 cxx=$2

work=$(mktemp -d)
pids=()
watch_pid=""
cleanup() {
  [ -n "$watch_pid" ] && kill -- "-$watch_pid" 2>/dev/null # the loop, its program, its build
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/x_session.sh"
unset DISPLAY # set once this test has a display of its own
fail() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && x_report sketch
  echo "--- the last output (last 30 lines):"
  tail -30 "$work/out" 2>/dev/null
  exit 1
}
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "install failed: $(tail -5 "$work/install.log")"
tool=$prefix/bin/quorvane-sketch
export CXX=$cxx CMAKE_BUILD_PARALLEL_LEVEL=8
cache=$work/cache

# The sketch: its own folder, a library of a folder of libraries (--libraries), and the package's
# MonoGfx, each found by the #include lines.
mkdir -p "$work/sketch" "$work/libraries/Greeter"
cat >"$work/libraries/Greeter/Greeter.h" <<'H'
#pragma once
#include <Arduino.h>
inline void greet(const char *who) { Serial.print("hello, "); Serial.println(who); }
H
write_sketch() { # write_sketch LINE: the sketch with LINE as its line 8, saved as editors do
  cat >"$work/sketch/sketch.ino.new" <<INO
// A sketch of its own folder, no CMake of its own.
#include <Greeter.h>
#include <MonoGfx.h>

MonoGfx canvas(16, 16);

void setup() {
  $1
  Serial.println(canvas.allocate() ? "drawn" : "no memory");
}

void loop() { delay(100); }
INO
  mv "$work/sketch/sketch.ino.new" "$work/sketch/sketch.ino"
}
write_sketch 'Serial.begin(115200); greet("first");'
run_tool() { "$tool" run "$work/sketch/sketch.ino" --libraries "$work/libraries" --cache "$cache" "$@" >"$work/out" 2>&1; }

run_tool -- --headless --until 300 || fail "run: status $?"
grep -q '^quorvane-sketch: built .*/sketch ([0-9]* files compiled)$' "$work/out" || fail "run: no build"
# (Serial.println ends its lines with \r\n.)
said() { tr -d '\r' <"$work/out" | grep -qx "$1"; }
said 'hello, first' && said drawn || fail "run: the sketch's output"
grep -q '^300 ms, ' "$work/out" || fail "run: not run with --until 300"
program=$(find "$cache" -name sketch -type f -perm -u+x | head -1)
[ -x "$program" ] || fail "no program in the cache"
stamp=$(stat -c %Y.%i "$program")
echo "run: built in $(dirname "$program") and run with --headless --until 300"

run_tool -- --headless --until 200 || fail "the second run: status $?"
grep -q '^quorvane-sketch: .*/sketch is up to date$' "$work/out" || fail "the second run rebuilt"
grep -q 'Building' "$work/out" && fail "the second run compiled something"
[ "$(stat -c %Y.%i "$program")" = "$stamp" ] || fail "the second run made the program again"
grep -q '^200 ms, ' "$work/out" || fail "the second run: not run with its own options"
echo "run again: the cache reused, nothing compiled"

# A sketch that does not compile: the compiler's message at the .ino's line 8.
write_sketch 'Serial.begin(115200); greet(undeclared_name);'
run_tool -- --headless --until 200 && fail "a sketch that does not compile ran"
grep -q "sketch/sketch.ino:8:[0-9]*: error: .*undeclared_name" "$work/out" ||
  fail "the compiler's message does not point into the .ino"
grep -qx 'quorvane-sketch: the sketch did not build' "$work/out" || fail "no word of the failed build"
echo "a sketch that does not compile: $(grep -m1 'error:' "$work/out" | sed "s|$work/||")"
write_sketch 'Serial.begin(115200); greet("first");'

# At another size: the package's toolkit and runtime compiled for it in the cache.
printf '100 frame frame.pbm\n100 end\n' >"$work/frame.script"
run_tool --size 64x32 -- --headless --script "$work/frame.script" || fail "--size 64x32: status $?"
[ "$(sed -n 2p "$work/frame.pbm")" = "64 32" ] || fail "--size 64x32: the frame is $(sed -n 2p "$work/frame.pbm")"
echo "--size 64x32: built at 64 x 32"

# --- watch, in a window ---
start_x_session
# started_pids: the pids the loop has started the program with, in order.
started_pids() { sed -n 's/^quorvane-sketch: started (pid \([0-9]*\))$/\1/p' "$work/out"; }
started() { [ "$(started_pids | wc -l)" -ge "$1" ]; }
has_window() { xdotool search --all --pid "$1" --name '^sketch ' >/dev/null 2>&1; }
with_options() { tr '\0' ' ' <"/proc/$1/cmdline" | grep -q -- '--theme paper --scale 1 $'; }
LP_NUM_THREADS=2 setsid "$tool" watch "$work/sketch" --libraries "$work/libraries" --cache "$cache" \
  -- --theme paper --scale 1 >"$work/out" 2>&1 </dev/null &
watch_pid=$!
poll 120 started 1 || fail "watch started no program"
first=$(started_pids | tail -1)
poll 30 has_window "$first" || fail "no window of the first program (pid $first)"
with_options "$first" || fail "the first program's options: $(tr '\0' ' ' <"/proc/$first/cmdline")"
poll 10 grep -q '^quorvane-sketch: watching ' "$work/out" || fail "not watching"
echo "watch: the window (pid $first) with --theme paper --scale 1"

write_sketch 'Serial.begin(115200); greet("second");'
rebuilt_or_failed() { started 2 || grep -q 'build failed' "$work/out"; }
poll 120 rebuilt_or_failed || fail "no restart after the save"
grep -q 'build failed' "$work/out" && fail "the saved sketch did not build"
second=$(started_pids | tail -1)
kill -0 "$first" 2>/dev/null && fail "the old program (pid $first) is still running"
poll 30 has_window "$second" || fail "no window of the restarted program (pid $second)"
with_options "$second" || fail "the restarted program's options: $(tr '\0' ' ' <"/proc/$second/cmdline")"
said 'hello, second' || fail "the restarted program is not the saved sketch"
echo "a save: rebuilt and restarted (pid $second) with the same options"

write_sketch 'Serial.begin(115200); greet(undeclared_name);'
poll 120 grep -q '^quorvane-sketch: build failed; the last good window stays open$' "$work/out" ||
  fail "no failed build reported"
grep -q "sketch/sketch.ino:8:[0-9]*: error: .*undeclared_name" "$work/out" || fail "the compiler's message is not shown"
[ "$(started_pids | wc -l)" = 2 ] || fail "a failed build restarted the program"
kill -0 "$second" 2>/dev/null && has_window "$second" || fail "the window (pid $second) ended after the failed build"
echo "a save that does not compile: its error shown, the window (pid $second) left open"

write_sketch 'Serial.begin(115200); greet("third");'
poll 120 started 3 || fail "no restart after the fix"
third=$(started_pids | tail -1)
poll 30 has_window "$third" || fail "no window of the program after the fix (pid $third)"
echo "the fix: restarted (pid $third)"
echo PASS
