#!/usr/bin/env bash
# Runs quorvane without a display, with DISPLAY unset and with DISPLAY naming a display that no
# server runs, and checks each time: exit status 1 (not a signal), one line on stderr saying
# the display cannot be opened, nothing on stdout, and no core file.
# Usage: no_display_test.sh QUORVANE
set -uo pipefail
quorvane=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A display number with neither a socket nor a lock file: no server can be listening there.
number=4711
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done

# run_without_display NAME ENV...: runs quorvane in its own folder under env ENV..., with core
# dumps allowed, so that a crash would leave a core file there.
run_without_display() {
  local name=$1; shift
  mkdir "$work/$name"
  (cd "$work/$name" && ulimit -c unlimited && exec env "$@" "$quorvane" >stdout 2>stderr)
  status=$?
  out=$work/$name
}

check() {
  local name=$1 expected_message=$2
  [ "$status" -lt 128 ] || fail "$name: killed by signal $((status - 128)): $(head -c 300 "$out/stderr")"
  [ "$status" = 1 ] || fail "$name: exit status $status, not 1"
  [ "$(wc -l <"$out/stderr")" = 1 ] || fail "$name: stderr is not one line: $(head -c 300 "$out/stderr")"
  grep -qF "$expected_message" "$out/stderr" || fail "$name: stderr says: $(cat "$out/stderr")"
  [ ! -s "$out/stdout" ] || fail "$name: printed on stdout: $(head -c 200 "$out/stdout")"
  ! ls "$out" | grep -q '^core' || fail "$name: left a core file"
  echo "$name: status 1, $(cat "$out/stderr")"
}

run_without_display unset -u DISPLAY
check unset "quorvane: cannot open the display (DISPLAY is not set)"
run_without_display empty DISPLAY=
check empty "quorvane: cannot open the display (DISPLAY is not set)"
run_without_display dead DISPLAY=":$number"
check dead "quorvane: cannot open the display :$number"
echo "PASS"
