#!/usr/bin/env bash
# Checks that a committed recording of the README (docs/menu_recording.png, …) is what its app
# records from EXAMPLE_DIR/recording.txt, which records into a file of the committed one's name
# (scripts/recording makes them): the same frames, delays and rectangles, and the same pixels in
# each frame as PIL composes them (not the same bytes: the encoder may change).
# Usage: readme_recording_test.sh PROGRAM EXAMPLE_DIR COMMITTED.png PYTHON [OPTION...]
set -uo pipefail
program=$1 example=$2 committed=$3 python=$4
shift 4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$committed" ] || fail "$committed is missing; scripts/recording makes it"
cp "$example/recording.txt" "$work/"
"$program" "$@" --headless --script "$work/recording.txt" >"$work/out" 2>&1 ||
  fail "$(basename "$program") failed: $(cat "$work/out")"
"$python" "$(dirname "$0")/recording_same.py" "$work/$(basename "$committed")" "$committed" ||
  fail "$committed is not what $(basename "$program") records: run scripts/recording and commit it"
echo "PASS: $committed is current"
