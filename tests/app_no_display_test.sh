#!/usr/bin/env bash
# An app's window with no display (DISPLAY unset, empty, or naming a display no server runs):
# status 1 (not a signal), one line on stderr naming the program and the display, nothing on
# stdout, no core file. A bad option, with or without a display: status 2 and one line naming it.
# Usage: app_no_display_test.sh APP
set -uo pipefail
app=$(realpath "$1")
name=$(basename "$app")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A display number with neither a socket nor a lock file: no server can be listening there.
number=4711
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done

# run NAME ENV... -- ARGS...: runs the app in its own folder under env ENV... with ARGS, core
# dumps allowed, so that a crash would leave a core file there.
run() {
  local case=$1 envs=() ; shift
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  mkdir "$work/$case"
  (cd "$work/$case" && ulimit -c unlimited && exec env "${envs[@]}" "$app" "$@" >stdout 2>stderr)
  status=$?
  out=$work/$case
}

check() {
  local case=$1 expected_status=$2 expected_message=$3
  [ "$status" -lt 128 ] || fail "$case: killed by signal $((status - 128)): $(head -c 300 "$out/stderr")"
  [ "$status" = "$expected_status" ] || fail "$case: exit status $status, not $expected_status"
  [ "$(wc -l <"$out/stderr")" = 1 ] || fail "$case: stderr is not one line: $(head -c 300 "$out/stderr")"
  grep -qF -- "$expected_message" "$out/stderr" || fail "$case: stderr says: $(cat "$out/stderr")"
  [ ! -s "$out/stdout" ] || fail "$case: printed on stdout: $(head -c 200 "$out/stdout")"
  [ -z "$(ls -A "$out" | grep -v -x -e stdout -e stderr)" ] || fail "$case: left files: $(ls -A "$out")"
  echo "$case: status $status, $(cat "$out/stderr")"
}

run unset -u DISPLAY --
check unset 1 "$name: cannot open the display (DISPLAY is not set)"
run empty DISPLAY= --
check empty 1 "$name: cannot open the display (DISPLAY is not set)"
run dead DISPLAY=":$number" -- --scale 3 --theme paper
check dead 1 "$name: cannot open the display :$number"

# Bad options come before the display is looked at.
run bad_theme DISPLAY=":$number" -- --theme sepia
check bad_theme 2 "sepia"
run bad_scale -u DISPLAY -- --scale 17
check bad_scale 2 "--scale"
run unknown -u DISPLAY -- --frobnicate
check unknown 2 "--frobnicate"
echo "PASS"
