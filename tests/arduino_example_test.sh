#!/usr/bin/env bash
# Runs an Arduino sketch's script headless on a copy of its folder: status 0, nothing on
# standard error, every golden matched, and standard output (what the sketch printed on Serial,
# then the closing line) exactly the golden text.
# Usage: arduino_example_test.sh PROGRAM EXAMPLE_DIR SERIAL_GOLDEN [OPTION...]
set -uo pipefail
program=$1 example=$2 serial=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$example" "$work/example"
"$program" --headless "$@" --script "$work/example/script.txt" >"$work/out" 2>"$work/err"
status=$?
cat "$work/out" "$work/err"
[ "$status" = 0 ] || fail "status $status"
[ ! -s "$work/err" ] || fail "it printed errors"
diff "$example/golden/$serial" "$work/out" >"$work/diff" || fail "Serial differs from golden/$serial: $(cat "$work/diff")"
echo PASS
