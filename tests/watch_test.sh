#!/usr/bin/env bash
# Runs scripts/watch under Xvfb and openbox on a copy of the sources (the real tree is never
# touched) and checks: the window shows the scene; an edit of the copy's draw_scene rebuilds
# and restarts it, and the new window shows what quorvane-snapshot renders of the edited scene;
# an edit that does not compile prints the compiler's error and leaves that window open.
# The copy and its build are kept in COPY_DIR, so later runs rebuild only what changed.
# Usage: watch_test.sh SOURCE_DIR COPY_DIR CXX_COMPILER
set -uo pipefail
source_dir=$(realpath "$1") copy=$2 cxx=$3

work=$(mktemp -d)
pids=()
watch_pid=""
cleanup() {
  [ -n "$watch_pid" ] && kill -- "-$watch_pid" 2>/dev/null # the loop, its window, its build
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/x_session.sh"
unset DISPLAY # set once this test has a display of its own
fail() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && x_report Quorvane
  echo "--- watch output (last 30 lines):"
  tail -30 "$work/watch.log" 2>/dev/null
  exit 1
}

# --- the copy: the sources as they are now, built once and reused by later runs ---
mkdir -p "$copy"
rm -rf "$copy/src" "$copy/cmake" "$copy/examples"
cp -a "$source_dir/CMakeLists.txt" "$source_dir/cmake" "$source_dir/src" "$source_dir/examples" \
  "$copy/" || fail "cannot copy the sources into $copy"
touch "$copy/src/scene.cpp" # the last run left its own edit built; rebuild from this copy
cmake -S "$copy" -B "$copy/build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
  -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF >"$work/configure.log" 2>&1 ||
  fail "the copy did not configure: $(tail -20 "$work/configure.log")"
build_copy() { cmake --build "$copy/build" -j "$(nproc)" --target "$@" >"$work/build.log" 2>&1; }
build_copy quorvane quorvane-snapshot || fail "the copy did not build: $(tail -20 "$work/build.log")"
# expected NAME: the window picture of the copy's scene as it is now, as raw RGB.
expected() {
  "$copy/build/quorvane-snapshot" --scale 2 "$work/$1.png" &&
    convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
}
expected original || fail "no snapshot of the copy's scene"

# --- a display ---
start_x_session

capture() {
  local window
  window=$(xwininfo -name Quorvane 2>/dev/null | awk '/Window id:/ {print $4}')
  [ -n "$window" ] &&
    xwd -silent -id "$window" 2>/dev/null | convert xwd:- -depth 8 "rgb:$work/capture.rgb" 2>/dev/null
}
shows() { capture && cmp -s "$work/capture.rgb" "$work/$1.rgb"; }
# window_pids: the pids the loop has started windows with, in order.
window_pids() { sed -n 's/^watch: window started (pid \([0-9]*\))$/\1/p' "$work/watch.log"; }
started() { [ "$(window_pids | wc -l)" -ge "$1" ]; }

# --- the loop ---
QUORVANE_SOURCE_DIR=$copy QUORVANE_BUILD_DIR=$copy/build LP_NUM_THREADS=2 \
  setsid "$source_dir/scripts/watch" >"$work/watch.log" 2>&1 </dev/null &
watch_pid=$!
poll 120 started 1 || fail "no window started"
poll 10 shows original || fail "the first window does not show the scene"
first=$(window_pids | tail -1)
poll 10 grep -q '^watch: watching' "$work/watch.log" || fail "not watching"
echo "watch opened the window (pid $first) with the scene"

# An edit of draw_scene, written as editors do (a new file renamed over the old one).
sed -i -e 's|#include "draw/text.h"|&\n#include "draw/line.h"|' \
  -e 's/"Hello World!", 3, 1);/"Edited!", 4, 1);\n  draw_line(0, 299, 399, 0, true);/' \
  "$copy/src/scene.cpp"
grep -q Edited "$copy/src/scene.cpp" || fail "the edit did not apply to $copy/src/scene.cpp"
edited_at=$SECONDS
build_failed() { grep -q '^watch: build failed' "$work/watch.log"; }
restarted_or_failed() { started 2 || build_failed; }
poll 180 restarted_or_failed || fail "no restart $((SECONDS - edited_at)) s after the edit"
build_failed && fail "the edited scene did not build"
second=$(window_pids | tail -1)
kill -0 "$first" 2>/dev/null && fail "the old window (pid $first) is still running"
build_copy quorvane-snapshot || fail "the edited copy did not build its snapshot"
expected edited || fail "no snapshot of the edited scene"
cmp -s "$work/original.rgb" "$work/edited.rgb" && fail "the edit changed nothing in the snapshot"
poll 10 shows edited || fail "the restarted window does not show the edited scene"
echo "the edit reached the window: rebuilt and restarted (pid $second) in $((SECONDS - edited_at)) s"

# An edit that does not compile: the errors are printed, the last good window stays.
sed -i 's/draw_line(0, 299/draw_line(undeclared_name, 299/' "$copy/src/scene.cpp"
poll 180 grep -q 'build failed; the last good window stays open' "$work/watch.log" ||
  fail "no failed build reported"
grep -q "scene.cpp.*error.*undeclared_name" "$work/watch.log" || fail "the compiler's error is not shown"
[ "$(window_pids | wc -l)" = 2 ] || fail "a failed build restarted the window"
kill -0 "$second" 2>/dev/null || fail "the window (pid $second) ended after the failed build"
poll 10 shows edited || fail "the window changed after the failed build"
echo "a failed build printed its error and left the window (pid $second) open"

# A program named on the command line, with its options after "--": an app, run headless so
# that each start prints its summing-up line, restarted with the same options after an edit.
kill -- "-$watch_pid" 2>/dev/null
wait "$watch_pid" 2>/dev/null
sed -i 's/draw_line(undeclared_name, 299/draw_line(0, 299/' "$copy/src/scene.cpp"
QUORVANE_SOURCE_DIR=$copy QUORVANE_BUILD_DIR=$copy/build \
  setsid "$source_dir/scripts/watch" quorvane-menu -- --headless --until 700 --timing 0,0,0 \
  >"$work/watch.log" 2>&1 </dev/null &
watch_pid=$!
runs() { [ "$(grep -c '^700 ms, ' "$work/watch.log")" -ge "$1" ]; }
poll 180 runs 1 || fail "quorvane-menu was not built and run with its options"
poll 10 grep -q '^watch: watching' "$work/watch.log" || fail "not watching"
echo '// edited' >>"$copy/examples/menu/menu.cpp"
poll 180 runs 2 || fail "quorvane-menu was not rebuilt and run again with its options"
[ "$(window_pids | wc -l)" = 2 ] || fail "quorvane-menu started $(window_pids | wc -l) times, not twice"
echo "watch quorvane-menu -- --headless --until 700: run again after an edit, with the same options"
echo "PASS"
