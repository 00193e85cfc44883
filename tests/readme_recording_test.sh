#!/usr/bin/env bash
# Checks that the committed docs/menu_recording.png is what the menu app records from
# examples/menu/recording.txt (scripts/recording makes it): the same frames, delays and
# rectangles, and the same pixels in each frame as PIL composes them (not the same bytes: the
# encoder may change).
# Usage: readme_recording_test.sh QUORVANE_MENU EXAMPLE_DIR COMMITTED.png PYTHON
set -uo pipefail
program=$1 example=$2 committed=$3 python=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$committed" ] || fail "$committed is missing; scripts/recording makes it"
cp "$example/recording.txt" "$work/"
"$program" --headless --theme paper --script "$work/recording.txt" >"$work/out" 2>&1 ||
  fail "$(basename "$program") failed: $(cat "$work/out")"
"$python" "$(dirname "$0")/recording_same.py" "$work/menu_recording.png" "$committed" ||
  fail "$committed is not what the menu records: run scripts/recording and commit it"
echo "PASS: $committed is current"
